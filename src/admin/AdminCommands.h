#pragma once

struct CommandContext;

// Connects 数据备份 and 权限设置 to their screens. After a backup has been
// restored the program ends.
void connectAdminCommands(CommandContext& context);

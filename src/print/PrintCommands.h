#pragma once

struct CommandContext;

// Connects 打印设置 (1007 and its menu item) to the print settings dialog.
void connectPrintCommands(CommandContext& context);

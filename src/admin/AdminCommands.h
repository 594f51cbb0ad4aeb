#pragma once

#include <functional>

struct AppContext;
class CommandTable;
class QWidget;

// Connects 数据备份 and 权限设置 to their screens. `endProgram` is called after
// a backup has been restored, when the program must close.
void connectAdminCommands(CommandTable& commands, AppContext& context, QWidget* window,
                          std::function<void()> endProgram);

#pragma once

struct AppContext;
class CommandTable;
class OrderScreen;
class QWidget;

// Connects 扫描面积, 不规则面积 and 扫描业务 of the main window (buttons and
// menu) to their dialogs, which append their lines to the order on screen.
void connectScanCommands(CommandTable& commands, AppContext& context, OrderScreen& screen,
                         QWidget* parent);

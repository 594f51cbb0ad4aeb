#pragma once

struct AppContext;
class CommandTable;
class OrderScreen;
class QWidget;

// Connects 业务定价设置 (1005) and 平米价设置 (1006) of the main window; the
// cashier screen reloads its price lists when either dialog closes.
void connectPriceCommands(CommandTable& commands, AppContext& context, OrderScreen& screen,
                          QWidget* parent);

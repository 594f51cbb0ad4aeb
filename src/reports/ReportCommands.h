#pragma once

struct AppContext;
class CommandTable;
class QWidget;

// Connects the statistics chooser and the three report screens to the main
// window's commands.
void connectReportCommands(CommandTable& commands, AppContext& context, QWidget* window);

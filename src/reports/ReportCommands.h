#pragma once

struct CommandContext;

// Connects the statistics chooser, the three report screens and 导出Excel (the
// order on the cashier screen into a workbook) to the main window's commands.
void connectReportCommands(CommandContext& context);

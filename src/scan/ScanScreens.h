#pragma once

struct CommandContext;

// Connects 扫描面积, 不规则面积 and 扫描业务 of the main window (buttons and
// menu) to their dialogs, which append their lines to the order on the
// cashier screen.
void connectScanCommands(CommandContext& context);

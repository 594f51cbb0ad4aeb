#pragma once

struct CommandContext;

// Connects 业务定价设置 (1005) and 平米价设置 (1006) of the main window; the
// cashier screen reloads its price lists when either dialog closes. Also lets
// the customer records open a customer's own prices.
void connectPriceCommands(CommandContext& context);

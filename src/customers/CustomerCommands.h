#pragma once

struct CommandContext;

// Connects the main window's customer commands: the customer records (1076
// and its menu items), after which the cashier screen is refreshed, and the
// customer lookup (1099), whose choice becomes the current customer.
void connectCustomerCommands(CommandContext& context);

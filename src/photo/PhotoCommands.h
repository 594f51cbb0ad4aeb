#pragma once

struct CommandContext;

// Puts photo selection (选片, and its menu item) behind the main window's
// command table: the dialog prices with the order's customer and appends its
// lines to the order on the cashier screen.
void connectPhotoCommands(CommandContext& context);

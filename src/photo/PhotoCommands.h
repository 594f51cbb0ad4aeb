#pragma once

class CommandTable;
class OrderScreen;
class QWidget;

// Puts photo selection (选片, and its menu item) behind the main window's
// command table: the dialog prices with the order's customer and appends its
// lines to the order on the screen.
void connectPhotoCommands(CommandTable& commands, OrderScreen& screen, QWidget* parent);

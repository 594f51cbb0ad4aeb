#pragma once

class CommandTable;
class QKeySequence;
class QMenuBar;
class QWidget;

// The menu of the main window. Every item carries its command number as
// "ctrlId" and runs through the command table.
QMenuBar* BuildMainMenu(QWidget* parent, CommandTable& commands);

// The key of a command of the cashier's main moves, shown in the menu;
// empty for the others.
QKeySequence CashierKey(int id);
// Names the key in the tooltip of every control that has one.
void ShowCashierKeys(QWidget* window);

// The toolbar row of the main window: one button per command, each carrying
// its command number as "ctrlId".
QWidget* BuildToolBar(QWidget* parent);
// Gives the toolbar buttons their icons and the raised look on hover.
void ApplyToolBarIcons(QWidget* toolBar);

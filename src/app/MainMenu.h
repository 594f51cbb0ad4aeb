#pragma once

class CommandTable;
class QMenuBar;
class QWidget;

// The menu of the main window. Every item carries its command number as
// "ctrlId" and runs through the command table.
QMenuBar* BuildMainMenu(QWidget* parent, CommandTable& commands);

// The toolbar row of the main window: one button per command, each carrying
// its command number as "ctrlId".
QWidget* BuildToolBar(QWidget* parent);
// Gives the toolbar buttons their icons and the raised look on hover.
void ApplyToolBarIcons(QWidget* toolBar);

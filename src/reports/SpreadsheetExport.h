#pragma once

#include <QList>
#include <QString>

struct AppContext;
class CGridCtrl;
class Order;
class QWidget;
class HistoryList;

// The three exports of the screens: each writes a workbook and offers to
// open it; a workbook that cannot be written is reported with the reason.

// The lines of the order on the cashier screen, into test.xlsx of the data folder.
void ExportCurrentOrder(AppContext& context, QWidget* parent, const Order& order);

// The lines of the listed orders, into test.xlsx of the data folder.
void ExportOrderHistory(AppContext& context, QWidget* parent, const HistoryList& orders);

// A statistics grid as shown, header row included, into a file the operator chooses.
void ExportGridToSpreadsheet(AppContext& context, QWidget* parent, const CGridCtrl* grid);

// Asks for the file of an export from a statistics screen, in the folder
// chosen last, proposing `name`: adds the `suffix` the operator left out and
// asks before replacing a file. Empty when the operator gives up.
QString ChooseExportFile(AppContext& context, QWidget* parent, const QString& name,
                         const QString& filter, const QString& suffix);

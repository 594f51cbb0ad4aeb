#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class Order;
class HistoryList;

// Writes one sheet of text cells, every cell aligned left and top, into a
// real .xlsx workbook. The file is replaced only when the workbook was
// written whole; throws std::runtime_error with the reason otherwise.
void WriteWorkbook(const QString& path, const QList<QStringList>& rows);

// The sheet rows of the order history export: the 17 captions, then one row
// per line of the listed orders, numbered from 1.
QList<QStringList> OrderHistorySheet(Database& db, const HistoryList& orders);

// The sheet rows of the order on the cashier screen: the 14 captions, then
// its lines as they stand.
QList<QStringList> CurrentOrderSheet(const Order& order);

// The workbook the two fixed exports write into, in the data folder.
QString FixedExportName();

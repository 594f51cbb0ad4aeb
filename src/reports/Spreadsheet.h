#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class Order;
class HistoryList;

// What the cells of a column hold, known from the column's caption. Figures
// (money, quantities, sizes, areas, row numbers) are written as numbers and
// times as date-times, each shown in a spreadsheet with the very text the
// screen shows. Every other column, order numbers and telephones among them,
// stays text whatever its cells look like.
enum class ColumnKind { Text, Figure, Time };
ColumnKind KindOfColumn(const QString& caption);

// Writes one sheet into a real .xlsx workbook, every cell aligned left and
// top. The first row holds the captions, written as text; they give each
// column its kind. A figure or time cell whose text is not of its column's
// form is written as the text it is; an empty cell stays empty. The file is
// replaced only when the workbook was written whole; throws
// std::runtime_error otherwise, with a message that names the file and why.
void WriteWorkbook(const QString& path, const QList<QStringList>& rows);

// The sheet rows of the order history export: the 17 captions, then one row
// per line of the listed orders, numbered from 1.
QList<QStringList> OrderHistorySheet(Database& db, const HistoryList& orders);
// Writes those rows into a workbook as WriteWorkbook does, row by row as
// they are read. Throws DbError when they cannot be read.
void WriteOrderHistory(const QString& path, Database& db, const HistoryList& orders);

// The sheet rows of the order on the cashier screen: the 14 captions, then
// its lines as they stand.
QList<QStringList> CurrentOrderSheet(const Order& order);

// The workbook the two fixed exports write into, in the data folder.
QString FixedExportName();

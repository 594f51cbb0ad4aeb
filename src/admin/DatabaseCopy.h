#pragma once

#include <QList>
#include <QString>

#include <functional>

class Database;
class DataFolderFiles;
struct DatabaseLocation;

// Moves a shop whole between its data folder's file and a database on a
// server: every row of the shop's tables with its keys, in one transaction
// on the target, checked before it is committed.
namespace DatabaseCopy {

struct ColumnSum {
    QString column;
    qint64 cents = 0; // the leading numbers of the column, in whole cents, added up
};

struct TableReport {
    QString table;
    qint64 rows = 0;
    QList<ColumnSum> sums; // one per money and quantity column
};

struct Report {
    QString from; // where the rows came from, as messages show it
    QString to;
    QList<TableReport> tables;
    qint64 milliseconds = 0;
};

// Called after each table is written, before the check.
using TableCopied = std::function<void(const QString& table, qint64 rows)>;

// Copies the shop's tables of `from` into `to`, which must hold no table
// yet: `to` gets its tables as every start makes them (the first operator
// made with `initialPassword` gives way to the operators of `from`), then
// every row in key order with its keys, and the server's counters of new
// keys move past the largest copied. Before the commit the rows of each
// table and, for each money and quantity column, the sum of whole cents are
// read back on both sides and must agree. Reads `from` as one snapshot.
// Throws DbError naming the table (and column) on any failure; `to` then
// holds nothing of it, its tables included.
Report copy(Database& from, Database& to, const QString& initialPassword,
            const TableCopied& progress = {});

// The SQLite file of a data folder onto an empty database on a server.
Report toServer(const DataFolderFiles& source, const DatabaseLocation& server,
                const TableCopied& progress = {});

// A database on a server into a data folder that holds no database yet. The
// file is written under a name of its own and takes the database's name
// only when complete, so that no start ever finds half a shop there.
Report toFolder(const DatabaseLocation& server, const DataFolderFiles& target,
                const TableCopied& progress = {});

// "-12.34" for -1234 cents: exact for any sum.
QString centsText(qint64 cents);

} // namespace DatabaseCopy

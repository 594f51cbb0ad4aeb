#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The audit trail (czrz): one row for every change of money, prices,
// customers, operators or the whole database, with the moment, the operator,
// the computer, the kind, the key of what changed and a short "before →
// after". A row is written inside the transaction of its change, so that the
// two stand or fall together. Rows are only ever added.
namespace AuditTrail {

enum class Kind {
    DeleteOrder,
    ResaveOrder,
    Deposit,
    WriteOff,
    ClearWriteOffs,
    PriceChange,
    RenameCustomer,
    DeleteCustomer,
    AddUser,
    DeleteUser,
    PermissionChange,
    PasswordReset,
    Restore,
};

// The kind as the rows and the screen name it.
QString kindText(Kind kind);
// Every kind's text, in the order above.
QStringList kindTexts();

// "before → after".
QString change(const QString& before, const QString& after);

struct Entry {
    qint64 id = 0; // bh
    QDateTime time;
    QString operatorName; // czy
    QString host;         // zj
    QString kind;         // lx
    QString key;          // gjz
    QString content;      // nr
};

// The insert of one row, its values in the order of valuesOf.
QString insertStatement();
QVariantList valuesOf(const Database& db, const Entry& entry);

// Writes one row, now, for the operator and the computer of the connection.
// Call it inside the transaction of the change it records: a row that cannot
// be written (a DbError) then takes the change back with it.
void record(Database& db, Kind kind, const QString& key, const QString& content);
// Writes the row as given (its id is the table's to choose).
void write(Database& db, const Entry& entry);

struct Filter {
    std::optional<QDateTime> from; // from this moment on
    std::optional<QDateTime> to;   // up to this moment, included
    QString operatorName;          // empty: every operator
    QString kind;                  // empty: every kind
};
// The rows that pass the filter, oldest first.
QList<Entry> read(Database& db, const Filter& filter);
// Every operator name the trail holds, sorted.
QStringList operators(Database& db);

} // namespace AuditTrail

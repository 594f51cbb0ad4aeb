#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Database;

// Creates the tables of a new database and brings any database up to date.
// Runs once at every start, before anything else reads the data.
namespace Schema {

// The five tables that every database holds from the start.
void createBaseTables(Database& db);

// The upgrade, in its fixed order: the deposit, write-off and operator tables
// created when they cannot be read, the added columns of custominfo and djmx,
// the default operator with the given initial password when czqx is created
// or holds no row at all, then the numbered steps of our own (indexes, hashed
// passwords); last, any clear-text password found is hashed.
// Returns the error texts to show; start-up goes on after each.
QStringList upgrade(Database& db, const QString& initialPassword);

// The tables of the shop's data: the eight of the first form and the
// audit trail.
QStringList ownTables();
// The eight tables every database of any version holds: an older backup
// lacks the later ones, which the next start creates.
QStringList firstTables();
// The audit trail: who changed what, when and where.
QString auditTable();
// Every index the upgrade creates, by name, with the table it is on.
QHash<QString, QString> ownIndexes();
// The table that records the numbered steps.
QString versionTable();

// Whether some order number is held by more than one order, as an old
// database may hold it (its order number index is then a plain one).
bool holdsRepeatedOrderNumbers(Database& db);
// Makes the order number index a plain one, for the rows of such a database.
void allowRepeatedOrderNumbers(Database& db);

// The highest numbered step of our own that has been applied.
int appliedStep(Database& db);

} // namespace Schema

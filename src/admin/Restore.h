#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Checks that a file is a sound database of this program before anything is
// replaced: an SQLite file that passes the integrity check and holds the
// program's tables as real tables, with no object beside them but the
// program's own indexes (no trigger, no view, no other table or index).
// Throws DbError with the reason otherwise.
void CheckBackupFile(const QString& file);

// Why a database on a server is not restored by the program: the server's
// own tool restores its dumps, on the server, while no counter works on it.
QString ServerRestoreRefusal();

// Restores a checked backup into the open database with SQLite's online
// backup, after keeping the current database as a safety copy in
// `safetyFolder`. The restored data arrives with the restore's row in its
// audit trail, in the same step. Returns the safety copy's path; throws DbError, with the
// open database untouched, when the file is refused (the open database itself
// included), the database is on a server (ServerRestoreRefusal), the
// connection is inside a transaction, or a step fails.
QString RestoreDatabase(Database& db, const QString& file, const QString& safetyFolder,
                        const QDateTime& moment);

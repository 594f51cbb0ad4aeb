#pragma once

#include "store/DbError.h"

#include <QDateTime>
#include <QString>

class Database;

// Copies of the shop's database, taken with SQLite's online backup while the
// program keeps its connection open; a database on a server is dumped by the
// server's own tool instead (ServerBackup.h).

// "%04d%02d%02d%02d%02d%02d.mdb": zero padding keeps the names of different
// moments apart and sorts them by time.
QString BackupFileName(const QDateTime& moment);

// The copy of a damaged database: the engine's quick check of the copy found
// damage.
class DamagedDatabaseError : public DbError {
public:
    explicit DamagedDatabaseError(const QString& findings);
};

enum class DamagedCopy {
    Refuse, // no file is left: a damaged copy under a backup's name would
            // be restored one day as if it were sound
    Keep,   // kept as "<moment>.damaged", never offered as a backup: the
            // safety copy before a restore is all that is left of the data
};

// Writes a copy of the open database into `folder` (every missing level is
// created, for its owner only) under the name of `moment`, readable by its
// owner only. The copy takes its name only after the engine has checked it.
// An existing file is never replaced: a second copy of the same second is
// named "..._2.mdb", and so on. Returns the copy's path; throws
// DamagedDatabaseError when the database is damaged (see `damaged`), DbError
// when the copy cannot be made, or while the connection is inside a
// transaction (the copy would hold unsaved work). A database on a server is
// dumped with BackupServerDatabase, which the connection's transaction does
// not concern: the dump reads only what is committed.
QString BackupDatabase(Database& db, const QString& folder, const QDateTime& moment,
                       DamagedCopy damaged = DamagedCopy::Refuse);

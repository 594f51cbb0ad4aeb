#pragma once

#include <QDateTime>
#include <QString>

class Database;

// Copies of the shop's database, taken with SQLite's online backup while the
// program keeps its connection open.

// "%04d%02d%02d%02d%02d%02d.mdb": zero padding keeps the names of different
// moments apart and sorts them by time.
QString BackupFileName(const QDateTime& moment);

// Writes a copy of the open database into `folder` (every missing level is
// created) under the name of `moment`. An existing file is never replaced: a
// second copy of the same second is named "..._2.mdb", and so on. Returns the
// copy's path; throws DbError when the copy cannot be made, or while the
// connection is inside a transaction (the copy would hold unsaved work).
QString BackupDatabase(Database& db, const QString& folder, const QDateTime& moment);

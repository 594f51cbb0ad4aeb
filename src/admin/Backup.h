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
// created) under the name of `moment`, replacing a file of that name.
// Returns the copy's path; throws DbError when the copy cannot be made.
QString BackupDatabase(Database& db, const QString& folder, const QDateTime& moment);

#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class Database;
class DataFolderFiles;

namespace ExitActions {

// The backup made when the program ends: only when Bak.ini [BakSeting]
// AutoBak is exactly 1, into the backup folder (BakPath, or the data folder's
// "bak" while none is stored). Returns the copy's path, or the empty
// text when no backup is due. Throws DbError when the copy fails.
// `backUp` takes it (BackupDatabase when none is given): the window's own way
// keeps the operator informed while a server is dumped.
using BackupRunner =
    std::function<QString(Database& db, const QString& folder, const QDateTime& moment)>;
QString runAutomaticBackup(Database& db, const DataFolderFiles& files, const QDateTime& now,
                           const BackupRunner& backUp = {});

} // namespace ExitActions

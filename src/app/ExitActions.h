#pragma once

#include <QDateTime>
#include <QString>

class Database;
class DataFolderFiles;

namespace ExitActions {

// The backup made when the program ends: only when Bak.ini [BakSeting]
// AutoBak is exactly 1, into the backup folder (BakPath, or the data folder's
// "bak" while none is stored). Returns the copy's path, or the empty
// text when no backup is due. Throws DbError when the copy fails.
QString runAutomaticBackup(Database& db, const DataFolderFiles& files, const QDateTime& now);

} // namespace ExitActions

#pragma once

#include <QDateTime>
#include <QString>

class Database;
class QWidget;

// Backs the open database up into `folder` as BackupDatabase does. The dump
// of a database on a server can take minutes: it runs in processes of their
// own while a progress window, modal to `parent`'s window, says what is being
// done and for how long, and offers to stop it. Returns the backup's path;
// throws DbError.
QString BackupWithProgress(QWidget* parent, Database& db, const QString& folder,
                           const QDateTime& moment);

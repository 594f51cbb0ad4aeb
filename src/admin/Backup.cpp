#include "admin/Backup.h"

#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

sqlite3* sqliteHandle(Database& db) {
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("数据库未打开，无法备份"));
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    if (!connection)
        throw DbError(QStringLiteral("数据库未打开，无法备份"));
    return connection;
}

// Copies every page into a new file at `target`.
void copyInto(sqlite3* source, const QString& target) {
    sqlite3* copy = nullptr;
    const QByteArray path = QFile::encodeName(target);
    int rc = sqlite3_open_v2(path.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    const QString engineText = QString::fromUtf8(copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
    sqlite3_close(copy);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("备份失败：%1").arg(engineText));
}

} // namespace

QString BackupFileName(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".mdb");
}

QString BackupDatabase(Database& db, const QString& folder, const QDateTime& moment) {
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未打开，无法备份"));
    sqlite3* source = sqliteHandle(db);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw DbError(
            QStringLiteral("无法创建备份文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    const QString target = dir.filePath(BackupFileName(moment));
    // Written beside the target first, so that a failed copy never leaves a
    // half-written file under the backup's name.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        copyInto(source, partial);
    } catch (const DbError&) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("无法写入备份文件：%1").arg(QDir::toNativeSeparators(target)));
    }
    return target;
}

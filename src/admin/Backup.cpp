#include "admin/Backup.h"

#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

constexpr int kMaxCopiesPerSecond = 1000;

sqlite3* sqliteHandle(Database& db) {
    sqlite3* connection = db.sqliteHandle();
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

// An earlier backup is never replaced, not even one of the same second: the
// safety copy of a restore and the automatic backup at the following exit
// are often taken within one second of each other.
QString settleUnderFreeName(const QString& partial, const QDir& dir, const QString& name) {
    const QString stem = QFileInfo(name).completeBaseName();
    for (int n = 1; n <= kMaxCopiesPerSecond; ++n) {
        const QString target =
            dir.filePath(n == 1 ? name : QStringLiteral("%1_%2.mdb").arg(stem).arg(n));
        // rename() never replaces an existing file, so two writers cannot
        // both take one name.
        if (QFile::rename(partial, target))
            return target;
        if (!QFileInfo::exists(target))
            break;
    }
    QFile::remove(partial);
    throw DbError(
        QStringLiteral("无法写入备份文件：%1").arg(QDir::toNativeSeparators(dir.filePath(name))));
}

} // namespace

QString BackupFileName(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".mdb");
}

QString BackupDatabase(Database& db, const QString& folder, const QDateTime& moment) {
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未打开，无法备份"));
    sqlite3* source = sqliteHandle(db);
    if (!sqlite3_get_autocommit(source))
        throw DbError(QStringLiteral("数据库正在写入，稍后再试"));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw DbError(
            QStringLiteral("无法创建备份文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    const QString name = BackupFileName(moment);
    // Written beside the target first, so that a failed copy never leaves a
    // half-written file under a backup's name; the process number keeps a
    // scheduled pavotool run and the program's exit backup apart.
    const QString partial = dir.filePath(
        QStringLiteral("%1.%2.part").arg(name).arg(QCoreApplication::applicationPid()));
    QFile::remove(partial);
    try {
        copyInto(source, partial);
    } catch (const DbError&) {
        QFile::remove(partial);
        throw;
    }
    return settleUnderFreeName(partial, dir, name);
}

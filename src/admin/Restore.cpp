#include "admin/Restore.h"

#include "admin/Backup.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

#include <sqlite3.h>

#include <memory>

namespace {

struct SqliteCloser {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

SqliteHandle openReadOnly(const QString& file) {
    sqlite3* raw = nullptr;
    const QByteArray path = QFile::encodeName(file);
    const int rc = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle handle(raw);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    return handle;
}

// The first column of the first row, as text; throws with the engine's text.
QString firstValue(sqlite3* handle, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    QString value;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    return value;
}

sqlite3* liveHandle(Database& db) {
    const QVariant handle = db.connection().driver()->handle();
    if (!db.isOpen() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("数据库未打开"));
    return *static_cast<sqlite3* const*>(handle.data());
}

} // namespace

void CheckBackupFile(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw DbError(QStringLiteral("找不到备份文件：%1").arg(QDir::toNativeSeparators(file)));
    SqliteHandle handle = openReadOnly(file);
    const QString integrity = firstValue(handle.get(), "PRAGMA integrity_check");
    if (integrity != QLatin1String("ok"))
        throw DbError(QStringLiteral("备份文件已损坏：%1").arg(integrity));
    for (const char* table : {"custominfo", "ywkd", "pmj", "lsdj", "djmx"}) {
        const QByteArray sql =
            QByteArray("select count(*) from sqlite_master where type='table' and name='") + table +
            "'";
        if (firstValue(handle.get(), sql.constData()) != QLatin1String("1"))
            throw DbError(
                QStringLiteral("不是本软件的数据库：缺少表 %1").arg(QString::fromLatin1(table)));
    }
}

QString RestoreDatabase(Database& db, const QString& file, const QString& safetyFolder,
                        const QDateTime& moment) {
    sqlite3* live = liveHandle(db);
    if (!sqlite3_get_autocommit(live))
        throw DbError(QStringLiteral("数据库正在写入，稍后再试"));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(db.filePath()).canonicalFilePath())
        throw DbError(QStringLiteral("所选文件就是正在使用的数据库"));
    CheckBackupFile(file);
    const QString safetyCopy = BackupDatabase(db, safetyFolder, moment);
    SqliteHandle source = openReadOnly(file);
    sqlite3_backup* backup = sqlite3_backup_init(live, "main", source.get(), "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(live)));
    // One step copies every page in one write transaction of the live file:
    // a failure part-way rolls the live database back as it was.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    return safetyCopy;
}

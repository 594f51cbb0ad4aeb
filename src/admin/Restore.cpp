#include "admin/Restore.h"

#include "admin/Backup.h"
#include "store/AuditTrail.h"
#include "store/Database.h"
#include "store/Schema.h"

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
        throw raw ? DbError::fromConnection(raw, file)
                  : DbError::fromEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)), file);
    return handle;
}

// Every row of a one-column question, as text; throws with the engine's text.
QStringList values(sqlite3* handle, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw DbError::fromConnection(handle);
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        rows.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DbError::fromConnection(handle);
    return rows;
}

QString describe(const QString& type, const QString& name) {
    return QStringLiteral("%1 %2").arg(type, name);
}

// Tables the engine itself or our own step record keep beside the shop's data.
bool isBookkeepingTable(const QString& name) {
    return name == Schema::versionTable() || name == QLatin1String("sqlite_sequence") ||
           name == QLatin1String("sqlite_stat1") || name == QLatin1String("sqlite_stat4");
}

// A restored file runs inside the program from then on: a trigger runs on
// the shop's next sale, a view or a foreign table stands where the program
// expects its own. Only the program's tables (as real tables) and the
// program's indexes on them are accepted; an older backup may lack some
// indexes and the tables added since, the next start creates them.
void checkSchemaObjects(sqlite3* handle) {
    const QStringList tables = Schema::ownTables();
    const QHash<QString, QString> indexes = Schema::ownIndexes();
    QStringList found;
    QStringList refused;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "select type, name, tbl_name, sql from sqlite_master", -1,
                           &statement, nullptr) != SQLITE_OK)
        throw DbError::fromConnection(handle);
    const auto column = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
    };
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const QString type = column(0);
        const QString name = column(1);
        const QString table = column(2);
        const bool realTable =
            type == QLatin1String("table") &&
            column(3).startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
        if (realTable && tables.contains(name))
            found.append(name);
        else if (!(realTable && isBookkeepingTable(name)) &&
                 !(type == QLatin1String("index") && indexes.value(name) == table &&
                   !table.isEmpty()))
            refused.append(describe(type, name));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DbError::fromConnection(handle);
    if (!refused.isEmpty())
        throw DbError(QStringLiteral("备份文件含有本软件不会创建的对象，不能恢复：%1")
                          .arg(refused.join(QStringLiteral("、"))));
    for (const QString& table : Schema::firstTables()) {
        if (!found.contains(table))
            throw DbError(QStringLiteral("不是本软件的数据库：缺少表 %1").arg(table));
    }
}

// The checks of a backup file, on the very connection the restore reads.
void checkOpenBackup(sqlite3* handle) {
    const QStringList integrity = values(handle, "PRAGMA integrity_check");
    if (integrity != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("备份文件已损坏：%1").arg(integrity.join(u'\n')));
    checkSchemaObjects(handle);
}

sqlite3* liveHandle(Database& db) {
    const QVariant handle = db.connection().driver()->handle();
    if (!db.isOpen() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("数据库未打开"));
    return *static_cast<sqlite3* const*>(handle.data());
}

SqliteHandle openCheckedBackup(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw DbError(QStringLiteral("找不到备份文件：%1").arg(QDir::toNativeSeparators(file)));
    SqliteHandle handle = openReadOnly(file);
    checkOpenBackup(handle.get());
    return handle;
}

// Copies every page of `from` into `to` in one write transaction of `to`:
// a failure part-way leaves it as it was.
void copyPages(sqlite3* to, sqlite3* from, const QString& toFile) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError::fromConnection(to);
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError::fromEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)), toFile);
}

// A private database of the engine's own that disappears when closed: it
// keeps its pages in memory and spills to a temporary file when large.
SqliteHandle openStage() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2("", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteHandle handle(raw);
    if (rc != SQLITE_OK)
        throw raw ? DbError::fromConnection(raw)
                  : DbError::fromEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)), QString());
    return handle;
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool hasTable(sqlite3* handle, const QString& name) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "select 1 from sqlite_master where type='table' and name=?", -1,
                           &statement, nullptr) != SQLITE_OK)
        throw DbError::fromConnection(handle);
    bindText(statement, 1, name);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbError::fromConnection(handle);
    return rc == SQLITE_ROW;
}

// The restore's row in the audit trail of the restored data. A backup made
// before the trail existed has no table for it yet; the next start creates
// it, empty.
void recordRestore(sqlite3* stage, const AuditTrail::Entry& entry) {
    if (!hasTable(stage, Schema::auditTable()))
        return;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = AuditTrail::insertStatement().toUtf8();
    if (sqlite3_prepare_v2(stage, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw DbError::fromConnection(stage);
    const QStringList texts{Database::dateTimeText(entry.time),
                            entry.operatorName,
                            entry.host,
                            entry.kind,
                            entry.key,
                            entry.content};
    for (int i = 0; i < texts.size(); ++i)
        bindText(statement, i + 1, texts.at(i));
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DbError::fromConnection(stage);
}

} // namespace

void CheckBackupFile(const QString& file) {
    openCheckedBackup(file);
}

QString ServerRestoreRefusal() {
    return QStringLiteral("数据库在数据库服务器上，不能在本软件中恢复。请在服务器上用 PostgreSQL "
                          "的 pg_restore 恢复备份文件（见使用说明“恢复数据”一章）。");
}

QString RestoreDatabase(Database& db, const QString& file, const QString& safetyFolder,
                        const QDateTime& moment) {
    if (db.isServer())
        throw DbError(ServerRestoreRefusal());
    sqlite3* live = liveHandle(db);
    if (!sqlite3_get_autocommit(live))
        throw DbError(QStringLiteral("数据库正在写入，稍后再试"));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(db.filePath()).canonicalFilePath())
        throw DbError(QStringLiteral("所选文件就是正在使用的数据库"));
    // Checked and copied through one connection: the file cannot be swapped
    // between the check and the copy.
    SqliteHandle source = openCheckedBackup(file);
    // A damaged database is what a restore is often for; its copy is kept
    // all the same, under a name no restore offers.
    const QString safetyCopy = BackupDatabase(db, safetyFolder, moment, DamagedCopy::Keep);
    // The backup is staged with the restore's row added, then copied over
    // the live file in one step: the data and its row arrive together, and
    // the chosen file itself is never written.
    SqliteHandle stage = openStage();
    copyPages(stage.get(), source.get(), QString());
    recordRestore(
        stage.get(),
        AuditTrail::Entry{
            0, moment, db.actingOperator(), db.hostName(),
            AuditTrail::kindText(AuditTrail::Kind::Restore), QFileInfo(file).fileName(),
            QStringLiteral("还原前的数据另存为 %1").arg(QFileInfo(safetyCopy).fileName())});
    copyPages(live, stage.get(), db.filePath());
    return safetyCopy;
}

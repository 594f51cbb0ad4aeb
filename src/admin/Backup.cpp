/*
 * Copies an open SQLite database into a part file, has the copy checked and only then lets it take
 * a backup's name; a database on a server goes to BackupServerDatabase instead. BackupDatabase
 * drives the steps: startPart makes the empty file, copyInto fills and checks it, settle names it.
 * Failures travel as exceptions, whose type decides whether the part is removed or kept as
 * damaged.
 */
#include "admin/Backup.h"

#include "admin/BackupFolder.h"
#include "admin/ServerBackup.h"
#include "store/Database.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

sqlite3* sqliteHandle(Database& db) {
    sqlite3* connection = db.sqliteHandle();
    if (!connection)
        throw DbError(QStringLiteral("数据库未打开，无法备份"));
    return connection;
}

// The engine's verdict on the copy: "ok", or what it found damaged.
QString quickCheck(sqlite3* copy) {
    sqlite3_stmt* statement = nullptr;
    // A failure to prepare comes back as text too: whatever is not "ok" counts as damage in
    // copyInto.
    if (sqlite3_prepare_v2(copy, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(copy));
    QStringList findings;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW && findings.size() < 5)
        findings.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    // The step runs before the size test, so a sixth finding is fetched but dropped and rc is
    // still SQLITE_ROW, which is no error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        findings.append(QString::fromUtf8(sqlite3_errmsg(copy)));
    sqlite3_finalize(statement);
    return findings.join(u'\n');
}

// Copies every page into the new file at `target`, then has the engine read
// the copy back: the online backup copies damaged pages as they are.
void copyInto(sqlite3* source, const QString& target) {
    sqlite3* copy = nullptr;
    const QByteArray path = QFile::encodeName(target);
    // Without SQLITE_OPEN_CREATE this opens only the file startPart has made, which keeps its
    // owner-only access.
    int rc = sqlite3_open_v2(path.constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            // With -1 one step copies all pages, and its success is SQLITE_DONE, not SQLITE_OK.
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    if (rc != SQLITE_OK) {
        // A damaged page is the source's fault; anything else, the copy's.
        const int primary = (copy ? sqlite3_errcode(copy) : rc) & 0xFF;
        // The mask strips extended codes: 267 (SQLITE_CORRUPT_VTAB) & 0xFF is 11, SQLITE_CORRUPT.
        const QString file = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB
                                 ? QString::fromUtf8(sqlite3_db_filename(source, "main"))
                                 : target;
        // Built before the close, since the message belongs to the connection.
        const DbError error =
            copy ? DbError::fromConnection(copy, file)
                 : DbError::fromEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)), file);
        sqlite3_close(copy);
        throw error;
    }
    const QString verdict = quickCheck(copy);
    // Closed before the verdict is judged: the caller renames or removes the file next, which
    // Windows refuses while it is open.
    sqlite3_close(copy);
    if (verdict != QLatin1String("ok"))
        throw DamagedDatabaseError(verdict);
}

} // namespace

DamagedDatabaseError::DamagedDatabaseError(const QString& findings)
    : DbError(QStringLiteral("数据库文件已损坏，没有生成备份。请从较早的备份恢复。\n（%1）")
                  .arg(findings)) {}

QString BackupFileName(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".mdb");
}

QString BackupDatabase(Database& db, const QString& folder, const QDateTime& moment,
                       DamagedCopy damaged) {
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未打开，无法备份"));
    if (db.isServer())
        return BackupServerDatabase(db.location(), folder, moment);
    sqlite3* source = sqliteHandle(db);
    if (!sqlite3_get_autocommit(source))
        throw DbError(QStringLiteral("数据库正在写入，稍后再试"));
    const QString name = BackupFileName(moment);
    // Written beside the target first, so that a failed copy never leaves a
    // half-written file under a backup's name.
    const QString partial = BackupFolder::startPart(folder, name);
    // The derived exception has to be caught first. Only a failed quick check raises it; an error
    // during the copying is a plain DbError and removes the part even with Keep.
    try {
        copyInto(source, partial);
    } catch (const DamagedDatabaseError&) {
        if (damaged == DamagedCopy::Refuse) {
            QFile::remove(partial);
            throw;
        }
        return BackupFolder::settle(
            partial, folder, QFileInfo(name).completeBaseName() + QStringLiteral(".damaged"));
    } catch (const DbError&) {
        QFile::remove(partial);
        throw;
    }
    return BackupFolder::settle(partial, folder, name);
}

#include "store/DataStore.h"

#include "store/Database.h"
#include "store/ProfileFile.h"
#include "store/Schema.h"

#include <QDir>

#include <sqlite3.h>

DataFolderFiles::DataFolderFiles(QString folder) : m_folder(std::move(folder)) {}

QString DataFolderFiles::file(const QString& name) const { return QDir(m_folder).filePath(name); }
QString DataFolderFiles::databasePath() const {
    return file(QString::fromLatin1(Database::kFileName));
}
QString DataFolderFiles::printIni() const { return file(QStringLiteral("print.ini")); }
QString DataFolderFiles::bakIni() const { return file(QStringLiteral("Bak.ini")); }
QString DataFolderFiles::scanRuleFile() const { return file(QStringLiteral("ScandRule.ini")); }
QString DataFolderFiles::businessRuleFile() const { return file(QStringLiteral("YwRule.ini")); }
QString DataFolderFiles::sizeFile() const { return file(QStringLiteral("Size.ini")); }
QString DataFolderFiles::defaultBackupFolder() const { return file(QStringLiteral("bak")); }

namespace DataStore {

QString connectionFailedText() {
    return QStringLiteral("数据库连接失败，确认数据库mydb.mdb是否在当前路径下!");
}

QString initialPassword(const DataFolderFiles& files) {
    return ProfileFile(files.bakIni())
        .readString(QStringLiteral("Login"), QStringLiteral("InitialPassword"),
                    QStringLiteral("835"));
}

QStringList open(Database& db, const DataFolderFiles& files) {
    db.openFile(files.databasePath());
    // The engine opens a file it may not write for reading only; the first
    // sale would then fail instead of the start.
    if (db.isReadOnly()) {
        db.close();
        throw DbError::fromEngine(SQLITE_READONLY,
                                  QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)),
                                  files.databasePath());
    }
    const bool empty =
        db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table'")).toInt() ==
        0;
    if (empty)
        Schema::createBaseTables(db);
    return Schema::upgrade(db, initialPassword(files));
}

bool holdsShopData(Database& db) {
    for (const char* table : {"custominfo", "ywkd", "pmj", "lsdj", "yck"}) {
        if (db.scalar(QStringLiteral("select count(*) from (select 1 from %1 limit 1) t")
                          .arg(QLatin1String(table)))
                .toInt() > 0)
            return true;
    }
    return false;
}

} // namespace DataStore

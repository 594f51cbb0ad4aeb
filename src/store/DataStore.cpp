/*
 * Names the files of the data folder, decides which database to use and brings its tables up to
 * date. open drives the sequence: location picks the engine, the connection is opened, and prepare
 * creates the base tables where there are none and then upgrades them. Trouble with the location
 * or a read-only file is thrown as a DbError. Upgrade messages are returned for a database file,
 * but thrown for a server.
 */
#include "store/DataStore.h"

#include "store/Database.h"
#include "store/ProfileFile.h"
#include "store/Schema.h"

#include <QDir>

#include <sqlite3.h>

DataFolderFiles::DataFolderFiles(QString folder) : m_folder(std::move(folder)) {}

QString DataFolderFiles::file(const QString& name) const {
    return QDir(m_folder).filePath(name);
}
QString DataFolderFiles::databasePath() const {
    return file(QString::fromLatin1(Database::kFileName));
}
QString DataFolderFiles::printIni() const {
    return file(QStringLiteral("print.ini"));
}
QString DataFolderFiles::bakIni() const {
    return file(QStringLiteral("Bak.ini"));
}
QString DataFolderFiles::scanRuleFile() const {
    return file(QStringLiteral("ScandRule.ini"));
}
QString DataFolderFiles::businessRuleFile() const {
    return file(QStringLiteral("YwRule.ini"));
}
QString DataFolderFiles::sizeFile() const {
    return file(QStringLiteral("Size.ini"));
}
QString DataFolderFiles::defaultBackupFolder() const {
    return file(QStringLiteral("bak"));
}

namespace DataStore {

QString connectionFailedText() {
    return QStringLiteral("数据库连接失败，确认数据库mydb.mdb是否在当前路径下!");
}

QString initialPassword(const DataFolderFiles& files) {
    return ProfileFile(files.bakIni())
        .readString(QStringLiteral("Login"), QStringLiteral("InitialPassword"),
                    QStringLiteral("835"));
}

// A database URL takes precedence, and Bak.ini is then not consulted. A URL that cannot be
// understood is an error rather than a reason to fall back on Bak.ini, so the program does not
// quietly work on another database.
DatabaseLocation location(const DataFolderFiles& files) {
    QString error;
    if (!files.databaseUrl().isEmpty()) {
        const std::optional<DatabaseLocation> given =
            DatabaseLocation::fromUrl(files.databaseUrl(), &error);
        if (!given)
            throw DbError(error);
        return *given;
    }
    const ProfileFile bak(files.bakIni());
    const QString section = QStringLiteral("Database");
    const QString engine =
        bak.readString(section, QStringLiteral("Engine"), QStringLiteral("sqlite")).trimmed();
    DatabaseLocation location;
    // A missing Engine key gives sqlite through the default, and a key left blank is treated the
    // same way. Any other unknown word is refused below, so a typing error does not open the local
    // file instead of the server.
    if (engine.isEmpty() || engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        location.file = files.databasePath();
        return location;
    }
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Bak.ini 中 [Database] 的 Engine=%1 无法识别，"
                                     "应为 sqlite 或 postgresql。")
                          .arg(engine));
    location.engine = DatabaseLocation::Engine::Postgresql;
    location.host = bak.readString(section, QStringLiteral("Host"), QString()).trimmed();
    // toInt gives 0 when the key is absent, empty or not a number.
    location.port = bak.readString(section, QStringLiteral("Port"), QString()).trimmed().toInt();
    location.name = bak.readString(section, QStringLiteral("Name"), QString()).trimmed();
    location.user = bak.readString(section, QStringLiteral("User"), QString()).trimmed();
    location.service = bak.readString(section, QStringLiteral("Service"), QString()).trimmed();
    return location;
}

// Tells a new database from one in use by counting its tables. On a server only the current schema
// counts, so tables in other schemas do not keep the base tables from being created.
bool holdsTables(Database& db) {
    if (db.isServer())
        return db.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                        "where table_schema = current_schema()"))
                   .toInt() > 0;
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table'"))
               .toInt() > 0;
}

namespace {

// A failed step leaves nothing behind on the server: the whole creation
// and upgrade is undone and the caller reports why.
QStringList prepareServer(Database& db, const QString& password) {
    // Everything up to commit() belongs to this transaction, including the schema lock and the
    // check for tables. The check must come after the lock, or two programs could both find the
    // database empty.
    Transaction transaction(db);
    // Two counters starting at once on an empty database: the second waits
    // here and then finds the tables the first one made.
    db.lockSchema();
    if (!holdsTables(db))
        Schema::createBaseTables(db);
    const QStringList messages = Schema::upgrade(db, password);
    // Any message from the upgrade counts as failure here: the throw leaves before the commit. The
    // list returned at the end is therefore always empty.
    if (!messages.isEmpty())
        throw DbError(messages.join(u'\n'));
    transaction.commit();
    return messages;
}

} // namespace

QStringList prepare(Database& db, const QString& initialPassword) {
    if (db.isServer())
        return prepareServer(db, initialPassword);
    // No transaction is opened here for a database file, and messages of the upgrade go back to
    // the caller instead of being thrown.
    if (!holdsTables(db))
        Schema::createBaseTables(db);
    return Schema::upgrade(db, initialPassword);
}

QStringList open(Database& db, const DataFolderFiles& files) {
    const DatabaseLocation where = location(files);
    if (where.isServer()) {
        db.openServer(where);
        return prepare(db, initialPassword(files));
    }
    db.openFile(files.databasePath());
    // The engine opens a file it may not write for reading only; the first
    // sale would then fail instead of the start.
    if (db.isReadOnly()) {
        // Closed before the throw, so the caller is not left with an open connection that cannot
        // write. The error is built from SQLite's own code and text, as if the engine had reported
        // it.
        db.close();
        throw DbError::fromEngine(SQLITE_READONLY,
                                  QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)),
                                  files.databasePath());
    }
    return prepare(db, initialPassword(files));
}

// True as soon as one of the listed tables has a row; the tables after it are not queried. All
// five must exist, so this belongs after prepare.
bool holdsShopData(Database& db) {
    for (const char* table : {"custominfo", "ywkd", "pmj", "lsdj", "yck"}) {
        // The inner limit lets the engine stop at the first row, so the count is 0 or 1 even for a
        // large table. The table name is inserted as text because a placeholder can stand only for
        // a value; the names come from the fixed list above.
        if (db.scalar(QStringLiteral("select count(*) from (select 1 from %1 limit 1) t")
                          .arg(QLatin1String(table)))
                .toInt() > 0)
            return true;
    }
    return false;
}

} // namespace DataStore

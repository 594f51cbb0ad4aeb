/*
 * Builds the data folders and databases that tests work on, and removes them again. On the server
 * engine a fixture creates a uniquely named database through the admin connection in its
 * constructor and drops it in its destructor; on SQLite the temporary directory holds everything.
 * Setup problems on the server end the whole test process through qFatal, so fixtures report no
 * errors to their callers. The trigger helpers at the end hide the differences between the two SQL
 * dialects.
 */
#include "TestData.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

namespace {

// qFatal ends the process, so callers get a non-empty URL or do not continue at all.
QString adminUrl() {
    const QString url = qEnvironmentVariable("PAVO_TEST_PG");
    if (url.isEmpty())
        qFatal("PAVO_TEST_ENGINE=postgresql needs PAVO_TEST_PG, the URL of a test server: "
               "eval \"$(bash scripts/pg-test-cluster.sh start)\"");
    return url;
}

// Runs one statement on the test server's own database.
void onAdminDatabase(const QString& sql) {
    QString error;
    const std::optional<DatabaseLocation> admin = DatabaseLocation::fromUrl(adminUrl(), &error);
    if (!admin)
        qFatal("PAVO_TEST_PG: %s", qPrintable(error));
    Database db;
    try {
        db.openServer(*admin);
        db.exec(sql);
    } catch (const DbError& e) {
        qFatal("test server: %s", qPrintable(e.text()));
    }
}

// The process id keeps test programs that run side by side apart, and the counter keeps databases
// within one process apart: process 4711 gets pavo_t4711_0, then pavo_t4711_1.
QString serverDatabaseName() {
    static QAtomicInt counter;
    return QStringLiteral("pavo_t%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

QString urlFor(const QString& name) {
    QString error;
    DatabaseLocation location = *DatabaseLocation::fromUrl(adminUrl(), &error);
    location.name = name;
    return location.url();
}

} // namespace

namespace TestEngine {

bool onServer() {
    return qEnvironmentVariable("PAVO_TEST_ENGINE") == QLatin1String("postgresql");
}

} // namespace TestEngine

TempDataFolder::TempDataFolder() {
    if (!TestEngine::onServer())
        return;
    m_serverName = serverDatabaseName();
    onAdminDatabase(QStringLiteral("create database %1").arg(m_serverName));
    // Must follow the create statement: onAdminDatabase has by then parsed the same admin URL and
    // would have ended the process on a bad one, which is why urlFor can dereference its result
    // unchecked.
    m_databaseUrl = urlFor(m_serverName);
}

TempDataFolder::~TempDataFolder() {
    // The name is empty on SQLite, where there is nothing to drop. "with (force)" disconnects
    // sessions still open on the database, which would make a plain drop fail.
    if (!m_serverName.isEmpty())
        onAdminDatabase(
            QStringLiteral("drop database if exists %1 with (force)").arg(m_serverName));
}

QStringList TempDataFolder::toolArguments() const {
    QStringList arguments{QStringLiteral("--data-dir"), m_dir.path()};
    if (!m_databaseUrl.isEmpty())
        arguments += {QStringLiteral("--database"), m_databaseUrl};
    return arguments;
}

TestServerDatabase::TestServerDatabase() {
    QString error;
    m_location = *DatabaseLocation::fromUrl(adminUrl(), &error);
    m_location.name = serverDatabaseName();
    onAdminDatabase(QStringLiteral("create database %1").arg(m_location.name));
}

TestServerDatabase::~TestServerDatabase() {
    onAdminDatabase(QStringLiteral("drop database if exists %1 with (force)").arg(m_location.name));
}

DataFolderFiles TempDataFolder::files() const {
    DataFolderFiles files(m_dir.path());
    files.setDatabaseUrl(m_databaseUrl);
    return files;
}

void TempDataFolder::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TempDataFolder::readFile(const QString& name) const {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

FreshDatabase::FreshDatabase() {
    // The folder is declared before db, so it is ready when this runs and outlives the open
    // database on the way out.
    upgradeMessages = DataStore::open(db, folder.files());
}

DamagedShop::DamagedShop() {
    {
        // The inner scope destroys this Database before the file is read back as raw bytes below.
        Database db;
        DataStore::open(db, folder.files());
        db.inTransaction([&] {
            // An address of 200 characters takes 600 bytes in UTF-8, so 400 rows come to about
            // 240000 bytes, some 58 pages of 4096: enough for the customers to reach well back
            // from the end of the file.
            for (int i = 0; i < 400; ++i)
                db.exec("insert into custominfo(kh,dz) values(?,?)",
                        {QStringLiteral("客户%1").arg(i), QString(200, QChar(u'路'))});
        });
    }
    // The customers fill the last part of the file; one page there becomes junk.
    QByteArray bytes = folder.readFile("mydb.mdb");
    const qsizetype page = 4096;
    // Dividing first keeps the position on a page boundary. A file of 409600 bytes has 100 pages,
    // so this gives 97 * 4096 = 397312, the start of the third page from the end.
    const qsizetype at = (bytes.size() / page - 3) * page;
    bytes.replace(at, page, QByteArray(page, '\xA5'));
    folder.writeFile("mydb.mdb", bytes);
}

QWidget* findByCtrlId(QWidget* root, int id) {
    if (!root)
        return nullptr;
    if (root->property("ctrlId").toInt() == id)
        return root;
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // A missing property converts to 0, so without isValid a search for id 0 would stop at the
        // first child that has no id.
        if (w->property("ctrlId").isValid() && w->property("ctrlId").toInt() == id)
            return w;
    }
    return nullptr;
}

void installFailingTrigger(Database& db, const QString& name, const QString& when,
                           const QString& table, const QString& condition, const QString& message) {
    if (!db.isServer()) {
        db.exec(QStringLiteral("create trigger %1 before %2 on %3 %4 begin "
                               "select raise(abort, '%5'); end")
                    .arg(name, when, table,
                         condition.isEmpty() ? QString() : QStringLiteral("when ") + condition,
                         message));
        return;
    }
    // PostgreSQL needs a function behind a trigger, so the condition moves into its body, with
    // "true" standing for every row. A row trigger that returns null before a change silently
    // cancels it; coalesce returns old for a delete, where new is null, so rows that do not match
    // still go through.
    db.exec(QStringLiteral("create function %1_fn() returns trigger language plpgsql as $$ begin "
                           "if %2 then raise exception '%3'; end if; "
                           "return coalesce(new, old); end $$")
                .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message));
    db.exec(
        QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1_fn()")
            .arg(name, when, table));
}

void dropFailingTrigger(Database& db, const QString& name, const QString& table) {
    if (!db.isServer()) {
        db.exec(QStringLiteral("drop trigger %1").arg(name));
        return;
    }
    // The trigger depends on the function, so it has to go first.
    db.exec(QStringLiteral("drop trigger %1 on %2").arg(name, table));
    db.exec(QStringLiteral("drop function %1_fn()").arg(name));
}

// The database on a PostgreSQL server: reaching it, making its tables once
// however many counters start, reading its texts as SQLite reads them, and
// running again what the server gave up for another counter's sake.

#include "TestData.h"

#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/DataStore.h"
#include "store/Schema.h"

#include <QProcess>
#include <QtTest>

#include <latch>
#include <thread>

// The class has no members: each slot builds its own folder, database or connection as locals, so
// nothing held here carries over from one slot to the next.
class ServerStoreTest : public QObject {
    Q_OBJECT
private slots:
    void urls_data();
    void urls();
    void unreachableServerSaysSo();
    void countersStartingTogetherCreateTheTablesOnce();
    void leadingNumbersReadAsSqliteReadsThem();
    void deadlockIsRunAgain();
    void aStuckOrLostServerEndsTheStatementWithAMessage();
};

// The shown column does double duty. Filled, it is the exact address url() must give back; empty,
// it says fromUrl() must refuse the address, and the other columns are then placeholders that
// urls() never reaches.
void ServerStoreTest::urls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("host and port") << "postgresql://shop@db.local:5433/pavotill"
                                   << "db.local" << 5433 << "pavotill"
                                   << "shop"
                                   << "postgresql://shop@db.local:5433/pavotill";
    // The short scheme is accepted but comes back as postgresql. A missing host or user stays
    // empty and a missing port stays 0, so url() can leave them out again.
    QTest::newRow("defaults") << "postgres:///pavotill"
                              << "" << 0 << "pavotill"
                              << ""
                              << "postgresql:///pavotill";
    // With nothing after the @, host and port come from the query, and url() has to put them back
    // there rather than before the path.
    QTest::newRow("socket folder") << "postgresql://shop@/pavotill?host=/run/postgresql&port=5432"
                                   << "/run/postgresql" << 5432 << "pavotill"
                                   << "shop"
                                   << "postgresql://shop@/pavotill?host=/run/postgresql&port=5432";
    // urls() looks for this row's password in the error text, so the word here and the word there
    // have to change together.
    QTest::newRow("password refused") << "postgresql://shop:secret@db/pavotill"
                                      << "" << 0 << ""
                                      << ""
                                      << "";
    QTest::newRow("other scheme") << "mysql://shop@db/pavotill"
                                  << "" << 0 << ""
                                  << ""
                                  << "";
    QTest::newRow("unknown parameter") << "postgresql://db/pavotill?sslmode=disable&x=1"
                                       << "" << 0 << ""
                                       << ""
                                       << "";
}

void ServerStoreTest::urls() {
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QString error;
    const std::optional<DatabaseLocation> location = DatabaseLocation::fromUrl(url, &error);
    QCOMPARE(location.has_value(), !shown.isEmpty());
    // A refused address ends here; the reads through location further down need a value to be
    // present.
    if (!location) {
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains("secret"));
        return;
    }
    QTEST(location->host, "host");
    QTEST(location->port, "port");
    QTEST(location->name, "name");
    QTEST(location->user, "user");
    QCOMPARE(location->url(), shown);
}

void ServerStoreTest::unreachableServerSaysSo() {
    TempDataFolder folder;
    DataFolderFiles files = folder.files();
    // The host is a fresh temporary folder in which no server listens, so the attempt fails
    // without depending on a network or on a server set up for the test.
    files.setDatabaseUrl("postgresql://nobody@/nowhere?host=" + folder.path() + "&port=1");
    Database db;
    try {
        DataStore::open(db, files);
        QFAIL("opened a server that is not there");
    } catch (const DbError& e) {
        QVERIFY2(e.text().startsWith("无法连接数据库服务器"), qPrintable(e.text()));
    }
    // db outlives the throw, so this shows that a failed open leaves it closed rather than half
    // open.
    QVERIFY(!db.isOpen());
}

void ServerStoreTest::countersStartingTogetherCreateTheTablesOnce() {
    TempDataFolder shop;
    std::vector<std::unique_ptr<QProcess>> counters;
    // start() does not wait, so all four processes are under way before the first wait below and
    // can race for the same database. They are held by pointer because a QProcess can be neither
    // copied nor moved.
    for (int i = 0; i < 4; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(PAVOTOOL_PATH),
                       QStringList{"init-db"} + shop.toolArguments());
        counters.push_back(std::move(process));
    }
    for (auto& process : counters) {
        QVERIFY(process->waitForFinished(120000));
        // Each process has to succeed, including those that find the tables already made or being
        // made by another.
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
    }
    Database db;
    QVERIFY(DataStore::open(db, shop.files()).isEmpty());
    QCOMPARE(db.scalar("select count(*) from czqx").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from pavo_schema").toInt(), Schema::appliedStep(db));
    // Limiting the count to the current schema keeps the server's own catalog tables out of it.
    // Exactly one table more than ownTables() lists is expected.
    QCOMPARE(db.scalar("select count(*) from information_schema.tables "
                       "where table_schema = current_schema()")
                 .toInt(),
             Schema::ownTables().size() + 1);
}

void ServerStoreTest::leadingNumbersReadAsSqliteReadsThem() {
    // These texts probe where a number ends: 1e5x has a whole exponent and 1e has none, 1.2.3 has
    // a second point, ١٢ are digits but not ASCII ones, and the long run of nines is beyond a
    // 64-bit integer.
    const QStringList texts{"12.50", "",   "abc", "  -3.25元", "1e5x",    ".5",
                            "5.",    "1e", "+7",  "-0.005",    "0.1",     "1.2.3",
                            "5-",    "-",  ".",   "١٢",        "12abc34", "99999999999999999999",
                            "1e-3",  "-.5"};
    FreshDatabase server;
    TempDataFolder sqliteFolder;
    Database sqlite;
    // The folder is declared before the database, so it is destroyed after it, once the file is no
    // longer in use.
    sqlite.openFile(sqliteFolder.filePath("numbers.db"));
    for (Database* db : {&server.db, &sqlite})
        db->exec("create table numbers(t text)");
    for (const QString& text : texts) {
        for (Database* db : {&server.db, &sqlite})
            db->exec("insert into numbers(t) values(?)", {text});
    }
    const auto read = [](Database& db) {
        QList<double> values;
        // numberOf() supplies the SQL for the engine of the database it is called on. The two
        // lists are compared position by position, so the rows need the same order on both sides;
        // SQLite's answers serve as the expected values.
        Rows q = db.rows("select " + db.numberOf("t") + " from numbers order by t");
        while (q.next())
            values.append(q.value(0).toDouble());
        return values;
    };
    QCOMPARE(read(server.db), read(sqlite));
    // Only a NULL differs by engine in its text: both read it as 0.
    server.db.exec("insert into numbers(t) values(null)");
    QCOMPARE(server.db.scalar("select " + server.db.numberOf("t") + " from numbers where t is null")
                 .toDouble(),
             0.0);
}

void ServerStoreTest::deadlockIsRunAgain() {
    FreshDatabase shop;
    shop.db.exec("create table pair(id integer primary key, v integer)");
    shop.db.exec("insert into pair(id, v) values(1, 0), (2, 0)");
    const DatabaseLocation location = shop.db.location();
    // Each counter takes one row and then wants the other: the server gives
    // one of them up, and that one runs its work again once the other is done.
    std::latch bothHoldOne(2);
    // Both threads write these two counters, hence the atomics; they are read only after both
    // joins.
    std::atomic_int retries = 0;
    std::atomic_int failures = 0;
    const auto counter = [&](int first, int second) {
        // Each thread opens a connection of its own from the copied location and leaves shop.db
        // alone, since two transactions on one connection could not block each other.
        Database db;
        db.openServer(location);
        bool waited = false;
        try {
            db.inRetriedTransaction([&] {
                db.exec("update pair set v = v + 1 where id = ?", {first});
                // waited lives outside the retried work so that it survives a rerun. The latch is
                // used up after the first meeting, and arriving a second time would break its rule
                // that the count never drops below zero.
                if (!waited) {
                    waited = true;
                    bothHoldOne.arrive_and_wait();
                }
                db.exec("update pair set v = v + 1 where id = ?", {second});
            });
        } catch (const DbError&) {
            // An exception leaving a thread's function would end the whole program, so a failed
            // transaction is counted here and checked on the test's own thread.
            ++failures;
        }
        retries += db.retriesMade();
    };
    std::thread one(counter, 1, 2);
    std::thread two(counter, 2, 1);
    one.join();
    two.join();
    QCOMPARE(failures.load(), 0);
    // No retry at all would mean the deadlock never came about. The sum then shows that the
    // abandoned attempt left nothing behind: two counters adding 1 to two rows make 4.
    QCOMPARE(retries.load(), 1);
    QCOMPARE(shop.db.scalar("select sum(v) from pair").toInt(), 4);
}

void ServerStoreTest::aStuckOrLostServerEndsTheStatementWithAMessage() {
    FreshDatabase shop;
    Database db;
    db.openServer(shop.db.location());
    // The connection's own limit reached the server through the client's
    // options.
    QCOMPARE(db.scalar("show statement_timeout").toString(), QString("10min"));
    // A statement that succeeds yields a text that matches neither expected opening, so the check
    // fails and prints it.
    const auto failureOf = [&](const QString& sql) {
        try {
            db.exec(sql);
        } catch (const DbError& e) {
            return e.text();
        }
        return QString("no failure");
    };
    // A limit of 50 ms against a sleep of five seconds makes the server cancel the statement
    // without a long wait.
    db.exec("set statement_timeout = '50ms'");
    const QString stuck = failureOf("select pg_sleep(5)");
    QVERIFY2(stuck.startsWith("数据库服务器处理太久"), qPrintable(stuck));
    // With the short limit still in force, a later statement could end for being slow instead of
    // for the lost connection.
    db.exec("set statement_timeout = '10min'");

    // The server ends the connection (restarted, or its operator killed it).
    const int pid = db.scalar("select pg_backend_pid()").toInt();
    // The kill comes from the other connection, so db finds out only when it runs its next
    // statement, the select below.
    QVERIFY(shop.db.scalar("select pg_terminate_backend(?)", {pid}).toBool());
    const QString lost = failureOf("select 1");
    QVERIFY2(lost.startsWith("与数据库服务器的连接断开了"), qPrintable(lost));
}

QTEST_GUILESS_MAIN(ServerStoreTest)
#include "tst_serverstore.moc"

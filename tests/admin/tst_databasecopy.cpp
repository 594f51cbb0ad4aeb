#include "TestData.h"
#include "ToolRun.h"

#include "order/OrderRepository.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The names of the tables of a database on the test server, in order.
QStringList serverTables(const TestServerDatabase& server) {
    Database db;
    db.openServer(server.location());
    QStringList names;
    Rows rows = db.rows("select table_name from information_schema.tables "
                        "where table_schema = current_schema() order by 1");
    while (rows.next())
        names.append(rows.text(0));
    return names;
}

ToolRun copyDb(const QStringList& arguments) {
    return runProgram(QStringLiteral(PAVOTOOL), QStringList{"copy-db"} + arguments);
}

ToolRun copyDb(const QString& from, const QString& to) {
    return copyDb({"--from", from, "--to", to});
}

QString keyOf(const QString& table) {
    if (table == "lsdj")
        return QStringLiteral("编号");
    if (table == "yck" || table == "hxjl" || table == "czqx" || table == Schema::auditTable())
        return QStringLiteral("bh");
    return QStringLiteral("rowid");
}

// The columns of each of the shop's tables as SQLite names them, the key
// (the row number of a table without one) first.
QHash<QString, QStringList> shopColumns(Database& sqlite) {
    QHash<QString, QStringList> columns;
    for (const QString& table : Schema::ownTables()) {
        QStringList names{keyOf(table)};
        Rows rows = sqlite.rows("select name from pragma_table_info(?) order by cid", {table});
        while (rows.next()) {
            if (rows.text(0) != names.first())
                names.append(rows.text(0));
        }
        columns.insert(table, names);
    }
    return columns;
}

// Every row of the shop's tables in key order, keys included, a NULL told
// apart from the empty text.
QStringList dump(Database& db, const QHash<QString, QStringList>& columns) {
    QStringList lines;
    for (const QString& table : Schema::ownTables()) {
        const QStringList& names = columns.value(table);
        Rows rows = db.rows(
            QString("select %1 from %2 order by %3").arg(names.join(','), table, names.first()));
        while (rows.next()) {
            QStringList cells{table};
            for (int c = 0; c < names.size(); ++c)
                cells.append(rows.value(c).isValid() ? rows.text(c) : QStringLiteral("<null>"));
            lines.append(cells.join('|'));
        }
    }
    return lines;
}

QStringList dumpOf(const DatabaseLocation& where, const QHash<QString, QStringList>& columns) {
    Database db;
    db.openForReading(where);
    return dump(db, columns);
}

DatabaseLocation fileLocation(const QString& folder) {
    DatabaseLocation location;
    location.file = QDir(folder).filePath("mydb.mdb");
    return location;
}

// A data folder's shop of one customer and one order with two lines.
void makeSmallShop(const TempDataFolder& folder) {
    Database db;
    DataStore::open(db, folder.files());
    db.exec("insert into custominfo(kh,tel) values('甲','138')");
    db.exec("insert into lsdj(dh,khmc,sj,je,yh,xs) values('A1','甲','2025-03-04 05:06:07','30.50',"
            "'0.50','30')");
    db.exec("insert into djmx(dh,ywmc,sl,dj,xj) values('A1','冲印','2','10.25','20.50'),"
            "('A1','相框','1','10','10')");
}

} // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripKeepsEveryRowKeyAndOrder();
    void refusesATargetThatHoldsData_data();
    void refusesATargetThatHoldsData();
    void failureLeavesNoTarget_data();
    void failureLeavesNoTarget();
    void theCheckUndoesACopyThatDiffers_data();
    void theCheckUndoesACopyThatDiffers();
    void wrongUsage_data();
    void wrongUsage();

private:
    TempDataFolder m_shop;
};

void TestDatabaseCopy::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PAVO_TEST_PG"))
        QFAIL("copy-db is tested against a PostgreSQL server: set PAVO_TEST_PG to its URL "
              "(eval \"$(bash scripts/pg-test-cluster.sh start)\")");
    // The tool runs where the wall time is not universal time: a copy that
    // turned the stored times into another zone's on the way would show.
    qputenv("TZ", "Asia/Shanghai");
    const ToolRun demo = runProgram(QStringLiteral(PAVOTOOL),
                                    {"gen-demo", "--data-dir", m_shop.path(), "--size", "small"});
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));

    Database db;
    db.openFile(m_shop.filePath("mydb.mdb"));
    // Texts as they come, with quotes, a character beyond the BMP, an empty
    // text and a NULL.
    db.exec("insert into custominfo(kh,tel,dz,QQ) values(?,?,?,?)",
            {QStringLiteral("O'Brien \"引号\" 😀"), QVariant(), QString(""), QStringLiteral("  ")});
    // Keys with gaps, as deleted rows leave them: the copy keeps them.
    db.exec("delete from ywkd where rowid between 100 and 120");
    db.exec("delete from lsdj where 编号 in (3, 4)");
    db.exec("delete from czqx where bh = 2");
    // An old database's order number held twice, and figures no counter types.
    Schema::allowRepeatedOrderNumbers(db);
    for (const char* total : {"10.50", "1e300"})
        db.exec("insert into lsdj(dh,khmc,sj,je,yh,xs) values('重复','甲',"
                "'2025-02-03 04:05:06',?,'0','-3.25')",
                {QString::fromLatin1(total)});
    db.exec("insert into djmx(dh,ywmc,sl,dj,xj) values('重复','奇怪','12.5元','abc',NULL)");
}

void TestDatabaseCopy::roundTripKeepsEveryRowKeyAndOrder() {
    TestServerDatabase server;
    const ToolRun up = copyDb(m_shop.path(), server.url());
    QVERIFY2(up.exitCode == 0, qPrintable(up.err));
    QTemporaryDir place;
    const QString back = place.filePath("back");
    const ToolRun down = copyDb(server.url(), back);
    QVERIFY2(down.exitCode == 0, qPrintable(down.err));

    Database source;
    source.openForReading(fileLocation(m_shop.path()));
    const QHash<QString, QStringList> columns = shopColumns(source);
    const QStringList rows = dump(source, columns);
    QCOMPARE(dumpOf(server.location(), columns), rows);
    QCOMPARE(dumpOf(fileLocation(back), columns), rows);
    QCOMPARE(QDir(back).entryList(QDir::Files), QStringList{"mydb.mdb"});

    // The report counts each table's rows, and adds up the figures.
    for (const QString& table : Schema::ownTables()) {
        const qint64 count =
            source.scalar(QString("select count(*) from %1").arg(table)).toLongLong();
        const QRegularExpression line(QString("^\\s*%1\\s+%2 行").arg(table).arg(count),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(up.out.contains(line), qPrintable(table + '\n' + up.out));
        QVERIFY2(down.out.contains(line), qPrintable(table + '\n' + down.out));
    }
    const qint64 totalCents =
        source
            .scalar("select sum(cast(round(cast(je as real) * 100) as integer)) from lsdj "
                    "where dh <> '重复'")
            .toLongLong() +
        1050 + 100000000000LL; // 10.50, and 1e300 taken as the largest figure
    QVERIFY2(up.out.contains(QString("je 合计 %1.%2 ")
                                 .arg(totalCents / 100)
                                 .arg(totalCents % 100, 2, 10, QChar('0'))),
             qPrintable(up.out));

    // New rows on the server get keys of their own after the copied ones.
    Database onServer;
    onServer.openServer(server.location());
    StoredOrder order;
    order.number = "新单";
    order.customer = "甲";
    order.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    order.total = order.cash = "5";
    order.discount = "0";
    OrderLine line;
    line.at(OrderLine::Business) = "冲印";
    line.at(OrderLine::Quantity) = "1";
    line.at(OrderLine::Subtotal) = "5";
    try {
        OrderRepository(onServer).store(order, {line}, std::nullopt);
        const qint64 lastEntry = source.scalar("select max(编号) from lsdj").toLongLong();
        QCOMPARE(*OrderRepository(onServer).findEntry("新单"), lastEntry + 1);
        for (const QString& table : Schema::ownTables()) {
            if (table == "lsdj")
                continue;
            if (table != "djmx") // the order's line is there already
                onServer.exec(QString("insert into %1(%2) values('新')")
                                  .arg(table, columns.value(table).last()));
            const QString newest = QString("select max(%1) from %2").arg(keyOf(table), table);
            QCOMPARE(onServer.scalar(newest).toLongLong(), source.scalar(newest).toLongLong() + 1);
        }
    } catch (const DbError& e) {
        QFAIL(qPrintable("a new row on the server: " + e.text()));
    }
}

void TestDatabaseCopy::refusesATargetThatHoldsData_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("server database with a table of another program") << "table";
    QTest::newRow("server database with a shop") << "shop";
    QTest::newRow("data folder with a database") << "folder";
}

void TestDatabaseCopy::refusesATargetThatHoldsData() {
    QFETCH(QString, kind);
    TempDataFolder folder;
    makeSmallShop(folder);
    TestServerDatabase server;
    {
        Database db;
        db.openServer(server.location());
        if (kind == "table") {
            db.exec("create table notes(x text)");
            db.exec("insert into notes values('keep')");
        } else {
            DataStore::prepare(db, "835");
            db.exec("insert into custominfo(kh) values('乙')");
        }
    }
    const auto state = [&] {
        QStringList held{QString::fromLatin1(
            QCryptographicHash::hash(folder.readFile("mydb.mdb"), QCryptographicHash::Sha256)
                .toHex())};
        Database db;
        db.openServer(server.location());
        for (const QString& table : serverTables(server))
            held.append(table + '=' +
                        db.scalar(QString("select count(*) from %1").arg(table)).toString());
        return held;
    };
    const QStringList before = state();

    const ToolRun run = kind == "folder" ? copyDb(server.url(), folder.path())
                                         : copyDb(folder.path(), server.url());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("复制失败") && run.err.contains("没有做任何改动"),
             qPrintable(run.err));
    QCOMPARE(state(), before);
}

void TestDatabaseCopy::failureLeavesNoTarget_data() {
    // A folder's shop ("shop", "odd shop"), a folder without one ("empty"), a
    // server's shop ("server shop") or a URL; to "server", "folder" or a URL.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("reason");
    const QString nowhere = "postgresql://postgres@/shop?host=/nonexistent-socket-folder&port=1";
    QTest::newRow("server unreachable, to a folder") << nowhere << "folder"
                                                     << "无法连接数据库服务器";
    QTest::newRow("to a server unreachable") << "shop" << nowhere << "无法连接数据库服务器";
    QTest::newRow("password in the URL") << "shop"
                                         << "postgresql://postgres:secret@localhost/shop"
                                         << "密码";
    QTest::newRow("no database in the folder") << "empty"
                                               << "server"
                                               << "找不到数据库";
    QTest::newRow("to a server refusing a row, half-way") << "odd shop"
                                                          << "server"
                                                          << "复制表 lsdj 时出错";
    QTest::newRow("to a folder, a column it lacks, half-way") << "server shop"
                                                              << "folder"
                                                              << "czqx 没有列 extra";
}

void TestDatabaseCopy::failureLeavesNoTarget() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, reason);
    TestServerDatabase server;
    TempDataFolder source;
    QTemporaryDir place;
    const QString folder = place.filePath("new");
    const bool fromFolderShop = from == "shop" || from == "odd shop";
    if (fromFolderShop)
        makeSmallShop(source);
    if (from == "odd shop") {
        // A time the server's date-time column does not take; the tables
        // before it in the copy are written by then.
        Database db;
        db.openFile(source.filePath("mydb.mdb"));
        db.exec("update lsdj set sj='2025-02-30 10:00:00'");
    }
    if (from == "server shop") {
        // The operators, copied last, have a column this program never made.
        Database db;
        db.openServer(server.location());
        DataStore::prepare(db, "835");
        db.exec("insert into custominfo(kh) values('乙')");
        db.exec("alter table czqx add extra text");
        from = server.url();
    }
    if (!from.contains("://"))
        from = source.path();
    const bool toServer = to == "server";
    to = toServer ? server.url() : to == "folder" ? folder : to;

    const ToolRun run = copyDb(from, to);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("复制失败") && run.err.contains(reason), qPrintable(run.err));
    QVERIFY(!run.err.contains("secret"));
    if (toServer)
        QCOMPARE(serverTables(server), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    QCOMPARE(QFileInfo::exists(source.filePath("mydb.mdb")), fromFolderShop);
}

void TestDatabaseCopy::theCheckUndoesACopyThatDiffers_data() {
    QTest::addColumn<QString>("tamper"); // what the target does to each new line
    QTest::addColumn<QString>("named");
    QTest::newRow("a figure changed on the way") << "new.xj := '1' || new.xj; return new;"
                                                 << "表 djmx 的列 xj";
    QTest::newRow("a row lost on the way")
        << "if new.ywmc = '相框' then return null; end if; return new;"
        << "表 djmx 复制前有 2 行，复制后有 1 行";
}

// The target server changes what it is given, as a damaged connection or a
// trigger of another program would: the check must see it.
void TestDatabaseCopy::theCheckUndoesACopyThatDiffers() {
    QFETCH(QString, tamper);
    QFETCH(QString, named);
    TempDataFolder source;
    makeSmallShop(source);
    TestServerDatabase server;
    {
        Database db;
        db.openServer(server.location());
        db.exec(QString("create function pavo_tamper() returns trigger language plpgsql as $$ "
                        "begin %1 end $$")
                    .arg(tamper));
        db.exec("create function pavo_arm() returns event_trigger language plpgsql as $$ begin "
                "if exists (select 1 from pg_event_trigger_ddl_commands() "
                "where object_identity like '%.djmx') then "
                "create trigger pavo_tamper before insert on djmx for each row "
                "execute function pavo_tamper(); end if; end $$");
        db.exec("create event trigger pavo_arm on ddl_command_end when tag in ('CREATE TABLE') "
                "execute function pavo_arm()");
    }

    const ToolRun run = copyDb(source.path(), server.url());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("复制失败") && run.err.contains(named), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(serverTables(server), QStringList());
}

void TestDatabaseCopy::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    const QString url = "postgresql://postgres@localhost/shop";
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("no target") << QStringList{"--from", "shop"};
    QTest::newRow("two folders") << QStringList{"--from", "shop", "--to", "other"};
    QTest::newRow("two servers") << QStringList{"--from", url, "--to", url + "2"};
    QTest::newRow("a third database")
        << QStringList{"--from", "shop", "--to", url, "--database", url + "2"};
    QTest::newRow("something more") << QStringList{"--from", "shop", "--to", url, "now"};
}

void TestDatabaseCopy::wrongUsage() {
    QFETCH(QStringList, arguments);
    QTemporaryDir place;
    QVERIFY(QDir::setCurrent(place.path()));
    const ToolRun run = copyDb(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("usage: pavotool copy-db"), qPrintable(run.err));
    QCOMPARE(QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "tst_databasecopy.moc"

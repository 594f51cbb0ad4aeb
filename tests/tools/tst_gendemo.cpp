/*
 * Generates small demo shops with pavotool and checks with SQL that their figures agree with one
 * another. One shop with seed 1 is built before the tests and shared by them, so they must leave
 * its rows as they are; the seed test builds two more to compare with it. The counts in the data
 * table fix the size of the shop, and the later tests check balances, totals and prices row by
 * row. The remaining tests cover refusals, where the exit code is 1 for a folder already filled
 * and 2 for wrong arguments.
 */
#include "TestData.h"

#include "store/Database.h"
#include "store/DataStore.h"
#include "store/PasswordHash.h"
#include "store/TextNumber.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <cmath>

using TextNumber::leadingDouble;

namespace {

int runTool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(PAVOTOOL_PATH), arguments);
    // Waits at most 600000 ms, ten minutes, since generating a shop takes far longer than the 30
    // seconds Qt waits by default could be counted on to cover.
    process.waitForFinished(600000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int generate(const TempDataFolder& folder, const QString& seed) {
    return runTool(QStringList{"gen-demo", "--size", "small", "--seed", seed} +
                   folder.toolArguments());
}

// The generated shop, opened as the program opens it.
struct Shop {
    // The tool runs to its end before the database is opened here. The exit code is kept rather
    // than checked, because a constructor cannot fail a test; tests compare it themselves.
    explicit Shop(const QString& seed = "1") {
        exitCode = generate(folder, seed);
        DataStore::open(db, folder.files());
    }
    int count(const QString& sql) { return db.scalar(sql).toInt(); }
    // Everything the seed decides, as one fingerprint.
    QByteArray fingerprint() {
        // Each query has a fixed order, so equal shops give equal bytes whatever order the engine
        // would pick. The operators' table czqx, which holds salted password hashes, is not among
        // the tables hashed.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* sql :
             {"select * from custominfo order by rowid", "select * from ywkd order by rowid",
              "select * from lsdj order by 编号", "select * from djmx order by rowid",
              "select * from yck order by bh", "select * from hxjl order by bh"}) {
            QSqlQuery q = db.exec(sql);
            while (q.next()) {
                // The byte 0x1f closes each value; without it "ab","c" and "a","bc" would hash
                // alike.
                for (int c = 0; c < q.record().count(); ++c)
                    hash.addData(q.value(c).toString().toUtf8() + '\x1f');
            }
        }
        return hash.result();
    }

    TempDataFolder folder;
    Database db;
    int exitCode = -1;
};

} // namespace

class GenDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fillsTheSmallShop_data();
    void fillsTheSmallShop();
    void depositBalancesRunConsistently();
    void orderTotalsMatchTheirLines();
    void linesArePricedFromTheCustomersOwnList();
    void writeOffsSettleTheirOrders();
    void theSeedDecidesTheShop();
    void refusesAFolderWithData();
    void everyOperatorHasItsOwnSalt();
    void wrongUsage_data();
    void wrongUsage();

private:
    std::unique_ptr<Shop> m_shop;
};

void GenDemoTest::initTestCase() {
    // When a check in initTestCase fails, Qt Test skips the other tests, so they can use m_shop
    // without looking at its exit code.
    m_shop = std::make_unique<Shop>();
    QCOMPARE(m_shop->exitCode, 0);
}

void GenDemoTest::fillsTheSmallShop_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("customers") << "select count(*) from custominfo" << 50 << 50;
    QTest::newRow("customers with mnemonic codes")
        << "select count(*) from custominfo where length(zjm)>0" << 50 << 50;
    QTest::newRow("default business rows")
        << "select count(*) from ywkd where kh='系统默认'" << 300 << 300;
    QTest::newRow("default materials")
        << "select count(*) from pmj where kh='系统默认'" << 40 << 40;
    // 51 owners hold a price list: the 50 customers and 系统默认. That makes 300 * 51 = 15300 rows
    // here and 40 * 51 = 2040 in the next row.
    QTest::newRow("every customer's price copy")
        << "select count(*) from ywkd" << 300 * 51 << 300 * 51;
    QTest::newRow("material copies") << "select count(*) from pmj" << 40 * 51 << 40 * 51;
    // The join sets each customer's row beside the 系统默认 row with the same ywlx, ywlb and yw and
    // counts those whose tsj differs. At least one must, and at most all 300 * 50 = 15000 copies
    // can.
    QTest::newRow("special prices")
        << "select count(*) from ywkd c join ywkd d on d.kh='系统默认' and c.ywlx=d.ywlx and "
           "c.ywlb=d.ywlb and c.yw=d.yw where c.kh<>'系统默认' and c.tsj<>d.tsj"
        << 1 << 300 * 50;
    QTest::newRow("orders") << "select count(*) from lsdj" << 2000 << 2000;
    // Three lines for each of 2000 orders would be 6000; the range leaves 1000 either way for
    // chance.
    QTest::newRow("lines, three an order on average")
        << "select count(*) from djmx" << 5000 << 7000;
    // Together with the next row this makes sure both kinds of line occur, so the price test
    // further down, which expects zero mismatches, has lines to look at.
    QTest::newRow("item lines") << "select count(*) from djmx where length(ywlb)>0" << 1 << 7000;
    QTest::newRow("square-metre lines")
        << "select count(*) from djmx where length(ywlx)>0" << 1 << 7000;
    QTest::newRow("deposit movements") << "select count(*) from yck" << 395 << 410;
    // The square brackets are plain characters in LIKE and the percent sign between them stands
    // for any text, so 订单[7]支付 matches.
    QTest::newRow("orders paid from the deposit")
        << "select count(*) from yck where lx like '订单[%]支付'" << 1 << 400;
    QTest::newRow("write-offs") << "select count(*) from hxjl" << 20 << 40;
    // With xs 80, je 100 and yh 5 the result is 80 - 95 = -15, which counts. The bound of -0.001
    // instead of 0 keeps rounding noise in settled orders from counting.
    QTest::newRow("orders still owing")
        << "select count(*) from lsdj where cast(xs as real)-(cast(je as real)-cast(yh as real))"
           " < -0.001"
        << 1 << 2000;
    QTest::newRow("operators") << "select count(*) from czqx" << 5 << 5;
}

void GenDemoTest::fillsTheSmallShop() {
    QFETCH(QString, sql);
    QFETCH(int, low);
    QFETCH(int, high);
    const int n = m_shop->count(sql);
    QVERIFY2(n >= low && n <= high, qPrintable(QString::number(n)));
}

void GenDemoTest::depositBalancesRunConsistently() {
    // Sorting by kh, then bh puts one customer's rows together and in sequence, which the running
    // sum below relies on.
    QSqlQuery q = m_shop->db.exec("select kh, je, ye from yck order by kh, bh");
    QString customer;
    double balance = 0.0;
    while (q.next()) {
        // A new customer starts again from zero; the sum must not carry over from the one before.
        if (q.value(0).toString() != customer) {
            customer = q.value(0).toString();
            balance = 0.0;
        }
        balance += leadingDouble(q.value(1).toString());
        // Compared as text, so the stored ye must also be written the way TextNumber::money writes
        // it.
        QCOMPARE(q.value(2).toString(), TextNumber::money(balance));
        // Half a cent of slack: a balance used up exactly may come out of the floating-point sum
        // slightly below zero.
        QVERIFY(balance > -0.005);
    }
}

void GenDemoTest::orderTotalsMatchTheirLines() {
    QSqlQuery q =
        m_shop->db.exec("select l.dh, l.je, l.sj, sum(cast(d.xj as real)), count(d.dh) from lsdj l "
                        "join djmx d on d.dh=l.dh group by l.dh, l.je, l.sj");
    int orders = 0;
    while (q.next()) {
        ++orders;
        // The sum is rounded to cents first, as adding doubles leaves a tail: 0.1 + 0.2 gives
        // 0.30000000000000004, which times 100, rounded and divided by 100 is 0.3 again.
        QCOMPARE(leadingDouble(q.value(1).toString()),
                 std::round(q.value(3).toDouble() * 100) / 100);
        // The number is the time the order was started.
        QCOMPARE(q.value(0).toString(),
                 readDateTime(q.value(2)).toString(QStringLiteral("yyyyMMddHHmmss")));
    }
    // The join drops orders without lines, so reaching 2000 proves that every order has at least
    // one.
    QCOMPARE(orders, 2000);
}

void GenDemoTest::linesArePricedFromTheCustomersOwnList() {
    // Counts lines for which no price row fits, so zero is the pass. A guest has no list of its
    // own and is looked up under 系统默认; other customers must match their own copy, not the default
    // one.
    const QString unpriced =
        "select count(*) from djmx d join lsdj l on l.dh=d.dh where length(d.ywlb)>0 and not "
        "exists (select 1 from ywkd p where p.kh=(case when l.khmc='guest' then '系统默认' "
        "else l.khmc end) and p.ywlb=d.ywlb and p.yw=d.ywmc and p.tsj=d.dj)";
    QCOMPARE(m_shop->count(unpriced), 0);
    const QString unpricedArea =
        "select count(*) from djmx d join lsdj l on l.dh=d.dh where length(d.ywlx)>0 and not "
        "exists (select 1 from pmj p where p.kh=(case when l.khmc='guest' then '系统默认' "
        "else l.khmc end) and p.jglx=d.ywlx and p.tsj=d.dj)";
    QCOMPARE(m_shop->count(unpricedArea), 0);
}

void GenDemoTest::writeOffsSettleTheirOrders() {
    // Walk-in customers pay on the spot; only customers on record owe.
    QCOMPARE(m_shop->count("select count(*) from lsdj where khmc='guest' and cast(xs as real) < "
                           "cast(je as real)-cast(yh as real) - 0.001"),
             0);
    // Every row of hxjl must belong to a customer in custominfo and carry a je above zero.
    QCOMPARE(m_shop->count("select count(*) from hxjl h where not exists (select 1 from custominfo "
                           "c where c.kh=h.kh) or cast(je as real) <= 0"),
             0);
}

void GenDemoTest::theSeedDecidesTheShop() {
    Shop same("1");
    Shop other("2");
    // Exit codes come first, because two failed runs could leave equally empty shops whose
    // fingerprints match.
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(other.exitCode, 0);
    const QByteArray first = m_shop->fingerprint();
    QCOMPARE(same.fingerprint(), first);
    QVERIFY(other.fingerprint() != first);
}

void GenDemoTest::refusesAFolderWithData() {
    // Runs on the shared shop itself; the two counts after it show that the refusal came before
    // anything was added.
    QCOMPARE(generate(m_shop->folder, "1"), 1);
    QCOMPARE(m_shop->count("select count(*) from lsdj"), 2000);
    QCOMPARE(m_shop->count("select count(*) from custominfo"), 50);
}

void GenDemoTest::everyOperatorHasItsOwnSalt() {
    QSqlQuery q = m_shop->db.exec("select psw from czqx where logo<>'管理员'");
    QSet<QString> hashes;
    while (q.next()) {
        QVERIFY(PasswordHash::verify(q.value(0).toString(), "123"));
        hashes.insert(q.value(0).toString());
    }
    // All four operators besides 管理员 have the password 123, so a shared salt would give equal
    // hashes and the set would hold fewer than 4.
    QCOMPARE(hashes.size(), 4);
}

void GenDemoTest::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown size") << QStringList{"--size", "huge"};
    QTest::newRow("seed not a number") << QStringList{"--seed", "x"};
    QTest::newRow("size without value") << QStringList{"--size"};
    QTest::newRow("stray argument") << QStringList{"extra"};
}

void GenDemoTest::wrongUsage() {
    QFETCH(QStringList, arguments);
    TempDataFolder folder;
    // The row's arguments go last, which "size without value" needs: nothing may follow --size
    // that could be taken for its value.
    QCOMPARE(runTool(QStringList{"gen-demo", "--data-dir", folder.files().folder()} + arguments),
             2);
    QVERIFY(!QFile::exists(folder.files().databasePath()));
}

QTEST_GUILESS_MAIN(GenDemoTest)
#include "tst_gendemo.moc"

// Several counters of one shop at the same moment, each a process of its
// own on one server database: nothing they do may be lost, doubled or left
// half-written.

#include "TestData.h"

#include "store/Database.h"
#include "store/TextNumber.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

qint64 cents(const QString& text) {
    return std::llround(TextNumber::leadingDouble(text) * 100);
}

int tallied(const QString& report, const QString& name) {
    const QRegularExpression figure(name + QStringLiteral("=(\\d+)"));
    return figure.match(report).captured(1).toInt();
}

} // namespace

class CountersTest : public QObject {
    Q_OBJECT
private slots:
    void countersAtTheSameMoment();
};

void CountersTest::countersAtTheSameMoment() {
    constexpr int kCounters = 4;
    constexpr int kOrders = 200;
    const TempDataFolder shop;
    QVERIFY2(!shop.databaseUrl().isEmpty(), "runs against a server database");

    // All counters start at once on the empty database: one of them creates it.
    std::vector<std::unique_ptr<QProcess>> counters;
    for (int c = 0; c < kCounters; ++c) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(COUNTER_WORKER),
                       {shop.databaseUrl(), QString::number(c), QString::number(kOrders),
                        QString::number(1000 + c)});
        counters.push_back(std::move(process));
    }
    QMap<QString, int> totals;
    for (auto& process : counters) {
        QVERIFY(process->waitForFinished(600'000));
        const QString report = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        QVERIFY2(process->exitCode() == 0,
                 qPrintable(QString::fromUtf8(process->readAllStandardError())));
        qInfo().noquote() << "counter:" << report;
        for (const char* name :
             {"orders", "fromDeposit", "payIns", "writeOffs", "refused", "renumbered", "retries"})
            totals[QLatin1String(name)] += tallied(report, QLatin1String(name));
    }
    QCOMPARE(totals.value("orders"), kCounters * kOrders);

    Database db;
    DataStore::open(db, shop.files());

    // Every order once, with all its lines adding up to its total.
    QCOMPARE(db.scalar("select count(*) from lsdj").toInt(), kCounters * kOrders);
    QCOMPARE(db.scalar("select count(distinct dh) from lsdj").toInt(), kCounters * kOrders);
    QCOMPARE(db.scalar("select count(distinct bz) from lsdj").toInt(), kCounters * kOrders);
    QHash<QString, qint64> linesTotal;
    {
        Rows lines = db.rows("select dh, xj from djmx");
        while (lines.next())
            linesTotal[lines.text(0)] += cents(lines.text(1));
    }
    Rows orders = db.rows("select dh, je, bz, (select count(*) from djmx d where d.dh = l.dh) "
                          "from lsdj l");
    const QRegularExpression lineCount(QStringLiteral("lines=(\\d+)"));
    while (orders.next()) {
        QCOMPARE(orders.integer(3), lineCount.match(orders.text(2)).captured(1).toLongLong());
        QCOMPARE(linesTotal.value(orders.text(0)), cents(orders.text(1)));
    }

    // Each customer's deposit movements form one chain: every balance is the
    // one before plus the movement, and none went below zero.
    int movements = 0;
    Rows chain = db.rows("select kh, je, ye from yck order by kh, bh");
    QString customer;
    qint64 running = 0;
    while (chain.next()) {
        if (chain.text(0) != customer) {
            customer = chain.text(0);
            running = 0;
        }
        running += cents(chain.text(1));
        QCOMPARE(cents(chain.text(2)), running);
        QVERIFY2(running >= 0, qPrintable(customer));
        ++movements;
    }
    QCOMPARE(movements, totals.value("payIns") + totals.value("fromDeposit") +
                            db.scalar("select count(*) from yck where lx='欠款核销'").toInt());

    // The debts are what the orders left owing less what was written off.
    const QRegularExpression paid(QStringLiteral("cash=([0-9.]+)"));
    QHash<QString, qint64> owedAtSale, owedNow, writtenOff;
    Rows owed = db.rows("select khmc, je, yh, xs, bz from lsdj");
    while (owed.next()) {
        const qint64 due = cents(owed.text(1)) - cents(owed.text(2));
        owedAtSale[owed.text(0)] += due - cents(paid.match(owed.text(4)).captured(1));
        owedNow[owed.text(0)] += due - cents(owed.text(3));
        QVERIFY(cents(owed.text(3)) <= due); // never written off past the order
    }
    Rows records = db.rows("select kh, sje from hxjl");
    while (records.next())
        writtenOff[records.text(0)] += cents(records.text(1));
    QCOMPARE(db.scalar("select count(*) from hxjl").toInt(), totals.value("writeOffs"));
    for (auto it = owedAtSale.cbegin(); it != owedAtSale.cend(); ++it)
        QCOMPARE(owedNow.value(it.key()), it.value() - writtenOff.value(it.key()));

    qInfo().noquote() << QStringLiteral("orders %1, deposit movements %2, write-offs %3, "
                                        "refused %4, renumbered %5, retries %6")
                             .arg(totals.value("orders"))
                             .arg(movements)
                             .arg(totals.value("writeOffs"))
                             .arg(totals.value("refused"))
                             .arg(totals.value("renumbered"))
                             .arg(totals.value("retries"));
}

QTEST_GUILESS_MAIN(CountersTest)
#include "tst_counters.moc"

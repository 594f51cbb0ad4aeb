/*
 * Tests deposits and debt write-offs directly on the database, without any dialog. Each test
 * builds a fresh database, and most fill it with storeDebts() or DepositLedger::record() before
 * they act. A write-off takes a request for chosen orders, spreads the amount over their cash
 * column in lsdj, adds a record to hxjl and, when paid from the deposit, a movement to yck. The
 * tests read those tables back with plain SQL, so that they check what was stored and not only
 * what the classes return.
 */
#include "customers/Accounts.h"
#include "customers/DebtWriteOff.h"
#include "customers/DepositLedger.h"
#include "order/OrderRepository.h"
#include "store/TextNumber.h"
#include "TestData.h"

#include <QSqlQuery>
#include <QtTest>

#include <cmath>

namespace {

const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 0, 0));

// Three orders owing 10, 20 and 30, oldest first.
void storeDebts(Database& db) {
    // With discount and cash at 0 each order owes its full total. The counter is raised before
    // use, so the orders get the numbers 1 to 3 and the times nine, eight and seven days before
    // kNow, which makes number order the same as age order.
    OrderRepository orders(db);
    int n = 0;
    for (const char* owed : {"10", "20", "30"}) {
        StoredOrder o;
        o.number = QString::number(++n);
        o.customer = "张三";
        o.total = QString::fromLatin1(owed);
        o.discount = "0";
        o.cash = "0";
        o.time = kNow.addDays(-10 + n);
        orders.store(o, {}, std::nullopt);
    }
}

// Returns the paid cash as stored text, so an untouched "0" can be told from a written "0.00".
QStringList cashOfOrders(Database& db) {
    QStringList list;
    QSqlQuery q = db.exec("select xs from lsdj order by 编号");
    while (q.next())
        list.append(q.value(0).toString());
    return list;
}

QStringList column(Database& db, const QString& sql) {
    QStringList list;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        list.append(q.value(0).toString());
    return list;
}

int count(Database& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

// Customer, handler, remark and time are fixed here; the tests vary only the orders, the amount
// and the source of the money.
DebtWriteOff::Request request(QSet<QString> numbers, const QString& amount, bool fromDeposit) {
    DebtWriteOff::Request r;
    r.customer = "张三";
    r.orderNumbers = std::move(numbers);
    r.amount = amount;
    r.fromDeposit = fromDeposit;
    r.handler = "小李";
    r.remark = "月结";
    r.time = kNow;
    return r;
}

} // namespace

class AccountsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payInAndRefund();
    void pastDateKeepsEntryOrder();
    // Qt Test calls the slot with the _data ending first and then runs its partner once for each
    // row.
    void writeOffSpreadsOldestFirst_data();
    void writeOffSpreadsOldestFirst();
    void writeOffRefusals_data();
    void writeOffRefusals();
    void writeOffFromDeposit();
    void failedWriteOffLeavesEverything();
    void clearHistoryKeepsOrders();
    void movementsAreWholeCents();
};

void AccountsTest::payInAndRefund() {
    FreshDatabase f;
    DepositLedger ledger(f.db);
    const auto first = ledger.record("张三", kNow, false, "100", "管理员", "首充");
    // The refund flag gives the sign. The amount keeps the typed digits, while the balance has two
    // decimals.
    QCOMPARE(first.amount, QString("+100"));
    QCOMPARE(first.balance, QString("100.00"));
    const auto refund = ledger.record("张三", kNow, true, "30.5", "小李", "");
    QCOMPARE(refund.amount, QString("-30.5"));
    // 100 - 30.5 = 69.50, and the next refund of 100 takes that to -30.50.
    QCOMPARE(refund.balance, QString("69.50"));
    const auto past = ledger.record("张三", kNow, true, "100", "小李", "");
    QCOMPARE(past.balance, QString("-30.50")); // a refund past the balance is stored
    QCOMPARE(ledger.shownBalance("张三"), QString("-30.50"));
    // A lone point counts as zero but is still stored, which is why the history below has four
    // entries.
    const auto point = ledger.record("张三", kNow, false, ".", "小李", "");
    QCOMPARE(point.balance, QString("-30.50"));
    QCOMPARE(ledger.history("张三").size(), 4);
    QCOMPARE(ledger.history("张三")[1].handler, QString("小李"));
    // A customer without movements shows a plain "0", not "0.00".
    QCOMPARE(ledger.shownBalance("李四"), QString("0"));
}

void AccountsTest::pastDateKeepsEntryOrder() {
    FreshDatabase f;
    DepositLedger ledger(f.db);
    ledger.record("张三", kNow, false, "50", "管理员", "");
    ledger.record("张三", kNow.addYears(-1), false, "20", "管理员", "");
    const auto history = ledger.history("张三");
    // The movement dated a year back stays second, because the history follows the order of entry
    // and not the date. Its balance builds on the entry before it: 50 + 20 = 70.
    QCOMPARE(history[1].time, kNow.addYears(-1));
    QCOMPARE(history[1].balance, QString("70.00"));
    QCOMPARE(ledger.shownBalance("张三"), QString("70.00"));
}

void AccountsTest::writeOffSpreadsOldestFirst_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("cash");
    QTest::addColumn<QString>("owedBefore");
    QTest::addColumn<QString>("debtAfter");
    // 25 pays the first order's 10 in full, the remaining 15 go to the second, and the third keeps
    // its "0". The debt afterwards is 60 - 25 = 35, shown as negative.
    QTest::newRow("all three, 25")
        << QStringList{"1", "2", "3"} << "25" << QStringList{"10.00", "15.00", "0"} << "60.00"
        << "-35.00";
    // owedBefore covers just the selected orders, here 30, but debtAfter covers the customer's
    // whole debt: 60 - 25 = 35.
    QTest::newRow("only the third, 25")
        << QStringList{"3"} << "25" << QStringList{"0", "0", "25.00"} << "30.00"
        << "-35.00";
    QTest::newRow("the whole selected debt")
        << QStringList{"1", "3"} << "40" << QStringList{"10.00", "0", "30.00"} << "40.00"
        << "-20.00";
}

void AccountsTest::writeOffSpreadsOldestFirst() {
    QFETCH(QStringList, selected);
    QFETCH(QString, amount);
    QFETCH(QStringList, cash);
    QFETCH(QString, owedBefore);
    QFETCH(QString, debtAfter);
    FreshDatabase f;
    storeDebts(f.db);
    DebtWriteOff writeOff(f.db);
    QCOMPARE(writeOff.unpaidOrders("张三").size(), 3);
    const auto result =
        writeOff.writeOff(request(QSet<QString>(selected.begin(), selected.end()), amount, false));
    QCOMPARE(cashOfOrders(f.db), cash);
    QCOMPARE(result.owedBefore, owedBefore);
    QCOMPARE(Accounts::totalDebtText(f.db, "张三"), debtAfter);
    const QList<WriteOffRecord> history = writeOff.history("张三");
    QCOMPARE(history.size(), 1);
    QCOMPARE(history[0].owed, owedBefore);
    // The record keeps the amount as typed, "25" and not "25.00".
    QCOMPARE(history[0].amount, amount);
    QCOMPARE(history[0].handler, QString("小李"));
    QCOMPARE(count(f.db, "select count(*) from yck"), 0); // cash: no deposit movement
}

void AccountsTest::writeOffRefusals_data() {
    QTest::addColumn<double>("deposit"); // < 0: no movement at all
    QTest::addColumn<bool>("fromDeposit");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("kind");
    QTest::newRow("amount above the selected debt")
        << -1.0 << false << "100" << int(WriteOffError::AmountAboveDebt);
    // 50 would cover the 40 to be paid, but the rule compares the deposit with the selected debt
    // of 60.
    QTest::newRow("deposit must cover the whole debt")
        << 50.0 << true << "40" << int(WriteOffError::InsufficientDeposit);
    QTest::newRow("no deposit movement")
        << -1.0 << true << "10" << int(WriteOffError::InsufficientDeposit);
}

void AccountsTest::writeOffRefusals() {
    QFETCH(double, deposit);
    QFETCH(bool, fromDeposit);
    QFETCH(QString, amount);
    QFETCH(int, kind);
    FreshDatabase f;
    storeDebts(f.db);
    if (deposit >= 0)
        DepositLedger(f.db).record("张三", kNow, false, QString::number(deposit), "管理员", "");
    // Counted after the optional pay-in, so the check at the end finds just what the refused
    // write-off would have added.
    const int movements = count(f.db, "select count(*) from yck");
    try {
        DebtWriteOff(f.db).writeOff(request({"1", "2", "3"}, amount, fromDeposit));
        // Reached only when no exception came; without it a write-off that wrongly succeeds would
        // go unnoticed here.
        QFAIL("refusal expected");
    } catch (const WriteOffError& e) {
        QCOMPARE(int(e.kind()), kind);
    }
    QCOMPARE(cashOfOrders(f.db), QStringList({"0", "0", "0"}));
    QCOMPARE(count(f.db, "select count(*) from hxjl"), 0);
    QCOMPARE(count(f.db, "select count(*) from yck"), movements);
}

void AccountsTest::writeOffFromDeposit() {
    FreshDatabase f;
    storeDebts(f.db);
    DepositLedger(f.db).record("张三", kNow, false, "100", "管理员", "");
    const auto result = DebtWriteOff(f.db).writeOff(request({"1", "2", "3"}, "60", true));
    // newBalance is optional and is set here because the deposit pays: 100 - 60 = 40.
    QCOMPARE(result.newBalance.value(), QString("40.00"));
    // The highest bh is the newest movement, so the first row is the write-off and not the pay-in.
    QSqlQuery q = f.db.exec("select lx, je, ye, jsr from yck order by bh desc");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("欠款核销"));
    QCOMPARE(q.value(1).toString(), QString("-60"));
    QCOMPARE(q.value(2).toString(), QString("40.00"));
    QCOMPARE(q.value(3).toString(), QString("小李")); // the handler box, not a fixed name
    QCOMPARE(Accounts::totalDebtText(f.db, "张三"), QString("0.00"));
    // Orders paid in full drop out of the unpaid list.
    QVERIFY(DebtWriteOff(f.db).unpaidOrders("张三").isEmpty());
}

void AccountsTest::failedWriteOffLeavesEverything() {
    FreshDatabase f;
    storeDebts(f.db);
    DepositLedger(f.db).record("张三", kNow, false, "100", "管理员", "");
    // The trigger makes the insert into hxjl fail, so the whole write-off must be undone,
    // including the cash of the orders and the deposit movement. The one movement counted below is
    // the pay-in.
    installFailingTrigger(f.db, "no_history", "insert", "hxjl", "", "disk full");
    QVERIFY_THROWS_EXCEPTION(DbError, DebtWriteOff(f.db).writeOff(request({"1", "2"}, "30", true)));
    QCOMPARE(cashOfOrders(f.db), QStringList({"0", "0", "0"}));
    QCOMPARE(count(f.db, "select count(*) from yck"), 1);
    QCOMPARE(DepositLedger(f.db).shownBalance("张三"), QString("100.00"));
}

void AccountsTest::clearHistoryKeepsOrders() {
    FreshDatabase f;
    storeDebts(f.db);
    DebtWriteOff writeOff(f.db);
    writeOff.writeOff(request({"1"}, "5", false));
    writeOff.clearHistory("张三");
    QVERIFY(writeOff.history("张三").isEmpty());
    // Clearing deletes the records but does not take back the payment they describe.
    QCOMPARE(cashOfOrders(f.db), QStringList({"5.00", "0", "0"}));
}

void AccountsTest::movementsAreWholeCents() {
    FreshDatabase f;
    storeDebts(f.db);
    DepositLedger ledger(f.db);
    // A half-cent moves the balance by the cent it is stored as.
    QCOMPARE(ledger.record("张三", kNow, false, "0.005", "管理员", "").amount, QString("+0.01"));
    QCOMPARE(ledger.shownBalance("张三"), QString("0.01"));
    const QStringList typed = {"100", "0.004", "33.333", "12.5", "0.1", "0.2", "7.995"};
    // Indexes 1 and 4 are refunds, the others pay-ins. This must come before the write-off from
    // the deposit: the balance of 0.01 so far would not cover the first order's debt of 10, and
    // the write-off would be refused.
    for (int i = 0; i < typed.size(); ++i)
        ledger.record("张三", kNow, i % 3 == 1, typed[i], "管理员", "");
    DebtWriteOff(f.db).writeOff(request({"1"}, "0.005", true));
    DebtWriteOff(f.db).writeOff(request({"2"}, "1.234", false));

    // Every stored movement is whole cents, and the balance is their sum.
    long long sum = 0;
    QSqlQuery q = f.db.exec("select je from yck where kh='张三' order by bh");
    while (q.next()) {
        const double amount = q.value(0).toString().toDouble();
        QCOMPARE(std::llround(amount * 100) / 100.0, amount);
        // Adding whole cents as integers keeps the rounding errors of double addition out of the
        // expected balance. The movement made by the write-off is part of the sum.
        sum += std::llround(amount * 100);
    }
    QCOMPARE(ledger.shownBalance("张三"), TextNumber::money(double(sum) / 100));
    // The orders moved by the same cents as the records say.
    QCOMPARE(cashOfOrders(f.db), QStringList({"0.01", "1.23", "0"}));
    QCOMPARE(column(f.db, "select sje from hxjl order by bh"), QStringList({"0.01", "1.23"}));
}

QTEST_GUILESS_MAIN(AccountsTest)
#include "tst_accounts.moc"

/*
 * Builds half a year of one customer's deposits, orders and write-offs with fixed dates, reads it
 * back through ReadStatement and compares the result with hand-worked figures. The same totals are
 * also taken from the deposit ledger, the order history and the debt queries, so a change in one
 * calculation that the others do not follow shows up here. Debts are negative amounts throughout.
 * The last two tests carry the statement on to a PDF and through CStatementDlg, whose clock,
 * printer and file name are supplied by the test.
 */
#include "ScreenFixtures.h"

#include "customers/Accounts.h"
#include "customers/CustomerRepository.h"
#include "customers/DebtQueries.h"
#include "customers/DebtWriteOff.h"
#include "customers/DepositLedger.h"
#include "customers/Statement.h"
#include "customers/StatementPrint.h"
#include "order/OrderRepository.h"
#include "reports/CStatementDlg.h"
#include "reports/OrderHistory.h"
#include "reports/PeriodChooser.h"
#include "store/TextNumber.h"
#include "ui/CGridCtrl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QtTest>

using TextNumber::money;

namespace {

// A fixed day keeps the ages of the debts and the dialog's opening month independent of the day
// the tests run.
const QDate kToday(2025, 6, 30);
const QString kCustomer = QStringLiteral("甲影楼");

QDateTime at(int month, int day, int hour = 10) {
    return QDateTime(QDate(2025, month, day), QTime(hour, 0, 0));
}

// With fromDeposit the withdrawal equals the order's cash, so the order is paid from the deposit
// in full or not at all.
void storeOrder(Database& db, const QString& number, const QDateTime& time, const char* total,
                const char* discount, const char* cash, bool fromDeposit = false) {
    StoredOrder o;
    o.number = number;
    o.customer = kCustomer;
    o.time = time;
    o.total = QString::fromLatin1(total);
    o.discount = QString::fromLatin1(discount);
    o.cash = QString::fromLatin1(cash);
    std::optional<DepositPayment> payment;
    if (fromDeposit)
        payment = DepositPayment{o.cash, QStringLiteral("小李")};
    OrderRepository(db).store(o, {}, payment);
}

// Half a year of one customer: deposits in and out, orders paid in cash,
// from the deposit and on credit, and write-offs in cash and from the
// deposit. Another customer's entries must never show.
void storeHalfYear(Database& db) {
    CustomerRepository(db).add(Customer{kCustomer, "123", {}, {}, {}, {}, {}});
    DepositLedger ledger(db);
    ledger.record(kCustomer, at(1, 2), false, "500", "小李", "开户");
    storeOrder(db, "A", at(1, 5), "100", "0", "120");       // 20 back as change
    storeOrder(db, "B", at(1, 20), "200.50", "0.50", "50"); // owes 150
    storeOrder(db, "C", at(2, 10), "80", "0", "80", true);  // from the deposit
    storeOrder(db, "D", at(3, 15), "300", "0", "0");        // owes 300
    ledger.record(kCustomer, at(4, 1), true, "20", "小李", "退还");
    // One request serves both write-offs: customer and handler carry over to the second, while
    // numbers, amount, source and time are replaced. fromDeposit stays false for the first.
    DebtWriteOff::Request r;
    r.customer = kCustomer;
    r.orderNumbers = {"B"};
    r.amount = "100";
    r.handler = "小李";
    r.time = at(4, 10);
    DebtWriteOff(db).writeOff(r); // B now owes 50
    r.orderNumbers = {"D"};
    r.amount = "120.25";
    r.fromDeposit = true;
    r.time = at(5, 10);
    DebtWriteOff(db).writeOff(r);                      // D now owes 179.75
    storeOrder(db, "E", at(5, 31), "45.10", "0", "0"); // owes 45.10, 30 days old
    storeOrder(db, "F", at(6, 20), "10", "0", "5");    // owes 5
    storeOrder(db, "G", at(7, 2), "99", "0", "0");     // after the statement day

    StoredOrder other;
    other.number = "X";
    other.customer = "乙";
    other.time = at(3, 1);
    other.total = "70";
    other.discount = "0";
    other.cash = "0";
    OrderRepository(db).store(other, {}, std::nullopt);
    ledger.record("乙", at(3, 1), false, "40", "小李", {});
}

// Joins kind and reference so that one list comparison checks the entries and their order. A line
// without a reference keeps its colon, as in 欠款核销: below.
QStringList whatOf(const Statement& s) {
    QStringList list;
    for (const StatementLine& line : s.lines)
        list.append(line.what + u':' + line.reference);
    return list;
}

} // namespace

class StatementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeAccountAgreesWithTheOtherScreens();
    void aPeriodStartsWhereTheOneBeforeEnded_data();
    void aPeriodStartsWhereTheOneBeforeEnded();
    void debtIsAgedByTheOrdersDay();
    void aResavedOrderCountsWhatItTookInTheEnd();
    void printsEveryLineOnA4();
    void screenShowsPrintsAndSavesThePeriod();
};

void StatementTest::wholeAccountAgreesWithTheOtherScreens() {
    FreshDatabase f;
    storeHalfYear(f.db);
    // No first day means the account from its beginning, which is why both opening balances are
    // zero.
    const Statement s = ReadStatement(f.db, kCustomer, std::nullopt, kToday, kToday);

    // An order paid from the deposit makes two lines, the order and the withdrawal, and so does a
    // write-off from the deposit. The cash write-off of April makes one.
    QCOMPARE(whatOf(s), QStringList({"充值:开户", "订单:A", "订单:B", "订单:C", "预存款支付:C",
                                     "订单:D", "退还:退还",
                                     "欠款核销:", "预存款核销:", "欠款核销:", "订单:E", "订单:F"}));
    // Exact comparison of doubles is fine for values without fractions; amounts with cents go
    // through money() and are compared as text.
    QCOMPARE(s.openingDeposit, 0.0);
    QCOMPARE(s.openingDebt, 0.0);
    // The closing figures are the ones every other screen shows.
    QCOMPARE(money(s.closingDeposit), DepositLedger(f.db).shownBalance(kCustomer));
    QCOMPARE(money(s.closingDeposit), QString("279.75")); // 500 − 80 − 20 − 120.25
    // G lies after the statement's day; without it the debt is the customer's.
    QCOMPARE(money(s.closingDebt), money(Accounts::totalDebt(f.db, kCustomer) + 99));
    QCOMPARE(money(s.closingDebt), QString("-279.85")); // 50 + 179.75 + 45.10 + 5
    QCOMPARE(money(s.debtByAge.total()), money(s.closingDebt));

    // The orders as the history lists them for the same days and name.
    HistoryFilter filter;
    // The history needs a definite range, so it starts on 1 January, ahead of the first entry.
    filter.range = DateRange{QDate(2025, 1, 1), kToday};
    filter.customerPart = kCustomer;
    const HistoryList history = QueryOrderHistory(f.db, filter);
    QCOMPARE(s.orders, int(history.size()));
    QCOMPARE(TextNumber::cents(s.amount), history.amountCents());
    QCOMPARE(TextNumber::cents(s.owed), history.owedCents());
    // The debt statistics count the same orders alike.
    QCOMPARE(money(DebtQueries(f.db).debtsByCustomer(filter.range->bounds(f.db)).value(kCustomer)),
             money(s.owed));

    // Each line carries the balances after it.
    const StatementLine& payment = s.lines.at(4);
    // A withdrawal is a negative movement: 500 less 80 leaves the 420.00 that the same line shows.
    QCOMPARE(payment.moved, -80.0);
    QCOMPARE(money(payment.depositBalance), QString("420.00"));
    const StatementLine& b = s.lines.at(2);
    QCOMPARE(money(b.paid), QString("150.00")); // 50 at the counter, 100 written off
    QCOMPARE(money(b.owed), QString("-50.00"));
    // Change given back is not a payment: what the orders were due is what
    // was paid plus what they still owe.
    QCOMPARE(money(s.lines.at(1).paid), QString("100.00"));
    // owed is negative, so subtracting it adds the debt. Totals of 735.60 less 0.50 discount make
    // 735.10, which equals 455.25 paid plus 279.85 still owed.
    QCOMPARE(money(s.amount - s.discount), money(s.paid - s.owed));
    QCOMPARE(money(s.lines.last().debt), money(s.closingDebt));
    // 100 in cash and 120.25 from the deposit.
    QCOMPARE(money(s.writtenOff), QString("220.25"));
}

// Orders count with what they owe after later write-offs, not with what they owed on the day. So
// the spring period opens at -50.00 for B, although its 100 was written off only in April, and
// closes at -229.75, with D already reduced by the write-off of May. The deposit, by contrast,
// follows the dates of its movements.
void StatementTest::aPeriodStartsWhereTheOneBeforeEnded_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("openingDeposit");
    QTest::addColumn<QString>("openingDebt");
    QTest::addColumn<QString>("closingDeposit");
    QTest::addColumn<QString>("closingDebt");
    QTest::newRow("spring") << QDate(2025, 3, 1) << QDate(2025, 4, 30)
                            << QStringList{"订单:D", "退还:退还", "欠款核销:"} << "420.00"
                            << "-50.00"
                            << "400.00"
                            << "-229.75";
    // The deposit falls by 120.25 while the debt stays put, because the write-off is already
    // counted in order D.
    QTest::newRow("one day of a write-off from the deposit")
        << QDate(2025, 5, 10) << QDate(2025, 5, 10) << QStringList{"预存款核销:", "欠款核销:"}
        << "400.00"
        << "-229.75"
        << "279.75"
        << "-229.75";
    // The days between order C on 10 February and order D on 15 March; opening and closing
    // balances must then agree.
    QTest::newRow("days without entries")
        << QDate(2025, 2, 11) << QDate(2025, 3, 14) << QStringList{} << "420.00"
        << "-50.00"
        << "420.00"
        << "-50.00";
}

void StatementTest::aPeriodStartsWhereTheOneBeforeEnded() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    FreshDatabase f;
    storeHalfYear(f.db);
    const Statement s = ReadStatement(f.db, kCustomer, from, to, kToday);
    QFETCH(QStringList, lines);
    QFETCH(QString, openingDeposit);
    QFETCH(QString, openingDebt);
    QFETCH(QString, closingDeposit);
    QFETCH(QString, closingDebt);
    QCOMPARE(whatOf(s), lines);
    QCOMPARE(money(s.openingDeposit), openingDeposit);
    QCOMPARE(money(s.openingDebt), openingDebt);
    QCOMPARE(money(s.closingDeposit), closingDeposit);
    QCOMPARE(money(s.closingDebt), closingDebt);
    // Within a period the debt changes by what its own orders owe; for spring that is D's -179.75.
    // Write-off lines must not be counted again.
    QCOMPARE(money(s.closingDebt - s.openingDebt), money(s.owed));
    QCOMPARE(s.asOf, to);
}

void StatementTest::debtIsAgedByTheOrdersDay() {
    FreshDatabase f;
    storeHalfYear(f.db);
    // On 30 June: E is 30 days old, F 10; B (20 Jan) and D (15 Mar) over 90.
    const Statement s = ReadStatement(f.db, kCustomer, std::nullopt, kToday, kToday);
    // The first band holds E and F, 45.10 and 5; the last holds B and D, 50 and 179.75. The two
    // bands between are empty but still present.
    const QStringList expected{"-50.10", "0.00", "0.00", "-229.75"};
    QStringList bands;
    for (double owed : s.debtByAge.owed)
        bands.append(money(owed));
    QCOMPARE(bands, expected);
    // The statistics' query gives the same bands for the same orders.
    const DebtByAge ages = DebtQueries(f.db).debtByAge(
        kToday, kCustomer, DateRange{QDate(2000, 1, 1), kToday}.bounds(f.db));
    QStringList queried;
    for (double owed : ages.owed)
        queried.append(money(owed));
    QCOMPARE(queried, expected);

    // A day later E turns 31: it moves to the next band in both.
    const QDate nextDay = kToday.addDays(1);
    // Only the closing day moves; the last argument stays at 30 June. The ages therefore have to
    // be counted from the closing day.
    const Statement later = ReadStatement(f.db, kCustomer, std::nullopt, nextDay, kToday);
    QCOMPARE(money(later.debtByAge.owed[1]), QString("-45.10"));
    QCOMPARE(
        money(DebtQueries(f.db)
                  .debtByAge(nextDay, kCustomer, DateRange{QDate(2000, 1, 1), nextDay}.bounds(f.db))
                  .owed[1]),
        QString("-45.10"));
}

// The withdrawal of 80 keeps its place on 10 February, while the order takes the new time of 11
// February and so comes after it. The 20 returned is a movement of its own.
void StatementTest::aResavedOrderCountsWhatItTookInTheEnd() {
    FreshDatabase f;
    DepositLedger(f.db).record(kCustomer, at(1, 2), false, "500", "小李", "开户");
    storeOrder(f.db, "C", at(2, 10), "80", "0", "80", true);
    // Saved again for 60 from the deposit: 20 goes back.
    OrderRepository orders(f.db);
    StoredOrder c = *orders.loadByNumber("C");
    c.total = c.cash = QStringLiteral("60");
    c.time = at(2, 11);
    // Passing the old number makes this a replacement of order C instead of a second order.
    orders.store(c, {}, DepositPayment{c.cash, QStringLiteral("小李")}, QStringLiteral("C"));

    const Statement s = ReadStatement(f.db, kCustomer, std::nullopt, kToday, kToday);
    QCOMPARE(whatOf(s), QStringList({"充值:开户", "预存款支付:C", "订单:C", "预存款退回:C"}));
    QCOMPARE(s.lines.at(3).moved, 20.0);
    QCOMPARE(money(s.paidIn), QString("500.00"));
    // The returned 20 lowers what was taken out, 80 less 20, and leaves the amount paid in at 500.
    QCOMPARE(money(s.takenOut), QString("-60.00"));
    QCOMPARE(money(s.closingDeposit), QString("440.00"));
    QCOMPARE(money(s.closingDeposit), DepositLedger(f.db).shownBalance(kCustomer));
}

void StatementTest::printsEveryLineOnA4() {
    FreshDatabase f;
    storeHalfYear(f.db);
    // Enough lines for more than one page.
    for (int i = 0; i < 120; ++i)
        DepositLedger(f.db).record(kCustomer, at(6, 1).addSecs(i * 60), false, "1", "小李", {});
    // Without a last day order G is included too, which makes the 13 lines counted below besides
    // the 120 deposits.
    const Statement s = ReadStatement(f.db, kCustomer, std::nullopt, std::nullopt, kToday);
    QTemporaryDir dir;
    const QString path = dir.filePath("statement.pdf");
    {
        // The writer lives in a block of its own because the PDF is finished when it is destroyed;
        // reading the file earlier would find it incomplete.
        QPdfWriter writer(path);
        writer.setResolution(300);
        QVERIFY(printStatementOn(writer, s));
        QCOMPARE(writer.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(writer.pageLayout().orientation(), QPageLayout::Portrait);
    }
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // 13 lines and 120 movements do not fit one page.
    QVERIFY(bytes.count("/Type /Page") - bytes.count("/Type /Pages") >= 2);
}

void StatementTest::screenShowsPrintsAndSavesThePeriod() {
    Shop shop;
    storeHalfYear(shop.db());
    // The clock has to be set before the dialog is built, since the dialog takes its opening month
    // from it.
    shop.clock.set(QDateTime(kToday, QTime(18, 0)));
    QString printed = shop.data.folder.filePath("printed.pdf");
    // Stands in for the printer dialog: it directs the output to a file and returns true, as if
    // the user had accepted.
    shop.context.printerChooser = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    CStatementDlg dialog(shop.context, kCustomer);
    // It opens on this month.
    QCOMPARE(dialog.statement().from, QDate(2025, 6, 1));
    QCOMPARE(dialog.statement().to, kToday);
    QCOMPARE(whatOf(dialog.statement()), QStringList({"订单:F"}));

    dialog.period()->combo()->setCurrentIndex(1);
    dialog.period()->from()->setDate(QDate(2025, 3, 1));
    dialog.period()->to()->setDate(QDate(2025, 4, 30));
    // Changing the dates is followed by this click before the lines are compared; the click is
    // what the later refusal answers to as well.
    DialogDriver::click(dialog, 1005);
    QCOMPARE(whatOf(dialog.statement()), QStringList({"订单:D", "退还:退还", "欠款核销:"}));
    // Three entries and the header row. Column 10 of the last entry holds the debt and column 9 of
    // the refund the deposit balance after it.
    QCOMPARE(dialog.grid()->rowCount(), 4);
    QCOMPARE(dialog.grid()->text(3, 10), QString("-229.75"));
    QCOMPARE(dialog.grid()->text(2, 9), QString("400.00"));

    // A period that ends before it starts is refused and the lines stay.
    dialog.period()->from()->setDate(QDate(2025, 5, 1));
    DialogDriver::click(dialog, 1005);
    QCOMPARE(shop.prompter.lastText(), QString("开始日期不能晚于结束日期！"));
    QCOMPARE(dialog.grid()->rowCount(), 4);

    // Printing and saving follow the refusal, so they also show that the dialog remains usable
    // after it.
    DialogDriver::click(dialog, 1006);
    QVERIFY(QFileInfo(printed).size() > 0);
    const QString saved = shop.data.folder.filePath("saved.pdf");
    shop.prompter.setNextFileName(saved);
    DialogDriver::click(dialog, 1007);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(4) == "%PDF");
    // A file that cannot be written is told, not taken for done.
    shop.prompter.setNextFileName(shop.data.folder.filePath("no/such/folder/x.pdf"));
    DialogDriver::click(dialog, 1007);
    QVERIFY(shop.prompter.lastText().startsWith("无法写入文件"));
}

// The dialog is a widget and needs a full QApplication, which this main function creates.
QTEST_MAIN(StatementTest)
#include "tst_statement.moc"

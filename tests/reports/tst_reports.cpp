/*
 * Tests order history, customer standings, sales statistics and the Excel export. Tests of stored
 * data fill a fresh database through the repositories, or by plain SQL where a value could not be
 * entered normally, then compare query results as the texts a screen shows. Export tests write a
 * workbook and read it back with readWorkbook, so they check what another program finds in the
 * file. Several tests put two paths side by side, such as a list read in pieces and at once, or
 * the screen's total and the sum of the exported cells, because these must agree to the cent.
 */
#include "customers/Accounts.h"
#include "customers/CustomerRepository.h"
#include "customers/DebtWriteOff.h"
#include "customers/DepositLedger.h"
#include "order/Order.h"
#include "order/OrderRepository.h"
#include "reports/OrderHistory.h"
#include "reports/Spreadsheet.h"
#include "reports/Statistics.h"
#include "TestData.h"
#include "WorkbookReader.h"

#include <QtTest>

#include <clocale>
#include <optional>

namespace {

const QDate kMay1(2025, 5, 1);

// The telephone depends on the exact name: 138 for 张三 and 139 for anybody else, including 张三丰.
// historyFilters uses this to tell two customers apart whose names share a beginning.
void storeOrder(Database& db, const QString& number, const QString& customer, const QDateTime& time,
                const QString& total, const QString& discount, const QString& cash,
                const QList<OrderLine>& lines = {}) {
    StoredOrder o;
    o.number = number;
    o.customer = customer;
    o.telephone = customer == "张三" ? QStringLiteral("138") : QStringLiteral("139");
    o.time = time;
    o.total = total;
    o.discount = discount;
    o.cash = cash;
    OrderRepository(db).store(o, lines, std::nullopt);
}

// Leaves material and area empty, so sales statistics count the line under items only.
OrderLine itemLine(const QString& category, const QString& name, const QString& quantity,
                   const QString& subtotal) {
    OrderLine l;
    l.at(OrderLine::Category) = category;
    l.at(OrderLine::Business) = name;
    l.at(OrderLine::Quantity) = quantity;
    l.at(OrderLine::Subtotal) = subtotal;
    return l;
}

// The counterpart of itemLine: with no category it counts under areas only. The quantity is fixed
// at 1.
OrderLine areaLine(const QString& material, const QString& area, const QString& subtotal) {
    OrderLine l;
    l.at(OrderLine::Material) = material;
    l.at(OrderLine::Area) = area;
    l.at(OrderLine::Quantity) = QStringLiteral("1");
    l.at(OrderLine::Subtotal) = subtotal;
    return l;
}

QDateTime at(const QDate& day, int h, int m, int s) {
    return QDateTime(day, QTime(h, m, s));
}

// One cell of each kind of column: the caption decides what a text becomes.
struct CellCase {
    const char* name;
    const char* caption;
    const char* text;
    const char* kind;   // as ReadCell::kind
    const char* value;  // a number's value, a text or a date-time as read back
    const char* format; // the number format
};

// A text becomes a number or a date-time only when its column expects one and nothing would be
// lost: "007", "-0.00" and "1e3" would read back differently, and a spreadsheet keeps just 15
// digits. The format follows the column and the text: money shows two decimals, an area four, a
// quantity as many as typed, so "2.5" gets 0.0 and "2" gets 0.
const CellCase kCellCases[] = {
    {"money keeps its cents", "小计", "12.30", "n", "12.3", "0.00"},
    {"unit price", "单价", "1.50", "n", "1.5", "0.00"},
    {"debt is negative", "欠款", "-40.00", "n", "-40", "0.00"},
    {"deposit balance", "预存款余额", "1020.00", "n", "1020", "0.00"},
    {"area has four decimals", "面积", "0.0968", "n", "0.0968", "0.0000"},
    {"sales area", "销售面积", "1.0968", "n", "1.0968", "0.0000"},
    {"whole quantity", "数量", "2", "n", "2", "0"},
    {"quantity as typed", "数量", "2.5", "n", "2.5", "0.0"},
    {"sales sum as the screen shows it", "销售金额", "15", "n", "15", "0"},
    {"size in cm", "长度", "25.4", "n", "25.4", "0.0"},
    {"row number", "序号", "3", "n", "3", "0"},
    {"figure with a unit stays text", "数量", "5张", "s", "5张", "General"},
    {"word stays text, not 0", "小计", "abc", "s", "abc", "General"},
    {"exponent stays text", "小计", "1e3", "s", "1e3", "General"},
    {"leading zero stays text", "小计", "007", "s", "007", "General"},
    {"minus zero stays text", "小计", "-0.00", "s", "-0.00", "General"},
    {"beyond 15 digits stays text", "小计", "1234567890123456", "s", "1234567890123456", "General"},
    {"empty figure stays empty", "小计", "", "", "", "General"},
    {"order number is text", "单号", "20250211093015", "s", "20250211093015", "General"},
    {"telephone keeps its leading 0", "联系电话", "013812345678", "s", "013812345678", "General"},
    {"digits in a name are text", "客户名称", "3", "s", "3", "General"},
    {"remark with a figure is text", "备注", "12.30", "s", "12.30", "General"},
    {"time", "时间", "2025/02/11 09:30:15", "d", "2025-02-11T09:30:15", "yyyy/mm/dd hh:mm:ss"},
    {"time before 1900 stays text", "时间", "1899/12/31 23:59:59", "s", "1899/12/31 23:59:59",
     "General"},
    {"no such day stays text", "时间", "2025/02/30 10:00:00", "s", "2025/02/30 10:00:00",
     "General"},
    {"no such hour stays text", "时间", "2025/02/11 24:00:00", "s", "2025/02/11 24:00:00",
     "General"},
    {"time in another form stays text", "时间", "2025-02-11 09:30:15", "s", "2025-02-11 09:30:15",
     "General"},
};

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyFilters();
    void historyDebtAndTotals();
    void historyReadInPiecesIsTheWholeList();
    void shownTimes_data();
    void shownTimes();
    void paidToTheCentIsNoDebt();
    void historyShowsStoredTimes_data();
    void historyShowsStoredTimes();
    void standingsOfEveryCustomer();
    void standingsRangeIncludesBothWholeDays();
    void salesStatistics();
    void exportHistoryReadBack();
    void exportHistoryHoldsTheListedOrdersOnly();
    void exportEmptyHistoryAndCurrentOrder();
    void exportFailureKeepsOldWorkbook();
    void exportedCellKinds_data();
    void exportedCellKinds();
    void exportedHistorySumsToTheScreenTotal();
    void writeFailuresNameTheFile_data();
    void writeFailuresNameTheFile();
    void numbersIgnoreTheUserLocale();

private:
    // Empty until the first row of exportedCellKinds runs. Qt Test uses one object for all rows,
    // so the later ones find the workbook already read.
    std::optional<ReadWorkbook> m_cellCases;
};

// The times sit on the edges of 1 May: A at its first second, B at its last, C and D one second
// outside. A range of a single day must therefore give A and B.
void ReportsTest::historyFilters() {
    FreshDatabase f;
    storeOrder(f.db, "A", "张三", at(kMay1, 0, 0, 0), "10", "", "10");
    storeOrder(f.db, "B", "张三丰", at(kMay1, 23, 59, 59), "10", "", "10");
    storeOrder(f.db, "C", "李四", at(kMay1.addDays(1), 0, 0, 0), "10", "", "10");
    storeOrder(f.db, "D", "O'Neil", at(kMay1.addDays(-1), 23, 59, 59), "10", "", "10");

    auto numbers = [&](const HistoryFilter& filter) {
        QStringList list;
        const HistoryList found = QueryOrderHistory(f.db, filter);
        for (qsizetype r = 0; r < found.size(); ++r)
            list.append(found.text(r, HistoryList::Number));
        return list;
    };
    HistoryFilter day;
    day.range = DateRange{kMay1, kMay1};
    QCOMPARE(numbers(day), QStringList({"A", "B"}));
    HistoryFilter part;
    part.customerPart = "张三";
    QCOMPARE(numbers(part), QStringList({"A", "B"}));
    // The customer part is still set, so both conditions must hold. A has the other telephone,
    // which leaves B.
    part.telephone = "139";
    QCOMPARE(numbers(part), QStringList({"B"}));
    HistoryFilter quote;
    // A quote mark in the search text must reach the database as data; put into the SQL as it is,
    // it would end the string there.
    quote.customerPart = "'";
    QCOMPARE(numbers(quote), QStringList({"D"}));
    HistoryFilter byNumber;
    byNumber.number = "C";
    QCOMPARE(numbers(byNumber), QStringList({"C"}));
    QCOMPARE(numbers(HistoryFilter{}).size(), 4);
}

// What is owed is the total less discount less cash, shown as a negative: 100 - 10 - 50 gives
// "-40.00". An order paid exactly, and one paid with 20 too much, both show an empty text.
void ReportsTest::historyDebtAndTotals() {
    FreshDatabase f;
    storeOrder(f.db, "1", "张三", at(kMay1, 9, 0, 0), "100", "10", "50");
    storeOrder(f.db, "2", "张三", at(kMay1, 9, 0, 0), "100", "10", "90");
    storeOrder(f.db, "3", "张三", at(kMay1, 9, 0, 0), "100", "", "120");
    const HistoryList rows = QueryOrderHistory(f.db, HistoryFilter{});
    QCOMPARE(rows.text(0, HistoryList::Owed), QString("-40.00"));
    QCOMPARE(rows.text(1, HistoryList::Owed), QString());
    QCOMPARE(rows.text(2, HistoryList::Owed), QString());
    QCOMPARE(rows.text(0, HistoryList::Time), QString("2025/05/01 09:00:00"));
    QCOMPARE(rows.text(0, HistoryList::Discount), QString("10"));
    QCOMPARE(rows.text(2, HistoryList::Cash), QString("120"));
    const HistoryTotals t = TotalsOf(rows);
    QCOMPARE(t.count, 3);
    // The sum of the totals as entered: the discounts are not taken off.
    QCOMPARE(t.amount, QString("300.00"));
    QCOMPARE(t.owed, QString("-40.00"));
    const HistoryTotals none = TotalsOf(HistoryList{});
    // An empty list still gives a figure, not an empty text.
    QCOMPARE(none.amount, QString("0.00"));
    // Quantities add up to a whole number with the fraction dropped, so 1 and 2.5 give 3, while
    // the area keeps four decimals.
    const LineTotals lines =
        LineTotalsOf({areaLine("相纸", "1.25", "10"), itemLine("冲印", "6寸", "2.5", "5")});
    QCOMPARE(lines.quantity, QString("3"));
    QCOMPARE(lines.area, QString("1.2500"));
}

// A list read piece by piece, from where the last piece ended, is the list
// read at once, sums included; the sums follow removed rows to the cent.
void ReportsTest::historyReadInPiecesIsTheWholeList() {
    FreshDatabase f;
    const QStringList amounts{"0.10", "0.20", "1026.40", "30.10", "19.99", "0.07", "5"};
    // Orders 0, 3 and 6 are stored with no cash and stay unpaid, the others are paid in full.
    // Without order 2 the debts are 0.10 + 30.10 + 5 = 35.20.
    for (int i = 0; i < amounts.size(); ++i)
        storeOrder(f.db, QString::number(i), i % 2 ? "张三" : "李四", at(kMay1, 9, i, 0),
                   amounts[i], "", i % 3 ? amounts[i] : "0");
    f.db.exec("delete from lsdj where dh='2'"); // entry numbers with a gap
    HistoryFilter filter;
    const HistoryList whole = QueryOrderHistory(f.db, filter);
    QCOMPARE(whole.size(), 6);
    QCOMPARE(TotalsOf(whole).amount, QString("55.46"));
    QCOMPARE(TotalsOf(whole).owed, QString("-35.20"));

    HistoryList pieces(filter);
    // This reader starts before the first entry and ends after two rows, orders 0 and 1, though it
    // is asked for one row at a time.
    OrderHistoryReader first(f.db, filter, 0, 2);
    while (first.read(pieces, 1)) {
    }
    QCOMPARE(pieces.size(), 2);
    // Goes on from the entry number last read, not from a count of rows, so the gap left by the
    // deleted order neither hides nor repeats a row.
    OrderHistoryReader rest(f.db, filter, first.lastEntry());
    HistoryList more(filter);
    while (rest.read(more, 3)) {
        pieces.append(std::move(more));
        // The list was moved from, so a new one with the same filter takes its place before the
        // next read.
        more = HistoryList(filter);
    }
    // The read that returns false may still have added rows, so the last piece is joined after the
    // loop.
    pieces.append(std::move(more));
    QCOMPARE(pieces.size(), whole.size());
    for (qsizetype r = 0; r < whole.size(); ++r)
        QCOMPARE(pieces.rows().rowTexts(r), whole.rows().rowTexts(r));
    QCOMPARE(TotalsOf(pieces).amount, TotalsOf(whole).amount);
    QCOMPARE(TotalsOf(pieces).owed, TotalsOf(whole).owed);

    // Figures no counter could have entered cannot make the sums run over.
    f.db.exec("insert into lsdj(dh,khmc,sj,je,yh,xs) values('x1','张三','2025-05-01 09:00:00',"
              "'1e300','','0'),('x2','张三','2025-05-01 09:00:00','-5e12','','0'),"
              "('x3','张三','2025-05-01 09:00:00','nan','','0')");
    HistoryFilter oddOnes;
    oddOnes.number = "x1";
    // Amounts beyond 1000000000 either way are cut to that limit before they are summed, and one
    // that is not a number counts as 0.
    QCOMPARE(TotalsOf(QueryOrderHistory(f.db, oddOnes)).amount, QString("1000000000.00"));
    oddOnes.number = "x2";
    QCOMPARE(TotalsOf(QueryOrderHistory(f.db, oddOnes)).amount, QString("-1000000000.00"));
    oddOnes.number = "x3";
    QCOMPARE(TotalsOf(QueryOrderHistory(f.db, oddOnes)).amount, QString("0.00"));

    // Removing a row moves the later ones up: 19.99 stood at 3 and is at 2 once the first row is
    // gone. What stays is 0.20 + 30.10 + 0.07 + 5 = 35.37, of which 30.10 and 5 are owed.
    pieces.remove(0); // 0.10, owing all of it
    pieces.remove(2); // 19.99, paid
    QCOMPARE(TotalsOf(pieces).count, 4);
    QCOMPARE(TotalsOf(pieces).amount, QString("35.37"));
    QCOMPARE(TotalsOf(pieces).owed, QString("-35.10"));
}

void ReportsTest::paidToTheCentIsNoDebt() {
    // 1020.00 − (1026.40 − 6.40) is a hair below zero in binary arithmetic:
    // the order is paid, and no screen may call it a debt of "-0.00".
    FreshDatabase f;
    // Standings are made from the customer records, so the customer must be stored as well as
    // named on the orders.
    CustomerRepository(f.db).add(Customer{"张三", "138", "", "", "", "zs"});
    storeOrder(f.db, "1", "张三", at(kMay1, 9, 0, 0), "1026.40", "6.40", "1020.00");
    // 30.10 - 0.10 - 29.99 leaves 0.01, the smallest debt there is; rounding away the binary
    // remainder must not lose it.
    storeOrder(f.db, "2", "张三", at(kMay1, 10, 0, 0), "30.10", "0.10", "29.99");
    const HistoryList rows = QueryOrderHistory(f.db, HistoryFilter{});
    QCOMPARE(rows.text(0, HistoryList::Owed), QString());
    QCOMPARE(rows.text(1, HistoryList::Owed), QString("-0.01")); // one cent short
    QCOMPARE(TotalsOf(rows).owed, QString("-0.01"));
    // Debt is worked out in several places, and each must draw the line between paid and owing at
    // the same cent.
    QCOMPARE(Accounts::totalDebtText(f.db, "张三"), QString("-0.01"));
    const QList<CustomerStanding> standings = CustomerStandings(f.db, std::nullopt);
    QCOMPARE(standings.value(0).debt, QString("-0.01"));
    const QList<UnpaidOrder> unpaid = DebtWriteOff(f.db).unpaidOrders("张三");
    QCOMPARE(unpaid.size(), 1);
    QCOMPARE(unpaid.value(0).number, QString("2"));
}

// A stored text that names a real moment is shown with slashes, and one that does not is shown as
// empty, not moved to a nearby date. 1900 has no leap day because a century year needs to divide
// by 400, as 2000 does.
void ReportsTest::historyShowsStoredTimes_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stored form") << "2025-05-01 08:05:09"
                                 << "2025/05/01 08:05:09";
    QTest::newRow("leap day") << "2024-02-29 23:59:59"
                              << "2024/02/29 23:59:59";
    QTest::newRow("no such day") << "2025-02-30 10:00:00"
                                 << "";
    QTest::newRow("no leap year") << "2023-02-29 10:00:00"
                                  << "";
    QTest::newRow("no leap century") << "1900-02-29 10:00:00"
                                     << "";
    QTest::newRow("leap century") << "2000-02-29 10:00:00"
                                  << "2000/02/29 10:00:00";
    QTest::newRow("no such second") << "2025-05-01 08:05:60"
                                    << "";
    QTest::newRow("year 0") << "0000-05-01 08:05:09"
                            << "";
    // 24:00:00 is the one hour past 23 that is accepted: it means the start of the next day, so
    // the date moves on to 2 May.
    QTest::newRow("midnight at the end of a day") << "2025-05-01 24:00:00"
                                                  << "2025/05/02 00:00:00";
    QTest::newRow("iso with T") << "2025-05-01T08:05:09"
                                << "2025/05/01 08:05:09";
    QTest::newRow("fraction of a second") << "2025-05-01 08:05:09.250"
                                          << "2025/05/01 08:05:09";
    QTest::newRow("not a time") << "昨天"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ReportsTest::historyShowsStoredTimes() {
    // Old databases and other programs did not always write the one form.
    if (TestEngine::onServer())
        QSKIP("a server's date-time column holds real moments only");
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    FreshDatabase f;
    // Written with plain SQL because storeOrder takes a QDateTime, which could not carry a text
    // such as 30 February to the database.
    f.db.exec("insert into lsdj(dh,khmc,sj,je,yh,xs) values('1','张三',?,'10','','10')", {stored});
    const HistoryList rows = QueryOrderHistory(f.db, HistoryFilter{});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.text(0, HistoryList::Time), shown);
}

void ReportsTest::shownTimes_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("shown");
    QTest::newRow("afternoon") << QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7))
                               << "2025/03/05 14:30:07";
    QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 0))
                              << "2024/12/31 00:00:00";
    // The year is filled up to four digits, so 987 becomes 0987.
    QTest::newRow("early year") << QDateTime(QDate(987, 1, 2), QTime(3, 4, 5))
                                << "0987/01/02 03:04:05";
    QTest::newRow("invalid") << QDateTime() << "";
}

void ReportsTest::shownTimes() {
    QFETCH(QDateTime, time);
    QFETCH(QString, shown);
    QCOMPARE(shownTime(time), shown);
    // The same text the general formatter writes.
    QCOMPARE(shownTime(time), time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

// The first customer owes 30 + 10. The third order is overpaid by 40, which must not cancel that
// debt. The customer without orders is still listed, since there is a row for each customer
// record.
void ReportsTest::standingsOfEveryCustomer() {
    FreshDatabase f;
    CustomerRepository customers(f.db);
    for (const char* name : {"张三", "李四", "王五"})
        customers.add(Customer{QString::fromUtf8(name), "1", "", "经理", "", ""});
    storeOrder(f.db, "1", "张三", at(kMay1, 9, 0, 0), "30", "", "0");
    storeOrder(f.db, "2", "张三", at(kMay1, 9, 0, 0), "10", "", "0");
    storeOrder(f.db, "3", "张三", at(kMay1, 9, 0, 0), "10", "", "50"); // change given
    storeOrder(f.db, "4", "李四", at(kMay1, 9, 0, 0), "10", "", "10");
    // The flag tells the direction: false pays in, true takes out, so 100 and 20 leave a balance
    // of 80.00.
    DepositLedger(f.db).record("李四", QDateTime::currentDateTime(), false, "100", "", "");
    DepositLedger(f.db).record("李四", QDateTime::currentDateTime(), true, "20", "", "");

    const QList<CustomerStanding> all = CustomerStandings(f.db, std::nullopt);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].name, QString("张三"));
    QCOMPARE(all[0].debt, QString("-40.00"));
    // A customer without deposit movements has an empty balance, not "0.00".
    QCOMPARE(all[0].balance, QString());
    QCOMPARE(all[1].debt, QString());
    QCOMPARE(all[1].balance, QString("80.00"));
    QCOMPARE(all[2].person, QString("经理"));
    const StandingTotals t = TotalsOf(all);
    QCOMPARE(t.balance, QString("80.00"));
    QCOMPARE(t.debt, QString("-40.00"));
}

// The amounts 10, 20, 40 and 80 have a different sum for each choice of orders, so the debt shows
// which ones were counted: 30 is the first and last second of May, 150 is all four.
void ReportsTest::standingsRangeIncludesBothWholeDays() {
    FreshDatabase f;
    CustomerRepository(f.db).add(Customer{"张三", "", "", "", "", ""});
    const QDate may31(2025, 5, 31);
    storeOrder(f.db, "1", "张三", at(kMay1, 0, 0, 0), "10", "", "0");
    storeOrder(f.db, "2", "张三", at(may31, 23, 59, 59), "20", "", "0");
    storeOrder(f.db, "3", "张三", at(may31.addDays(1), 0, 0, 0), "40", "", "0");
    storeOrder(f.db, "4", "张三", at(kMay1.addDays(-1), 23, 59, 59), "80", "", "0");
    QList<CustomerStanding> standings = CustomerStandings(f.db, DateRange{kMay1, may31});
    QCOMPARE(standings[0].debt, QString("-30.00"));
    // Changes the debts in the given list itself; no range means orders of any time.
    RecomputeDebts(f.db, standings, std::nullopt);
    QCOMPARE(standings[0].debt, QString("-150.00"));
    HistoryFilter same;
    same.range = DateRange{kMay1, may31};
    same.customerPart = "张三";
    QCOMPARE(QueryOrderHistory(f.db, same).size(), 2); // the two screens agree
}

void ReportsTest::salesStatistics() {
    FreshDatabase f;
    // The order totals are 0 on purpose: the statistics must come from the lines alone. Lines of
    // the same category and name form one group, so the first two give quantity 12.5 and amount
    // 15.
    storeOrder(f.db, "1", "张三", at(kMay1, 0, 0, 0), "0", "", "0",
               {itemLine("冲印", "6寸", "2.5", "5"), itemLine("冲印", "6寸", "10", "10"),
                areaLine("相纸", "0.0968", "3.39"), itemLine("", "无类别", "1", "7")});
    // This line has both a category and a material, so it appears in an item group and also in the
    // area group.
    OrderLine both = itemLine("喷绘", "海报", "1", "20");
    both.at(OrderLine::Material) = QStringLiteral("相纸");
    both.at(OrderLine::Area) = QStringLiteral("1");
    storeOrder(f.db, "2", "李四", at(kMay1.addDays(40), 12, 0, 0), "0", "", "0", {both});

    const QList<SalesRow> all = SalesStatistics(f.db, SalesScope::All, std::nullopt);
    QCOMPARE(all.size(), 3); // two item groups, one area group; the empty category left out
    QCOMPARE(all[0].category, QString("冲印"));
    QCOMPARE(all[0].quantity, QString("12.5"));
    QCOMPARE(all[0].amount, QString("15"));
    // Item groups come before area groups. The two lines of this material add up across both
    // orders: 0.0968 + 1 and 3.39 + 20.
    QCOMPARE(all[2].material, QString("相纸"));
    QCOMPARE(all[2].area, QString("1.0968"));
    QCOMPARE(all[2].amount, QString("23.39"));
    const SalesTotals t = TotalsOf(all);
    QCOMPARE(t.quantity, QString("13")); // 12 + 1: whole numbers
    QCOMPARE(t.area, QString("1.0968"));
    // 15 + 20 for the items and 23.39 for the area.
    QCOMPARE(t.amount, QString("58.39")); // the area-and-item line counted twice

    QCOMPARE(SalesStatistics(f.db, SalesScope::Items, std::nullopt).size(), 2);
    // The range ends on 31 May, while the second order is dated 40 days after the 1st, so only the
    // first order's area is left.
    const QList<SalesRow> may =
        SalesStatistics(f.db, SalesScope::Areas, DateRange{kMay1, kMay1.addDays(30)});
    QCOMPARE(may.size(), 1);
    QCOMPARE(may[0].area, QString("0.0968"));
}

// The sheet has one row for each order line, not for each order: two for the first, none for the
// second, one for the third, plus the captions.
void ReportsTest::exportHistoryReadBack() {
    FreshDatabase f;
    storeOrder(f.db, "1", "张三", at(kMay1, 8, 5, 0), "0", "", "0",
               {itemLine("冲印", "6寸", "2", "5"), areaLine("相纸", "0.5", "10")});
    storeOrder(f.db, "2", "李四", at(kMay1, 9, 0, 0), "0", "", "0");
    storeOrder(f.db, "3", "王五", at(kMay1, 10, 0, 0), "0", "", "0",
               {itemLine("相册", "10寸", "1", "100")});
    const QString path = f.folder.filePath(FixedExportName());
    WriteWorkbook(path, OrderHistorySheet(f.db, QueryOrderHistory(f.db, HistoryFilter{})));
    const ReadWorkbook book = readWorkbook(path);
    // The reader lists each different alignment once, so a single entry means that the filled
    // cells all share it.
    QCOMPARE(book.alignments, QStringList{"left top"});
    QCOMPARE(book.rows.size(), 4);
    QCOMPARE(book.rows[0].size(), 17);
    QCOMPARE(book.cell(0, 16).value.toString(), QString("备注"));
    QCOMPARE(book.cell(1, 0).value.toDouble(), 1.0);
    QCOMPARE(book.cell(1, 1).value.toString(), QString("1")); // the order number is text
    QCOMPARE(book.cell(1, 3).value.toString(), QString("2025-05-01T08:05:00"));
    QCOMPARE(book.cell(2, 4).value.toString(), QString("相纸"));
    // The row number runs on over the lines, so the third order's line has number 3 because of the
    // two lines before it.
    QCOMPARE(book.cell(3, 0).value.toDouble(), 3.0);
    QCOMPARE(book.cell(3, 2).value.toString(), QString("王五"));
    QCOMPARE(book.cell(3, 15).value.toDouble(), 100.0);
}

// The export reads the lines of every order in one query, yet holds just
// the orders of the list, each one's lines in the order they were written.
void ReportsTest::exportHistoryHoldsTheListedOrdersOnly() {
    FreshDatabase f;
    storeOrder(f.db, "1", "张三", at(kMay1, 8, 0, 0), "0", "", "0",
               {itemLine("冲印", "8寸", "1", "5"), itemLine("冲印", "6寸", "2", "4"),
                areaLine("相纸", "0.5", "10")});
    storeOrder(f.db, "2", "张三", at(kMay1, 9, 0, 0), "0", "", "0",
               {itemLine("相册", "10寸", "1", "100")});
    storeOrder(f.db, "3", "李四", at(kMay1, 10, 0, 0), "0", "", "0",
               {itemLine("冲印", "5寸", "1", "1")});
    storeOrder(f.db, "4", "张三", at(kMay1, 11, 0, 0), "0", "", "0");
    HistoryFilter filter;
    filter.customerPart = "张";
    HistoryList list = QueryOrderHistory(f.db, filter);
    QCOMPARE(list.size(), 3);
    // The list now holds orders 1 and 4. Order 4 has no lines, so the rows of the sheet come from
    // order 1 alone.
    list.remove(1); // order 2 leaves the list, not the shop
    storeOrder(f.db, "5", "张三", at(kMay1, 12, 0, 0), "0", "", "0",
               {itemLine("冲印", "7寸", "1", "2")}); // stored after the list was made

    const QList<QStringList> sheet = OrderHistorySheet(f.db, list);
    QStringList shown;
    // Joins row number, order number, item name and material. An area line has no item name, which
    // leaves two spaces in a row, and an item line ends in a space for its missing material.
    for (const QStringList& row : sheet.mid(1))
        shown.append(row.value(0) + ' ' + row.value(1) + ' ' + row.value(6) + ' ' + row.value(4));
    QCOMPARE(shown, QStringList({"1 1 8寸 ", "2 1 6寸 ", "3 1  相纸"}));
    QCOMPARE(sheet.value(1).value(3), QString("2025/05/01 08:00:00"));

    const QString path = f.folder.filePath(FixedExportName());
    // Writes the file straight from the list, and must give the same rows as the sheet checked
    // above.
    WriteOrderHistory(path, f.db, list);
    const ReadWorkbook book = readWorkbook(path);
    QCOMPARE(book.rows.size(), 4);
    QCOMPARE(book.cell(3, 4).value.toString(), QString("相纸"));
    QCOMPARE(book.cell(2, 15).value.toDouble(), 4.0);
}

// With nothing to export the workbook still has its caption row. The same path is used each time,
// so a later export must also replace the workbook that is already there.
void ReportsTest::exportEmptyHistoryAndCurrentOrder() {
    FreshDatabase f;
    const QString path = f.folder.filePath(FixedExportName());
    WriteWorkbook(path, OrderHistorySheet(f.db, {}));
    QCOMPARE(readWorkbook(path).rows.size(), 1);

    Order order;
    order.addBusiness("冲印", "6寸", "张", "1.50", false);
    order.addBusiness("冲印", "8寸", "张", "3.00", false);
    order.removeLine(0);
    WriteWorkbook(path, CurrentOrderSheet(order));
    const ReadWorkbook book = readWorkbook(path);
    QCOMPARE(book.rows.size(), 2);
    QCOMPARE(book.cell(0, 11).value.toString(), QString("相册制作费"));
    // The remaining line keeps the number it had before the first one was removed, so the export
    // shows 2 and not 1.
    QCOMPARE(book.cell(1, 0).value.toDouble(), 2.0);
    QCOMPARE(book.cell(1, 3).value.toString(), QString("8寸"));
    QCOMPARE(book.cell(1, 7).value.toDouble(), 3.0);
    QCOMPARE(book.cell(1, 7).format, QString("0.00"));
    WriteWorkbook(path, CurrentOrderSheet(Order()));
    QCOMPARE(readWorkbook(path).rows.size(), 1);
}

void ReportsTest::exportFailureKeepsOldWorkbook() {
    TempDataFolder dir;
    // The writer does not create missing folders; it throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             WriteWorkbook(dir.filePath("missing/folder/x.xlsx"), {{"a"}}));
    const QString path = dir.filePath("old.xlsx");
    WriteWorkbook(path, {{"old"}});
    const QByteArray before = dir.readFile("old.xlsx");
    // Takes away the right to write in the folder, not in the file. A writer that overwrote
    // old.xlsx in place would still succeed, so the error shows that new contents first go to
    // another file.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Root may write whatever the mode says, so the second half proves nothing there and is left
    // out.
    const bool rootIgnoresModes = QFileInfo(dir.path()).isWritable() || ::geteuid() == 0;
    if (!rootIgnoresModes) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteWorkbook(path, {{"new"}}));
        QCOMPARE(dir.readFile("old.xlsx"), before);
    }
    // Write permission has to come back, or the temporary folder could not be emptied and removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ReportsTest::exportedCellKinds_data() {
    QTest::addColumn<int>("index");
    // The table passes the index, which is also the column of the case in the shared workbook.
    for (int i = 0; i < int(std::size(kCellCases)); ++i)
        QTest::newRow(kCellCases[i].name) << i;
}

void ReportsTest::exportedCellKinds() {
    QFETCH(int, index);
    // Whichever row runs first does the work, so a single row can also be run on its own.
    if (!m_cellCases) {
        // One workbook holds every case, one column each, read back once.
        QStringList captions;
        QStringList texts;
        for (const CellCase& c : kCellCases) {
            captions.append(QString::fromUtf8(c.caption));
            texts.append(QString::fromUtf8(c.text));
        }
        TempDataFolder dir;
        const QString path = dir.filePath("kinds.xlsx");
        WriteWorkbook(path, {captions, texts});
        // The workbook is read fully into memory here, so the temporary folder may go at the end
        // of this block.
        m_cellCases = readWorkbook(path);
    }
    const CellCase& expected = kCellCases[index];
    QCOMPARE(m_cellCases->cell(0, index).value.toString(), QString::fromUtf8(expected.caption));
    const ReadCell cell = m_cellCases->cell(1, index);
    QCOMPARE(cell.kind, QString::fromUtf8(expected.kind));
    QCOMPARE(cell.format, QString::fromUtf8(expected.format));
    // Numbers are compared as numbers, because the script gives back 12.3 for "12.30"; an empty
    // cell must be null and not an empty text.
    if (cell.kind == "n")
        QCOMPARE(cell.value.toDouble(), QByteArray(expected.value).toDouble()); // exactly
    else if (cell.kind.isEmpty())
        QVERIFY(cell.value.isNull());
    else
        QCOMPARE(cell.value.toString(), QString::fromUtf8(expected.value));
}

void ReportsTest::exportedHistorySumsToTheScreenTotal() {
    // Orders entered as at the counter: each order's 金额 is its lines'
    // total, with cents that binary arithmetic does not hold exactly.
    FreshDatabase f;
    // The orders come to 61.67, 15.00 and 100.76, together 177.43. Prices such as 0.10 and 2.675
    // have no exact binary form, so a careless sum could drift by a cent.
    const struct {
        const char* number;
        QList<std::pair<const char*, const char*>> pricesAndQuantities;
    } orders[] = {
        {"20250211093015", {{"0.10", "3"}, {"0.20", "7"}, {"19.99", "3"}}},
        {"20250211101502", {{"1.15", "1"}, {"0.35", "9"}, {"2.675", "4"}}},
        {"20250212170000", {{"33.33", "3"}, {"0.07", "11"}}},
    };
    QTime time(9, 0);
    for (const auto& o : orders) {
        Order order;
        for (const auto& [price, quantity] : o.pricesAndQuantities) {
            // The price also serves as the item's name. The quantity is edited afterwards, as a
            // user would do it, and the subtotal must follow.
            const int row = order.addBusiness("冲印", price, "张", price, false);
            order.editCell(row, OrderLine::Quantity, quantity);
        }
        time = time.addSecs(3600);
        // Cash equals the total, so no order is in debt. The hour goes up from order to order,
        // which keeps their times apart.
        storeOrder(f.db, o.number, "张三", at(kMay1, time.hour(), 0, 0), order.totals().amount, "",
                   order.totals().amount, order.lines());
    }
    const HistoryList history = QueryOrderHistory(f.db, HistoryFilter{});
    const QString screenTotal = TotalsOf(history).amount;
    QCOMPARE(screenTotal, QString("177.43"));

    const QString path = f.folder.filePath(FixedExportName());
    WriteWorkbook(path, OrderHistorySheet(f.db, history));
    const ReadWorkbook book = readWorkbook(path);
    // 3 + 3 + 2 lines and the caption row.
    QCOMPARE(book.rows.size(), 9);
    const int subtotal = 15;
    QCOMPARE(book.cell(0, subtotal).value.toString(), QString("小计"));
    // centSums rounds each cell to the cent before adding, so a user who sums the column gets the
    // figure on the screen.
    QCOMPARE(book.centSums.value(subtotal), screenTotal);
    for (int r = 1; r < book.rows.size(); ++r) {
        QCOMPARE(book.cell(r, subtotal).kind, QString("n"));
        QCOMPARE(book.cell(r, subtotal).format, QString("0.00"));
        QCOMPARE(book.cell(r, 1).kind, QString("s"));
        QCOMPARE(book.cell(r, 3).kind, QString("d"));
    }
    QCOMPARE(book.cell(1, 1).value.toString(), QString("20250211093015"));
    // Row 5 is the second line of the second order, after three lines of the first, and row 6 is
    // the line with three decimals in its price.
    QCOMPARE(book.cell(5, 11).value.toDouble(), 9.0);   // 数量
    QCOMPARE(book.cell(6, 10).value.toDouble(), 2.675); // 单价 as entered
    QCOMPARE(book.cell(6, 10).format, QString("0.000"));
}

// The three targets make the export fail at different points: in creating the file, in putting it
// in place and in filling a cell. The reason is a part of the message and is searched without
// regard to case.
void ReportsTest::writeFailuresNameTheFile_data() {
    QTest::addColumn<QString>("target"); // within a fresh folder
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing/folder/x.xlsx"
                                    << "a"
                                    << "Error creating output xlsx file";
    QTest::newRow("a folder in the way") << "taken.xlsx"
                                         << "a"
                                         << "directory";
    // One character more than the 32,767 an Excel cell can hold.
    QTest::newRow("cell text too long") << "long.xlsx" << QString(32768, u'长') << "32,767";
}

void ReportsTest::writeFailuresNameTheFile() {
    QFETCH(QString, target);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    TempDataFolder dir;
    // The inner folder keeps taken.xlsx from being an empty directory, which might be easier to
    // replace.
    QVERIFY(QDir(dir.path()).mkpath("taken.xlsx/inner"));
    const QString path = dir.filePath(target);
    // Stays empty if nothing is thrown, and then the check of its beginning fails.
    QString message;
    try {
        // The long text stands under a remark caption, so it is written as text and no number
        // conversion is tried.
        WriteWorkbook(path, {{"备注"}, {cell}});
    } catch (const std::runtime_error& e) {
        message = QString::fromUtf8(e.what());
    }
    const QString named = QStringLiteral("无法写入文件 %1：").arg(QDir::toNativeSeparators(path));
    QVERIFY2(message.startsWith(named), qPrintable(message));
    QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
    // A failed export must not leave its partial file beside the target.
    QVERIFY(!QFileInfo::exists(path + ".part"));
}

void ReportsTest::numbersIgnoreTheUserLocale() {
    // The process runs in the user's locale; one with a decimal comma must
    // not leak into the numbers of the file ("12,3" is no number there).
    TempDataFolder dir;
    QProcess localedef;
    // Builds the locale inside the temporary folder, so the test needs neither an installed German
    // locale nor the rights to install one.
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
    if (!localedef.waitForFinished(120000) || localedef.exitCode() != 0)
        QSKIP("no German locale can be built here");
    // Copied into a QByteArray because the string setlocale returns may be overwritten by the next
    // call.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    // The C library looks for locales under LOCPATH, so it must be set before the locale is asked
    // for by name.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const QString path = dir.filePath("comma.xlsx");
    if (german)
        WriteWorkbook(path, {{"小计", "时间"}, {"12.30", "2025/02/11 12:00:00"}});
    // The old locale and environment are put back before the first macro that can leave the
    // function, so that a skip or a failure does not carry the comma over to other code.
    std::setlocale(LC_NUMERIC, previous.constData());
    qunsetenv("LOCPATH");
    if (!german)
        QSKIP("the German locale cannot be used here");
    const ReadWorkbook book = readWorkbook(path);
    QCOMPARE(book.cell(1, 0).value.toDouble(), 12.3);
    QCOMPARE(book.cell(1, 1).value.toString(), QString("2025-02-11T12:00:00"));
}

// The guiless form creates a QCoreApplication, which is enough here since no widget is used, and
// the test can run without a display.
QTEST_GUILESS_MAIN(ReportsTest)
#include "tst_reports.moc"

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

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

const QDate kMay1(2025, 5, 1);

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

OrderLine itemLine(const QString& category, const QString& name, const QString& quantity,
                   const QString& subtotal) {
    OrderLine l;
    l.at(OrderLine::Category) = category;
    l.at(OrderLine::Business) = name;
    l.at(OrderLine::Quantity) = quantity;
    l.at(OrderLine::Subtotal) = subtotal;
    return l;
}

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

// Reads a workbook back with a real reader: its rows of texts, and the
// alignment of every cell that holds a value.
struct Workbook {
    QJsonArray rows;
    QStringList alignments;
};

Workbook readWorkbook(const QString& path) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import json,sys,openpyxl\n"
                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "rows=[[c.value for c in r] for r in ws.iter_rows()]\n"
                  "al=sorted({c.alignment.horizontal+' '+c.alignment.vertical\n"
                  "           for r in ws.iter_rows() for c in r if c.value is not None})\n"
                  "print(json.dumps({'rows':rows,'align':al}))\n",
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    Workbook w;
    w.rows = o.value("rows").toArray();
    for (const QJsonValue& v : o.value("align").toArray())
        w.alignments.append(v.toString());
    return w;
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyFilters();
    void historyDebtAndTotals();
    void shownTimes_data();
    void shownTimes();
    void paidToTheCentIsNoDebt();
    void historyShowsStoredTimes_data();
    void historyShowsStoredTimes();
    void standingsOfEveryCustomer();
    void standingsRangeIncludesBothWholeDays();
    void salesStatistics();
    void exportHistoryReadBack();
    void exportEmptyHistoryAndCurrentOrder();
    void exportFailureKeepsOldWorkbook();
};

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
    part.telephone = "139";
    QCOMPARE(numbers(part), QStringList({"B"}));
    HistoryFilter quote;
    quote.customerPart = "'";
    QCOMPARE(numbers(quote), QStringList({"D"}));
    HistoryFilter byNumber;
    byNumber.number = "C";
    QCOMPARE(numbers(byNumber), QStringList({"C"}));
    QCOMPARE(numbers(HistoryFilter{}).size(), 4);
}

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
    QCOMPARE(t.amount, QString("300.00"));
    QCOMPARE(t.owed, QString("-40.00"));
    const HistoryTotals none = TotalsOf(HistoryList{});
    QCOMPARE(none.amount, QString("0.00"));
    const LineTotals lines =
        LineTotalsOf({areaLine("相纸", "1.25", "10"), itemLine("冲印", "6寸", "2.5", "5")});
    QCOMPARE(lines.quantity, QString("3"));
    QCOMPARE(lines.area, QString("1.2500"));
}

void ReportsTest::paidToTheCentIsNoDebt() {
    // 1020.00 − (1026.40 − 6.40) is a hair below zero in binary arithmetic:
    // the order is paid, and no screen may call it a debt of "-0.00".
    FreshDatabase f;
    CustomerRepository(f.db).add(Customer{"张三", "138", "", "", "", "zs"});
    storeOrder(f.db, "1", "张三", at(kMay1, 9, 0, 0), "1026.40", "6.40", "1020.00");
    storeOrder(f.db, "2", "张三", at(kMay1, 10, 0, 0), "30.10", "0.10", "29.99");
    const HistoryList rows = QueryOrderHistory(f.db, HistoryFilter{});
    QCOMPARE(rows.text(0, HistoryList::Owed), QString());
    QCOMPARE(rows.text(1, HistoryList::Owed), QString("-0.01")); // one cent short
    QCOMPARE(TotalsOf(rows).owed, QString("-0.01"));
    QCOMPARE(Accounts::totalDebtText(f.db, "张三"), QString("-0.01"));
    const QList<CustomerStanding> standings = CustomerStandings(f.db, std::nullopt);
    QCOMPARE(standings.value(0).debt, QString("-0.01"));
    const QList<UnpaidOrder> unpaid = DebtWriteOff(f.db).unpaidOrders("张三");
    QCOMPARE(unpaid.size(), 1);
    QCOMPARE(unpaid.value(0).number, QString("2"));
}

void ReportsTest::historyShowsStoredTimes_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stored form") << "2025-05-01 08:05:09"
                                 << "2025/05/01 08:05:09";
    QTest::newRow("leap day") << "2024-02-29 23:59:59"
                              << "2024/02/29 23:59:59";
    QTest::newRow("no such day") << "2025-02-30 10:00:00"
                                 << "";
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
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    FreshDatabase f;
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

void ReportsTest::standingsOfEveryCustomer() {
    FreshDatabase f;
    CustomerRepository customers(f.db);
    for (const char* name : {"张三", "李四", "王五"})
        customers.add(Customer{QString::fromUtf8(name), "1", "", "经理", "", ""});
    storeOrder(f.db, "1", "张三", at(kMay1, 9, 0, 0), "30", "", "0");
    storeOrder(f.db, "2", "张三", at(kMay1, 9, 0, 0), "10", "", "0");
    storeOrder(f.db, "3", "张三", at(kMay1, 9, 0, 0), "10", "", "50"); // change given
    storeOrder(f.db, "4", "李四", at(kMay1, 9, 0, 0), "10", "", "10");
    DepositLedger(f.db).record("李四", QDateTime::currentDateTime(), false, "100", "", "");
    DepositLedger(f.db).record("李四", QDateTime::currentDateTime(), true, "20", "", "");

    const QList<CustomerStanding> all = CustomerStandings(f.db, std::nullopt);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].name, QString("张三"));
    QCOMPARE(all[0].debt, QString("-40.00"));
    QCOMPARE(all[0].balance, QString());
    QCOMPARE(all[1].debt, QString());
    QCOMPARE(all[1].balance, QString("80.00"));
    QCOMPARE(all[2].person, QString("经理"));
    const StandingTotals t = TotalsOf(all);
    QCOMPARE(t.balance, QString("80.00"));
    QCOMPARE(t.debt, QString("-40.00"));
}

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
    RecomputeDebts(f.db, standings, std::nullopt);
    QCOMPARE(standings[0].debt, QString("-150.00"));
    HistoryFilter same;
    same.range = DateRange{kMay1, may31};
    same.customerPart = "张三";
    QCOMPARE(QueryOrderHistory(f.db, same).size(), 2); // the two screens agree
}

void ReportsTest::salesStatistics() {
    FreshDatabase f;
    storeOrder(f.db, "1", "张三", at(kMay1, 0, 0, 0), "0", "", "0",
               {itemLine("冲印", "6寸", "2.5", "5"), itemLine("冲印", "6寸", "10", "10"),
                areaLine("相纸", "0.0968", "3.39"), itemLine("", "无类别", "1", "7")});
    OrderLine both = itemLine("喷绘", "海报", "1", "20");
    both.at(OrderLine::Material) = QStringLiteral("相纸");
    both.at(OrderLine::Area) = QStringLiteral("1");
    storeOrder(f.db, "2", "李四", at(kMay1.addDays(40), 12, 0, 0), "0", "", "0", {both});

    const QList<SalesRow> all = SalesStatistics(f.db, SalesScope::All, std::nullopt);
    QCOMPARE(all.size(), 3); // two item groups, one area group; the empty category left out
    QCOMPARE(all[0].category, QString("冲印"));
    QCOMPARE(all[0].quantity, QString("12.5"));
    QCOMPARE(all[0].amount, QString("15"));
    QCOMPARE(all[2].material, QString("相纸"));
    QCOMPARE(all[2].area, QString("1.0968"));
    QCOMPARE(all[2].amount, QString("23.39"));
    const SalesTotals t = TotalsOf(all);
    QCOMPARE(t.quantity, QString("13")); // 12 + 1: whole numbers
    QCOMPARE(t.area, QString("1.0968"));
    QCOMPARE(t.amount, QString("58.39")); // the area-and-item line counted twice

    QCOMPARE(SalesStatistics(f.db, SalesScope::Items, std::nullopt).size(), 2);
    const QList<SalesRow> may =
        SalesStatistics(f.db, SalesScope::Areas, DateRange{kMay1, kMay1.addDays(30)});
    QCOMPARE(may.size(), 1);
    QCOMPARE(may[0].area, QString("0.0968"));
}

void ReportsTest::exportHistoryReadBack() {
    FreshDatabase f;
    storeOrder(f.db, "1", "张三", at(kMay1, 8, 5, 0), "0", "", "0",
               {itemLine("冲印", "6寸", "2", "5"), areaLine("相纸", "0.5", "10")});
    storeOrder(f.db, "2", "李四", at(kMay1, 9, 0, 0), "0", "", "0");
    storeOrder(f.db, "3", "王五", at(kMay1, 10, 0, 0), "0", "", "0",
               {itemLine("相册", "10寸", "1", "100")});
    const QString path = f.folder.filePath(FixedExportName());
    WriteWorkbook(path, OrderHistorySheet(f.db, QueryOrderHistory(f.db, HistoryFilter{})));
    const Workbook book = readWorkbook(path);
    QCOMPARE(book.alignments, QStringList{"left top"});
    const QJsonArray rows = book.rows;
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].toArray().size(), 17);
    QCOMPARE(rows[0].toArray()[16].toString(), QString("备注"));
    QCOMPARE(rows[1].toArray()[0].toString(), QString("1"));
    QCOMPARE(rows[1].toArray()[1].toString(), QString("1"));
    QCOMPARE(rows[1].toArray()[3].toString(), QString("2025/05/01 08:05:00"));
    QCOMPARE(rows[2].toArray()[4].toString(), QString("相纸"));
    QCOMPARE(rows[3].toArray()[0].toString(), QString("3"));
    QCOMPARE(rows[3].toArray()[2].toString(), QString("王五"));
    QCOMPARE(rows[3].toArray()[15].toString(), QString("100"));
}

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
    const QJsonArray rows = readWorkbook(path).rows;
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toArray()[11].toString(), QString("相册制作费"));
    QCOMPARE(rows[1].toArray()[0].toString(), QString("2"));
    QCOMPARE(rows[1].toArray()[3].toString(), QString("8寸"));
    WriteWorkbook(path, CurrentOrderSheet(Order()));
    QCOMPARE(readWorkbook(path).rows.size(), 1);
}

void ReportsTest::exportFailureKeepsOldWorkbook() {
    TempDataFolder dir;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             WriteWorkbook(dir.filePath("missing/folder/x.xlsx"), {{"a"}}));
    const QString path = dir.filePath("old.xlsx");
    WriteWorkbook(path, {{"old"}});
    const QByteArray before = dir.readFile("old.xlsx");
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool rootIgnoresModes = QFileInfo(dir.path()).isWritable() || ::geteuid() == 0;
    if (!rootIgnoresModes) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteWorkbook(path, {{"new"}}));
        QCOMPARE(dir.readFile("old.xlsx"), before);
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(ReportsTest)
#include "tst_reports.moc"

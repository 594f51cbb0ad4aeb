/*
 * Drives the history, debt and sales report dialogs against a small real database and compares
 * grids, labels, charts and exported workbooks with figures worked out by hand. A test builds a
 * Shop, which opens a database in a temporary folder, stores four orders and wires an AppContext
 * to a scripted prompter, a fixed clock and a dialog driver. It then sets controls by their
 * numeric ids, calls query() and reads the result back through the small helpers below. Answers,
 * file names and dialog steps have to be queued before the action that uses them. Because the
 * expected sums derive from the Shop orders, changing one of those orders shifts figures in many
 * tests.
 */
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"
#include "WorkbookReader.h"

#include "admin/OperatorRepository.h"
#include "app/COrderEntryDlg.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "order/OrderRepository.h"
#include "reports/CDebtStatDlg.h"
#include "reports/CHistoryQueryDlg.h"
#include "reports/CSalesStatDlg.h"
#include "reports/Spreadsheet.h"
#include "reports/SpreadsheetExport.h"
#include "reports/StatisticsChart.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

namespace {

// The first of a month, so the day before falls in another month: order D counts for April and A,
// B and C for May. The month charts' expected points depend on this.
const QDate kDay(2025, 5, 1);

// Stores an order with two lines: an item line carrying the order's whole total and an area line
// fixed at 0.5000 and 17.50. The line subtotals therefore add up to 17.50 more than the order
// total, which is why sales figures, taken from lines, differ from history figures, taken from
// orders.
void store(Database& db, const QString& number, const QString& customer, const QDateTime& time,
           const QString& total, const QString& discount, const QString& cash) {
    StoredOrder o;
    o.number = number;
    o.customer = customer;
    o.time = time;
    o.total = total;
    o.discount = discount;
    o.cash = cash;
    OrderLine line;
    line.at(OrderLine::Category) = "相册";
    line.at(OrderLine::Business) = "10寸";
    line.at(OrderLine::Quantity) = "2";
    line.at(OrderLine::Subtotal) = total;
    OrderLine area;
    area.at(OrderLine::Material) = "相纸";
    area.at(OrderLine::Area) = "0.5000";
    area.at(OrderLine::Quantity) = "1";
    area.at(OrderLine::Subtotal) = "17.50";
    OrderRepository(db).store(o, {line, area}, std::nullopt);
}

// The fixture. Orders A to D sit on the edges of kDay: A at its first second, B at its last, C one
// second after it and D one second before. A owes 30 and B owes 100 - 10 - 50 = 40; C is overpaid
// and D is settled, so the whole debt is 70. The customer 张三丰 contains the name 张三, which shows
// whether a search or a sum works on part of a name or the full one.
struct Shop {
    Shop() : clock(QDateTime(kDay, QTime(12, 0))), context(folder.files(), db, prompter, clock) {
        DataStore::open(db, folder.files());
        CustomerRepository customers(db);
        customers.add(Customer{"张三", "138", "", "经理", "", "zs"});
        customers.add(Customer{"张三丰", "139", "", "", "", "zsf"});
        customers.add(Customer{"李四", "", "", "", "", "ls"});
        store(db, "A", "张三", QDateTime(kDay, QTime(0, 0, 0)), "30", "", "0");
        store(db, "B", "张三", QDateTime(kDay, QTime(23, 59, 59)), "100", "10", "50");
        store(db, "C", "张三丰", QDateTime(kDay.addDays(1), QTime(0, 0, 0)), "10", "", "20");
        store(db, "D", "李四", QDateTime(kDay.addDays(-1), QTime(23, 59, 59)), "10", "", "10");
        // Modal dialogs go to the driver instead of waiting for a user, and the printer choice is
        // answered with false, so a test neither blocks nor prints.
        context.runModal = dialogs.runner();
        context.printerChooser = [](QPrinter&, QWidget*) { return false; };
        Operator all;
        all.login = "管理员";
        all.flags.fill(true);
        context.session = OperatorSession::from(all);
    }
    // Swaps the session for an operator with every right but p. The flags are filled afresh, so a
    // second call gives back the right that the first one took.
    void withoutRight(Permission p) {
        Operator op;
        op.login = "店员";
        op.flags.fill(true);
        op.set(p, false);
        context.session = OperatorSession::from(op);
    }

    // Members are built in this order and destroyed in reverse. The context is made from the
    // folder, database, prompter and clock and takes its runner from the driver, so it must stay
    // last.
    TempDataFolder folder;
    Database db;
    ScriptedPrompter prompter;
    FixedClock clock;
    DialogDriver dialogs;
    AppContext context;
};

// Reads one column as displayed. Row 0 is the heading, so data starts at row 1 and an empty grid
// gives an empty list.
QStringList column(const CGridCtrl* grid, int c) {
    QStringList out;
    for (int r = 1; r < grid->rowCount(); ++r)
        out.append(grid->text(r, c));
    return out;
}

// The check box switches the date filter on; while it is unchecked, the two dates do not limit the
// query.
void setRange(CHistoryQueryDlg& dialog, const QDate& from, const QDate& to) {
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(true);
    findCtrl<QDateEdit>(&dialog, 1042)->setDate(from);
    findCtrl<QDateEdit>(&dialog, 1043)->setDate(to);
}

// The bars of a chart as money, each by the name on its axis.
QMap<QString, QString> barsOf(const StatisticsChart* chart) {
    QMap<QString, QString> bars;
    // value(0) gives a null pointer for a chart without series, and the cast gives null for
    // another kind of series; both end in an empty map.
    auto* series = qobject_cast<QAbstractBarSeries*>(chart->chart()->series().value(0));
    if (!series)
        return bars;
    QStringList names;
    for (QAbstractAxis* axis : series->attachedAxes()) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            names = categories->categories();
    }
    // Sums the value at one axis position over the bar sets, so the result is the same whether the
    // chart uses a single set or one set per bar. The map sorts by name, so a comparison with it
    // says nothing about the order of the bars; valueLabels() covers that.
    for (qsizetype i = 0; i < names.size(); ++i) {
        double value = 0.0;
        for (const QBarSet* set : series->barSets())
            value += set->at(i);
        bars.insert(names.at(i), TextNumber::money(value));
    }
    return bars;
}

// The points of a line chart as money, from the left.
QStringList pointsOf(const StatisticsChart* chart) {
    QStringList points;
    if (const auto* line = qobject_cast<QLineSeries*>(chart->chart()->series().value(0))) {
        for (const QPointF& p : line->points())
            points.append(TextNumber::money(p.y()));
    }
    return points;
}

double sumOf(const QStringList& money) {
    double sum = 0.0;
    for (const QString& m : money)
        sum += m.toDouble();
    return sum;
}

// Entry 1 of the combo box is the free date range; it is selected first so that the two dates
// apply to the next query.
void setPeriod(PeriodChooser* period, const QDate& from, const QDate& to) {
    period->combo()->setCurrentIndex(1);
    period->from()->setDate(from);
    period->to()->setDate(to);
}

} // namespace

// Qt Test runs the private slots by name, and a slot ending in _data supplies the rows for the
// test it is named after. Each test makes its own Shop, so none depends on what another stored or
// deleted.
class ReportScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyWholeDayAndFilters();
    void historyLinesDeleteAndRights();
    void historyFollowsTheKeyboard();
    void historyFillsLongListsFromTheBackground();
    void debtStatisticsAndPresetHistory();
    void salesStatisticsBothParts();
    void salesChartsDrawTheTable_data();
    void salesChartsDrawTheTable();
    void debtChartSplitsTheTableDebtByAge_data();
    void debtChartSplitsTheTableDebtByAge();
    void chartsRedrawOnQueryAndSaveAsPng();
    void chooserOpensTheChosenReport();
    void statisticsExportKeepsFiguresAndFolder();
};

void ReportScreensTest::historyWholeDayAndFilters() {
    Shop shop;
    CHistoryQueryDlg dialog(shop.context);
    setRange(dialog, kDay, kDay);
    dialog.query();
    // Both ends of the day count: A at 00:00:00 and B at 23:59:59 are in, C and D one second
    // outside are not.
    QCOMPARE(column(dialog.ordersGrid(), 1), QStringList({"A", "B"}));
    QCOMPARE(column(dialog.ordersGrid(), 6), QStringList({"-30.00", "-40.00"}));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1020)->text(), QString("2个"));
    // The total is taken before the discount, 30 + 100 = 130, while the debt below it is 30 + 40 =
    // 70 and shown as negative.
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("130.00"));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1024)->text(), QString("-70.00"));
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(false);
    findCtrl<QLineEdit>(&dialog, 1013)->setText("张三");
    dialog.query();
    QCOMPARE(column(dialog.ordersGrid(), 1), QStringList({"A", "B", "C"}));
    // C belongs to 张三丰 and is found by part of the name. Its payment of 20 exceeds its total of
    // 10, so the debt cell stays empty and shows no credit.
    QCOMPARE(column(dialog.ordersGrid(), 6), QStringList({"-30.00", "-40.00", ""}));
    findCtrl<QLineEdit>(&dialog, 1014)->setText("nobody");
    dialog.query();
    QCOMPARE(findCtrl<QLabel>(&dialog, 1020)->text(), QString("0个"));
    // An empty result must reset the totals, or those of the previous query would remain.
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("0.00"));
}

void ReportScreensTest::historyLinesDeleteAndRights() {
    Shop shop;
    CHistoryQueryDlg dialog(shop.context);
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(false);
    dialog.query();
    // Reprint without a chosen order, and without the right.
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1008), Qt::LeftButton);
    QCOMPARE(shop.prompter.lastText(), QString("请选择要打印的订单"));
    dialog.ordersGrid()->setFocusCell(2, 1);
    // Moving the focus cell and reporting the click together stand in for a user choosing row 2,
    // order B.
    Q_EMIT dialog.ordersGrid()->clicked(2, 1);
    QCOMPARE(column(dialog.linesGrid(), 3), QStringList({"10寸", ""}));
    QCOMPARE(column(dialog.linesGrid(), 1), QStringList({"", "相纸"}));
    // B is still chosen here, so the message can only come from the missing right.
    shop.withoutRight(Permission::ReprintOrder);
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1008), Qt::LeftButton);
    QCOMPARE(shop.prompter.lastText(),
             QString("您没有权限进行这项操作，请联系管理员获取操作权限。"));
    shop.withoutRight(Permission::DeleteOrder);
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1006), Qt::LeftButton);
    QCOMPARE(shop.db.scalar("select count(*) from lsdj").toInt(), 4);
    // This gives DeleteOrder back and takes Admin away, which shows that deleting needs only its
    // own right. The queued answer confirms the question asked before the delete.
    shop.withoutRight(Permission::Admin);
    shop.prompter.setNextAnswer(true);
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1006), Qt::LeftButton);
    QCOMPARE(shop.prompter.lastText(), QString("删除成功！"));
    QCOMPARE(shop.db.scalar("select count(*) from lsdj where dh='B'").toInt(), 0);
    // The order's lines have to go with it, or they would stay in djmx without an order.
    QCOMPARE(shop.db.scalar("select count(*) from djmx where dh='B'").toInt(), 0);
    QCOMPARE(column(dialog.ordersGrid(), 1), QStringList({"A", "C", "D"}));
    // The remaining rows keep the numbers they got from the query, leaving a gap at 2, while the
    // total is worked out again as 30 + 10 + 10 = 50.
    QCOMPARE(column(dialog.ordersGrid(), 0), QStringList({"1", "3", "4"}));
    QCOMPARE(dialog.linesGrid()->dataRowCount(), 0);
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("50.00"));
}

void ReportScreensTest::historyFollowsTheKeyboard() {
    Shop shop;
    CHistoryQueryDlg dialog(shop.context);
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(false);
    dialog.query();
    dialog.show();
    // Key presses reach the grid only in an active window, so the test waits for that before it
    // sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    CGridCtrl* orders = dialog.ordersGrid();
    orders->setFocus();
    // Having the keyboard focus is not a choice: until a row is clicked or moved to, there is no
    // receipt and no line.
    QVERIFY(!dialog.chosenReceipt());
    QCOMPARE(dialog.linesGrid()->dataRowCount(), 0);

    // A click on A, then the arrow keys down to B: lines, reprint and delete
    // are B's.
    QTest::mouseClick(orders->cellArea(), Qt::LeftButton, {}, orders->cellRect(1, 1).center());
    QCOMPARE(column(dialog.linesGrid(), 12), QStringList({"30", "17.50"}));
    QTest::keyClick(orders->view(), Qt::Key_Down);
    QCOMPARE(orders->text(orders->focusCell().row, 1), QString("B"));
    QCOMPARE(column(dialog.linesGrid(), 12), QStringList({"100", "17.50"}));
    const std::optional<StoredReceiptValues> receipt = dialog.chosenReceipt();
    QVERIFY(receipt);
    QCOMPARE(receipt->orderNumber, QString("B"));
    QCOMPARE(receipt->lines.size(), 2);
    QCOMPARE(receipt->lines.at(0).at(OrderLine::Subtotal), QString("100"));

    // Answering no keeps B in place; only the text of the question matters here, since it names
    // the order that would be deleted.
    shop.prompter.setNextAnswer(false);
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1006), Qt::LeftButton);
    QVERIFY(shop.prompter.lastText().contains("[ B ]"));
    // A refill chooses nothing.
    dialog.query();
    QVERIFY(!dialog.chosenReceipt());
    QCOMPARE(dialog.linesGrid()->dataRowCount(), 0);
}

// A list longer than what is read at once shows its first rows, fills up
// from the background, and ends as the list read at once: rows, numbers and
// totals. Deleting works on the rows shown meanwhile; an export waits for
// the rest; a window closed meanwhile just goes.
void ReportScreensTest::historyFillsLongListsFromTheBackground() {
    Shop shop;
    // Takes the place of opening the exported file, so no other program starts during the test.
    shop.context.openUrl = [](const QUrl&) { return true; };
    CHistoryQueryDlg dialog(shop.context);
    CGridCtrl* orders = dialog.ordersGrid();
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(false);
    dialog.query();
    QVERIFY(!dialog.isLoading());
    // The figures of the list read in one go serve as the reference for the lists filled in parts:
    // 30 + 100 + 10 + 10 = 150.
    const QStringList figures{findCtrl<QLabel>(&dialog, 1020)->text(),
                              findCtrl<QLabel>(&dialog, 1025)->text(),
                              findCtrl<QLabel>(&dialog, 1024)->text()};
    QCOMPARE(figures, QStringList({"4个", "150.00", "-70.00"}));

    dialog.setRowsReadAtOnce(1);
    dialog.query();
    // Checked before the event loop runs again, so only the first row can be there. QTRY_VERIFY
    // below then runs the loop and lets the background reading go on.
    QCOMPARE(column(orders, 1), QStringList({"A"}));
    QVERIFY(dialog.isLoading());
    QTRY_VERIFY(!dialog.isLoading());
    QCOMPARE(column(orders, 1), QStringList({"A", "B", "C", "D"}));
    QCOMPARE(column(orders, 0), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(QStringList({findCtrl<QLabel>(&dialog, 1020)->text(),
                          findCtrl<QLabel>(&dialog, 1025)->text(),
                          findCtrl<QLabel>(&dialog, 1024)->text()}),
             figures);
    // Parts that end exactly at the last order, and parts of one order.
    for (const int partRows : {3, 1}) {
        dialog.setRowsPerPart(partRows);
        dialog.query();
        QTRY_VERIFY(!dialog.isLoading());
        QCOMPARE(column(orders, 1), QStringList({"A", "B", "C", "D"}));
        QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), figures.at(1));
    }

    dialog.query();
    QVERIFY(dialog.isLoading());
    // A is the only row read so far, so the delete happens while the rest is still to come.
    // Neither A may return nor another row be skipped when the list fills up.
    orders->setFocusCell(1, 1);
    shop.prompter.setNextAnswer(true);
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1006), Qt::LeftButton);
    QCOMPARE(shop.prompter.lastText(), QString("删除成功！"));
    shop.prompter.setNextAnswer(false);
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1007), Qt::LeftButton);
    // Checked straight after the click, without waiting: the export itself has to finish the
    // reading before it writes.
    QVERIFY(!dialog.isLoading());
    QCOMPARE(column(orders, 1), QStringList({"B", "C", "D"}));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1020)->text(), QString("3个"));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("120.00"));
    const ReadWorkbook book = readWorkbook(shop.folder.files().file(FixedExportName()));
    // One heading row and two lines for each of the three orders left, 7 rows in all. B fills rows
    // 1 and 2, C rows 3 and 4, D rows 5 and 6, so cell (6, 1) is the last line's order number.
    QCOMPARE(book.rows.size(), 1 + 3 * 2);
    QCOMPARE(book.cell(1, 1).value.toString(), QString("B"));
    QCOMPARE(book.cell(6, 1).value.toString(), QString("D"));

    auto closing = std::make_unique<CHistoryQueryDlg>(shop.context);
    findCtrl<QCheckBox>(closing.get(), 1018)->setChecked(false);
    closing->setRowsReadAtOnce(1);
    closing->query();
    // The dialog is destroyed with reading still under way. The wait then runs the event loop, so
    // a leftover callback that still used the dialog would show up here and not in a later test.
    closing.reset();
    QTest::qWait(50);
}

void ReportScreensTest::debtStatisticsAndPresetHistory() {
    Shop shop;
    CDebtStatDlg dialog(shop.context);
    // No query() call is needed first; the debt dialog fills its grid while it is constructed.
    QCOMPARE(column(dialog.grid(), 1), QStringList({"张三", "张三丰", "李四"}));
    // The debt is matched by the full name, so 张三丰 gets nothing of what 张三 owes, and C's
    // overpayment leaves an empty cell.
    QCOMPARE(column(dialog.grid(), 5), QStringList({"-70.00", "", ""}));
    QCOMPARE(column(dialog.grid(), 3), QStringList({"经理", "", ""}));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("共 3 个客户"));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1024)->text(), QString("欠款合计：-70.00"));
    // A range of the day before: both whole days count, first and last included.
    dialog.period()->combo()->setCurrentIndex(1);
    dialog.period()->from()->setDate(kDay.addDays(-1));
    dialog.period()->to()->setDate(kDay.addDays(-1));
    dialog.query();
    QCOMPARE(column(dialog.grid(), 5), QStringList({"", "", ""}));
    dialog.period()->to()->setDate(kDay);
    dialog.query();
    QCOMPARE(column(dialog.grid(), 5), QStringList({"-70.00", "", ""}));

    std::optional<CHistoryQueryDlg::Preset> asked;
    // Catches the request instead of opening a window, so the preset can be checked and reused
    // below.
    dialog.openHistory = [&](const CHistoryQueryDlg::Preset& p) { asked = p; };
    Q_EMIT dialog.grid()->doubleClicked(1, 1);
    QVERIFY(asked);
    QCOMPARE(asked->customer, QString("张三"));
    QCOMPARE(asked->range->first, kDay.addDays(-1));
    // The preset history searches at once, by part of the name.
    CHistoryQueryDlg history(shop.context, nullptr, *asked);
    // The customer name also matches C of 张三丰, but the range passed along ends before C's day,
    // which leaves A and B. The search starts from the event loop, hence the retrying compare.
    QTRY_COMPARE(history.ordersGrid()->dataRowCount(), 2);
}

void ReportScreensTest::salesStatisticsBothParts() {
    Shop shop;
    CSalesStatDlg dialog(shop.context);
    dialog.query();
    QCOMPARE(column(dialog.grid(), 3), QStringList({"10寸", ""}));
    // Four orders of 2 pieces make 8, and four areas of 0.5 make 2. The amount is 150 for the
    // items plus 4 x 17.50 = 70 for the areas, 220 together.
    QCOMPARE(column(dialog.grid(), 4), QStringList({"8", ""}));
    QCOMPARE(column(dialog.grid(), 5), QStringList({"", "2"}));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1022)->text(), QString("销售金额合计：220.00"));
    dialog.setScope(SalesScope::Areas);
    dialog.query();
    QCOMPARE(column(dialog.grid(), 0), QStringList({"1"}));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1021)->text(), QString("销售面积合计：2.0000"));
}

void ReportScreensTest::salesChartsDrawTheTable_data() {
    QTest::addColumn<int>("scope");
    QTest::addColumn<QDate>("from"); // invalid: the whole history
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<QString>("undated");
    // Each order has an item line of its total and an area line of 17.50;
    // the orders lie on 2024-12-31, 2025-02-01, 2025-04-30 and 2025-05-01/02.
    QTest::newRow("whole history, months without sales")
        << int(SalesScope::All) << QDate() << QDate()
        << QStringList{"57.50", "0.00", "43.00", "0.00", "27.50", "192.50"} << "12.00";
    QTest::newRow("items across the year end")
        << int(SalesScope::Items) << QDate(2024, 12, 15) << QDate(2025, 2, 10)
        << QStringList{"40.00", "0.00", "25.50"} << QString();
    QTest::newRow("areas of one day") << int(SalesScope::Areas) << kDay.addDays(-1)
                                      << kDay.addDays(-1) << QStringList{"17.50"} << QString();
    QTest::newRow("a month without sales")
        << int(SalesScope::All) << QDate(2025, 3, 1) << QDate(2025, 3, 31) << QStringList{"0.00"}
        << QString();
}

void ReportScreensTest::salesChartsDrawTheTable() {
    QFETCH(int, scope);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, months);
    QFETCH(QString, undated);
    Shop shop;
    // E and F lie on the last second of a year and the first second of a month, where a wrong
    // month border would move them.
    store(shop.db, "E", "李四", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "40", "", "40");
    store(shop.db, "F", "李四", QDateTime(QDate(2025, 2, 1), QTime(0, 0, 0)), "25.50", "", "25.50");
    // Lines of an order without a time count in the table, in no month.
    shop.db.exec("insert into lsdj(dh, khmc, je, yh, xs) values('G', '李四', '12', '', '12')");
    shop.db.exec("insert into djmx(dh, ywlb, ywmc, sl, xj) values('G', '相册', '10寸', '1', '12')");
    CSalesStatDlg dialog(shop.context);
    dialog.setScope(SalesScope(scope));
    if (from.isValid())
        setPeriod(dialog.period(), from, to);
    dialog.query();

    // The category bars are the table's amounts, an item category's names
    // together.
    QMap<QString, double> table;
    double total = 0.0;
    for (int r = 1; r < dialog.grid()->rowCount(); ++r) {
        const QString category = dialog.grid()->text(r, 2);
        table[category.isEmpty() ? dialog.grid()->text(r, 1) : category] +=
            dialog.grid()->text(r, 6).toDouble();
        total += dialog.grid()->text(r, 6).toDouble();
    }
    QMap<QString, QString> expected;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        expected.insert(it.key(), TextNumber::money(it.value()));
    QCOMPARE(barsOf(dialog.categoryChart()), expected);
    QCOMPARE(dialog.categoryChart()->valueLabels().size(), expected.size());
    QCOMPARE(findCtrl<QLabel>(&dialog, 1022)->text(),
             QString("销售金额合计：%1").arg(TextNumber::money(total)));

    // The months ask the database only once their chart is looked at.
    QVERIFY(pointsOf(dialog.monthChart()).isEmpty());
    dialog.tabs()->setCurrentWidget(dialog.monthChart());
    QCOMPARE(pointsOf(dialog.monthChart()), months);
    QCOMPARE(dialog.monthChart()->valueLabels(), months);
    QCOMPARE(TextNumber::money(sumOf(months) + undated.toDouble()), TextNumber::money(total));
    // With an empty amount the text searched for is only the wording after it, so the note must
    // not mention undated lines at all.
    QCOMPARE(dialog.monthChart()->note()->text().contains(undated + " 元的明细"),
             !undated.isEmpty());
}

void ReportScreensTest::debtChartSplitsTheTableDebtByAge_data() {
    QTest::addColumn<QString>("stranger"); // a debtor that is no customer
    QTest::newRow("walk-in customer") << "guest";
    QTest::newRow("order without a name") << "";
}

void ReportScreensTest::debtChartSplitsTheTableDebtByAge() {
    QFETCH(QString, stranger);
    Shop shop; // the clock stands at noon of kDay; 张三 owes 70 on orders of kDay
    // Stores an unpaid order without discount, so its full amount is owed. The age counts back
    // from kDay in calendar days.
    const auto owing = [&](const QString& number, const QString& customer, int daysOld,
                           const QTime& at, const QString& amount) {
        store(shop.db, number, customer, QDateTime(kDay.addDays(-daysOld), at), amount, "", "0");
    };
    // E and F are only one second apart, yet E is 30 calendar days old and stays in the first
    // band, while F is 31 and falls in the second. Counting elapsed hours from noon would hardly
    // tell them apart.
    owing("E", "李四", 30, QTime(0, 0, 0), "5");
    owing("F", "李四", 31, QTime(23, 59, 59), "7");
    owing("G", "张三丰", 61, QTime(0, 0, 0), "11");
    owing("H", "张三丰", 200, QTime(8, 0, 0), "13");
    // The large amount makes it obvious if the chart counts a debtor that the table does not list.
    owing("I", stranger, 0, QTime(9, 0, 0), "1000"); // the table leaves it out
    CDebtStatDlg dialog(shop.context);
    QCOMPARE(findCtrl<QLabel>(&dialog, 1024)->text(), QString("欠款合计：-106.00"));
    dialog.tabs()->setCurrentWidget(dialog.ageChart());
    // The first band is the 70 from A and B plus 5 from E. The four bands add up to 106, the debt
    // in the table.
    const QMap<QString, QString> bands{{DebtByAge::bandName(0), "75.00"},
                                       {DebtByAge::bandName(1), "7.00"},
                                       {DebtByAge::bandName(2), "11.00"},
                                       {DebtByAge::bandName(3), "13.00"}};
    QCOMPARE(barsOf(dialog.ageChart()), bands);
    QCOMPARE(dialog.ageChart()->valueLabels(), QStringList({"75.00", "7.00", "11.00", "13.00"}));
    QCOMPARE(dialog.ageChart()->note()->text(), QString("欠款合计：106.00 元"));

    // The date range of the table limits the orders of the chart too.
    setPeriod(dialog.period(), kDay.addDays(-31), kDay.addDays(-1));
    dialog.query();
    QCOMPARE(findCtrl<QLabel>(&dialog, 1024)->text(), QString("欠款合计：-12.00"));
    // Only E and F lie in the range, 5 + 7 = 12. Bands without debt keep their place with 0.00.
    QCOMPARE(dialog.ageChart()->valueLabels(), QStringList({"5.00", "7.00", "0.00", "0.00"}));
}

void ReportScreensTest::chartsRedrawOnQueryAndSaveAsPng() {
    Shop shop;
    CSalesStatDlg dialog(shop.context);
    TempDataFolder chosen;
    // Nothing to save before the first query.
    shop.prompter.setNextFileName(chosen.filePath("类别"));
    dialog.categoryChart()->saveButton()->click();
    QCOMPARE(shop.prompter.lastText(), QString("没有可保存的图表，请先查询。"));
    QVERIFY(!QFileInfo::exists(chosen.filePath("类别.png")));

    dialog.tabs()->setCurrentWidget(dialog.monthChart());
    setPeriod(dialog.period(), kDay, kDay);
    dialog.query();
    // 30 + 100 for the items plus two areas of 17.50 give 165. The chart's tab is current before
    // the query, so the query itself has to redraw it.
    QCOMPARE(pointsOf(dialog.monthChart()), QStringList{"165.00"});
    QCOMPARE(barsOf(dialog.categoryChart()).value("相册"), QString("130.00"));
    setPeriod(dialog.period(), kDay.addDays(-1), kDay.addDays(1));
    dialog.query();
    // The wider range adds D in April, 10 + 17.50, and C in May, which brings the month to 192.50.
    QCOMPARE(pointsOf(dialog.monthChart()), QStringList({"27.50", "192.50"}));
    QCOMPARE(barsOf(dialog.categoryChart()).value("相册"), QString("150.00"));

    // The chart on a tab not shown is saved as well; the suffix is added.
    DialogDriver::click(dialog, 1005);
    // No file name is set again: the refused save left the one given at the start in place.
    dialog.categoryChart()->saveButton()->click();
    const QImage image(chosen.filePath("类别.png"));
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 400 && image.height() >= 300);
    QCOMPARE(shop.prompter.lastText(),
             QString("图片已保存到 %1").arg(QDir::toNativeSeparators(chosen.filePath("类别.png"))));
}

void ReportScreensTest::chooserOpensTheChosenReport() {
    Shop shop;
    COrderEntryDlg window(shop.context);
    // The steps are queued in the order in which the dialogs will open: the first picks the third
    // report in the chooser and accepts, the second notes the title of what follows. Both must be
    // in place before execute(), which runs the dialogs through the driver.
    shop.dialogs.then([](QDialog& d) {
        findCtrl<QListWidget>(&d, 1038)->setCurrentRow(2);
        DialogDriver::click(d, 1);
    });
    QStringList opened;
    shop.dialogs.then([&](QDialog& d) { opened.append(d.windowTitle()); });
    window.commands().execute(1019);
    QCOMPARE(opened, QStringList{"产品销售情况统计"});
    QCOMPARE(shop.dialogs.titles(), QStringList({"选择统计项目", "产品销售情况统计"}));
}

void ReportScreensTest::statisticsExportKeepsFiguresAndFolder() {
    Shop shop;
    // The phone number starts with a zero, which would be lost if the export wrote it as a number.
    CustomerRepository(shop.db).add(Customer{"王五", "013812345678", "", "", "", "ww"});
    DepositLedger(shop.db).record("王五", shop.clock.now(), false, "100.50", "", "");
    CDebtStatDlg dialog(shop.context);
    // Returns the path offered by the first save prompt since the prompter was last cleared, which
    // is why clear() comes before each further export.
    const auto proposedName = [&shop] {
        const QList<ScriptedPrompter::Shown> shown = shop.prompter.shown();
        for (const ScriptedPrompter::Shown& s : shown) {
            if (s.kind == "save")
                return s.text;
        }
        return QString();
    };

    TempDataFolder chosen;
    shop.prompter.setNextFileName(chosen.filePath("欠款"));
    // Id 1006 is the export button in this dialog, though it deletes in the history dialog.
    DialogDriver::click(dialog, 1006);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Before a folder has been chosen, the proposal falls back to the user's documents folder.
    QCOMPARE(proposedName(), QDir(documents).filePath("导出内容"));
    const ReadWorkbook book = readWorkbook(chosen.filePath("欠款.xlsx"));
    // One heading row and four customers. Phone numbers must arrive as text, while amounts and row
    // numbers arrive as numbers that a spreadsheet can add up.
    QCOMPARE(book.rows.size(), 5);
    QCOMPARE(book.cell(4, 2).value.toString(), QString("013812345678"));
    QCOMPARE(book.cell(4, 4).value.toDouble(), 100.5);
    QCOMPARE(book.cell(4, 4).format, QString("0.00"));
    QCOMPARE(book.cell(1, 5).value.toDouble(), -70.0);
    QCOMPARE(book.cell(2, 5).kind, QString()); // no debt: an empty cell
    QCOMPARE(book.cell(3, 0).value.toDouble(), 3.0);
    QCOMPARE(book.centSums.value(4), QString("100.50"));

    // The next export, also after a restart, opens in the folder chosen last.
    shop.prompter.clear();
    DialogDriver::click(dialog, 1006);
    QCOMPARE(proposedName(), QDir(chosen.path()).filePath("导出内容"));
    shop.prompter.clear();
    // A new context over the same files and database stands for a restart: the folder must come
    // from what was stored, not from the memory of the first context.
    AppContext restarted(shop.folder.files(), shop.db, shop.prompter, shop.clock);
    ExportGridToSpreadsheet(restarted, &dialog, dialog.grid());
    QCOMPARE(proposedName(), QDir(chosen.path()).filePath("导出内容"));
}

// Supplies main() with an application object, which the widgets need. As the class is declared in
// a source file, its generated moc code has to be included here for the slots to be found.
QTEST_MAIN(ReportScreensTest)
#include "tst_reportscreens.moc"

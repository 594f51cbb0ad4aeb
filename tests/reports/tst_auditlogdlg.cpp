/*
 * Tests the audit log dialog against a small fixed trail: what it shows on opening, what its
 * filters select and what it exports. Trail builds a database, a prompter and a clock fixed at
 * kNow, joins them in an AppContext and writes four entries. Each test creates its dialog from
 * that context after the entries are written, works its boxes and buttons, and compares the entry
 * keys, the grid or the exported workbook.
 */
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"
#include "WorkbookReader.h"

#include "reports/CAuditLogDlg.h"
#include "reports/PeriodChooser.h"
#include "store/AuditTrail.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2024, 3, 10), QTime(12, 0, 0));

// A trail of four changes over ten days, by three operators at two counters.
struct Trail {
    // The order of the members matters: db and context refer to data, prompter and clock, which
    // must be constructed before them and destroyed after them.
    FreshDatabase data;
    Database& db = data.db;
    ScriptedPrompter prompter;
    FixedClock clock{kNow};
    AppContext context{data.folder.files(), data.db, prompter, clock};

    Trail() {
        const auto at = [](int day, int hour) {
            return QDateTime(QDate(2024, 3, day), QTime(hour, 0));
        };
        // The days are 1, 5, 9 and 10 March with kNow on the 10th, so a week back from now leaves
        // out just the first entry.
        const QList<AuditTrail::Entry> rows{
            {0, at(1, 9), "小王", "前台", "删除订单", "1001", "张三 合计 120.00 现收 100.00"},
            {0, at(5, 10), "小李", "前台", "预存款", "张三", "充值 +100.00 余额 0.00 → 100.00"},
            {0, at(9, 11), "小王", "后台", "价格修改", "系统默认", "冲印/6寸 0.80 → 1.00"},
            {0, at(10, 8), "管理员", "后台", "权限修改", "小李", "+预存款"},
        };
        for (const AuditTrail::Entry& e : rows)
            AuditTrail::write(db, e);
    }
};

QStringList keysOf(const CAuditLogDlg& dialog) {
    QStringList keys;
    for (const AuditTrail::Entry& e : dialog.entries())
        keys.append(e.key);
    return keys;
}

// Returns void because QVERIFY2 leaves the function on failure. That ends this helper and marks
// the test as failed, but the caller runs on.
void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

} // namespace

class TestAuditLogDlg : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheLastWeek();
    void filtersGiveTheirRows_data();
    void filtersGiveTheirRows();
    void exportWritesTheRowsShown();
};

void TestAuditLogDlg::opensOnTheLastWeek() {
    Trail trail;
    CAuditLogDlg dialog(trail.context);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("操作日志"));
    // The entry of 1 March, key 1001, is older than the week, and the others come oldest first.
    QCOMPARE(keysOf(dialog), QStringList({"张三", "系统默认", "小李"}));

    QStringList operators;
    for (int i = 0; i < dialog.operatorBox()->count(); ++i)
        operators.append(dialog.operatorBox()->itemText(i));
    QStringList expected{"管理员", "小李", "小王"};
    // Sorted by QString's own order, which the dialog's list must follow after its leading entry
    // for all operators.
    expected.sort();
    QCOMPARE(operators, QStringList{"全部"} + expected);
    QCOMPARE(dialog.kindBox()->count(), AuditTrail::kindTexts().size() + 1);

    const CGridCtrl* grid = dialog.grid();
    QCOMPARE(grid->text(0, 0), QStringLiteral("序号"));
    QCOMPARE(grid->rowTexts(0), QStringList({"时间", "操作员", "电脑", "类别", "对象", "内容"}));
    QCOMPARE(grid->text(1, 0), QStringLiteral("1"));
    QCOMPARE(grid->rowTexts(1), QStringList({"2024/03/05 10:00:00", "小李", "前台", "预存款",
                                             "张三", "充值 +100.00 余额 0.00 → 100.00"}));
    // Nothing on the screen changes a row.
    QVERIFY(!grid->isEditable());
}

// The keys are listed in order of time. In "last day included" the end date of 9 March takes in
// the entry of 11:00 that day but not the one of the 10th at 08:00.
void TestAuditLogDlg::filtersGiveTheirRows_data() {
    QTest::addColumn<QDate>("from"); // null: the whole trail
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("keys");
    const QString all = QStringLiteral("全部");
    QTest::newRow("everything") << QDate() << QDate() << all << all
                                << QStringList{"1001", "张三", "系统默认", "小李"};
    QTest::newRow("one day") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << all << all
                             << QStringList{"1001"};
    QTest::newRow("last day included")
        << QDate(2024, 3, 2) << QDate(2024, 3, 9) << all << all << QStringList{"张三", "系统默认"};
    QTest::newRow("one operator") << QDate() << QDate() << "小王" << all
                                  << QStringList{"1001", "系统默认"};
    QTest::newRow("one kind") << QDate() << QDate() << all << "预存款" << QStringList{"张三"};
    QTest::newRow("all three") << QDate(2024, 3, 9) << QDate(2024, 3, 10) << "小王"
                               << "价格修改" << QStringList{"系统默认"};
    QTest::newRow("none match") << QDate() << QDate() << "小李"
                                << "删除订单" << QStringList{};
}

void TestAuditLogDlg::filtersGiveTheirRows() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, operatorName);
    QFETCH(QString, kind);
    QFETCH(QStringList, keys);
    Trail trail;
    CAuditLogDlg dialog(trail.context);
    // A null date stands for the whole trail and is chosen by name in the period box; otherwise
    // both ends are set.
    if (from.isNull()) {
        choose(dialog.period()->combo(), "全部");
    } else {
        dialog.period()->from()->setDate(from);
        dialog.period()->to()->setDate(to);
    }
    choose(dialog.operatorBox(), operatorName);
    choose(dialog.kindBox(), kind);
    QTest::mouseClick(dialog.findChild<QPushButton*>("queryButton"), Qt::LeftButton);

    QCOMPARE(keysOf(dialog), keys);
    // The grid has one row more than the entries, for the captions.
    QCOMPARE(dialog.grid()->rowCount(), keys.size() + 1);
}

void TestAuditLogDlg::exportWritesTheRowsShown() {
    Trail trail;
    CAuditLogDlg dialog(trail.context);
    choose(dialog.operatorBox(), "小王");
    choose(dialog.period()->combo(), "全部");
    // The export takes the rows shown, so the new filters must be applied first.
    dialog.query();
    TempDataFolder chosen;
    // The name is given without an extension; the file is expected as 日志.xlsx.
    trail.prompter.setNextFileName(chosen.filePath("日志"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("exportButton"), Qt::LeftButton);

    const ReadWorkbook book = readWorkbook(chosen.filePath("日志.xlsx"));
    QCOMPARE(book.rows.size(), 3);
    const QStringList header{"序号", "时间", "操作员", "电脑", "类别", "对象", "内容"};
    for (int c = 0; c < header.size(); ++c)
        QCOMPARE(book.cell(0, c).value.toString(), header.at(c));
    const QList<QStringList> rows{
        {"小王", "前台", "删除订单", "1001", "张三 合计 120.00 现收 100.00"},
        {"小王", "后台", "价格修改", "系统默认", "冲印/6寸 0.80 → 1.00"}};
    for (int r = 0; r < rows.size(); ++r) {
        // Columns 0 and 1 hold the row number and the time, so the texts start at column 2.
        for (int c = 0; c < rows.at(r).size(); ++c)
            QCOMPARE(book.cell(r + 1, c + 2).value.toString(), rows.at(r).at(c));
    }
    QCOMPARE(book.cell(1, 1).value.toString(), QStringLiteral("2024-03-01T09:00:00"));
}

QTEST_MAIN(TestAuditLogDlg)
#include "tst_auditlogdlg.moc"

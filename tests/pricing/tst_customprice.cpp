/*
 * Drives CCustomPriceDlg for the customer 张三 and checks the grid, the messages and the stored rows
 * afterwards. A test may first change 张三's rows by SQL, then opens the dialog, ticks rows or types
 * a price through the helpers, and presses 1005 to apply a discount to the ticked rows or 1006 to
 * save typed prices. expectOthersUntouched then confirms that the default list and 李四 kept their
 * prices. Tests that open the price box or click a header call show() first, because both need a
 * visible dialog.
 */
#include "PriceShop.h"

#include "core/ProgramTitle.h"
#include "pricing/CCustomPriceDlg.h"
#include "pricing/PriceRepository.h"
#include "pricing/SpecialPriceEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Form of PriceShop::business(): the last two fields are the unit price and the special price,
// equal until a test changes one. Tests replace entries by index, 0 for 12寸 and 2 for 7寸, so the
// order matters here even though comparisons sort.
const QStringList kBusiness = {"制作/相册/12寸/本/40/40", "制作/相册/10寸/本/60/60",
                               "制作/摆台/7寸/个/25/25", "数码/冲印/6寸/张/1.50/1.50"};
const QStringList kMaterials = {"相纸/35/35", "布纹/60/60"};

// 张三's business rows with new special prices for some names.
QStringList withSpecial(QStringList rows, const QHash<QString, QString>& byName) {
    // Field 2 is the name; fields 0 to 4 are kept and the sixth is replaced. With {"10寸", "55"},
    // "制作/相册/10寸/本/60/60" becomes "制作/相册/10寸/本/60/55". Rows whose name is not in the hash pass
    // unchanged.
    for (QString& row : rows) {
        const QString name = row.section('/', 2, 2);
        if (byName.contains(name))
            row = row.section('/', 0, 4) + '/' + byName.value(name);
    }
    return rows;
}

// The others keep their prices whatever 张三's dialog did.
void expectOthersUntouched(PriceShop& shop) {
    for (const QString owner : {"系统默认", "李四"}) {
        QCOMPARE(shop.business(owner), sorted(kBusiness));
        QCOMPARE(shop.materials(owner), sorted(kMaterials));
    }
}

// A click in column 1 toggles the tick, so a second call for the same name takes it off again. The
// name is in column 4 of the business grid but in column 2 of the material grid, which has no type
// or category columns.
void tick(CCustomPriceDlg& dialog, const QString& name, int nameColumn = 4) {
    const int row = findRow(dialog.grid(), nameColumn, name);
    QVERIFY(row > 0);
    clickCell(dialog.grid(), row, 1);
}

// The discount goes in as key presses, so any filtering the box does on input applies as it would
// for the operator.
void typeDiscount(CCustomPriceDlg& dialog, const QString& discount) {
    auto* box = findCtrl<QLineEdit>(&dialog, 1010);
    box->clear();
    QTest::keyClicks(box, discount);
}

// Opens the price box over a row's special price and types a price into it.
void typePrice(CCustomPriceDlg& dialog, int row, const QString& price) {
    // The special price is the last column in both modes: 7 of the 8 business columns, 4 of the 5
    // material columns.
    const int column = dialog.grid()->columnCount() - 1;
    clickCell(dialog.grid(), row, column);
    QLineEdit* box = dialog.priceEditor()->box();
    // isVisible() is false for a child of a hidden window, so the dialog must have been shown
    // before this helper is called.
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), dialog.grid()->text(row, column));
    // With the old price selected, the first key replaces it. An empty price types nothing and
    // leaves the old text selected, which typedPriceFollowsItsRowThroughASort relies on.
    box->selectAll();
    QTest::keyClicks(box, price);
}

// Grid column n is section n - 1 of the view's horizontal header, because the number column is not
// one of its sections. The click lands 5 pixels inside the left edge of the section and goes to
// the viewport, where a header receives its mouse events.
void clickHeader(CGridCtrl* grid, int column) {
    QHeaderView* header = grid->view()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column - 1) + 5, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// The test functions share no state: each builds its own PriceShop, so they can run alone or in
// any order.
class CustomPriceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithTheCustomersOwnList();
    void batchAdjustment_data();
    void batchAdjustment();
    void onlyTickedRowsChange();
    void rowsWithoutNumberSkipped();
    void tickAllAndCategoryChange();
    void sortedGridWritesTheRightRows_data();
    void sortedGridWritesTheRightRows();
    void typedPriceFollowsItsRowThroughASort();
    void squareMetreMode();
    void failedWriteStoresNothing_data();
    void failedWriteStoresNothing();
};

void CustomPriceTest::opensWithTheCustomersOwnList() {
    PriceShop shop;
    // The special price is changed before the dialog opens, so the 10寸 row must show 55 beside a
    // unit price of 60. That tells the customer's own row apart from the default one.
    shop.db.exec("update ywkd set tsj='55' where kh='张三' and yw='10寸'");
    CCustomPriceDlg dialog(shop.context, "张三");
    QCOMPARE(dialog.windowTitle(), QString("独立定价"));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("客户名：张三"));
    QVERIFY(findCtrl<QAbstractButton>(&dialog, 1026)->isChecked());
    QVERIFY(findCtrl<QAbstractButton>(&dialog, 1003)->isChecked());
    QCOMPARE(dialog.grid()->columnCount(), 8);
    QCOMPARE(sorted(gridRows(dialog.grid())),
             sorted({"|制作|相册|12寸|本|40|40", "|制作|相册|10寸|本|60|55",
                     "|制作|摆台|7寸|个|25|25"}));
    auto* categories = findCtrl<QComboBox>(&dialog, 1011);
    QCOMPARE(categories->currentText(), QString("请选择..."));
    // The prompt entry plus 相册 and 摆台: 相册 has two rows but is listed once.
    QCOMPARE(categories->count(), 3);
    QVERIFY(!dialog.priceEditor()->box()->isVisible());
    QCOMPARE(shop.business("张三"), sorted(withSpecial(kBusiness, {{"10寸", "55"}})));
    expectOthersUntouched(shop);
}

void CustomPriceTest::batchAdjustment_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("special"); // empty: nothing happens
    QTest::newRow("10 at 20") << "10"
                              << "20"
                              << "8.00";
    QTest::newRow("0.7 at 10") << "0.7"
                               << "10"
                               << "0.63";
    QTest::newRow("12.5 at 15, half cent falls") << "12.5"
                                                 << "15"
                                                 << "10.62";
    QTest::newRow("25 at 12.5, half cent falls") << "25"
                                                 << "12.5"
                                                 << "21.87";
    QTest::newRow("1 at 0.5, half cent falls") << "1"
                                               << "0.5"
                                               << "0.99";
    QTest::newRow("10 at -10 raises") << "10"
                                      << "-10"
                                      << "11.00";
    QTest::newRow("empty discount") << "10"
                                    << ""
                                    << "";
    QTest::newRow("discount not a number") << "10"
                                           << "abc"
                                           << "";
}

void CustomPriceTest::batchAdjustment() {
    QFETCH(QString, base);
    QFETCH(QString, discount);
    QFETCH(QString, special);
    PriceShop shop;
    // Only the unit price changes and the special price stays 25. The result must therefore be
    // computed from the unit price, and a refused discount is recognised by the 25 that remains.
    shop.db.exec("update ywkd set dj=? where kh='张三' and yw='7寸'", {base});
    CCustomPriceDlg dialog(shop.context, "张三");
    tick(dialog, "7寸");
    typeDiscount(dialog, discount);
    DialogDriver::click(dialog, 1005);

    QStringList expected = kBusiness;
    expected[2] = "制作/摆台/7寸/个/" + base + '/' + (special.isEmpty() ? "25" : special);
    QCOMPARE(shop.business("张三"), sorted(expected));
    expectOthersUntouched(shop);
    const int row = findRow(dialog.grid(), 4, "7寸");
    QCOMPARE(dialog.grid()->text(row, 7), special.isEmpty() ? QString("25") : special);
    // An empty or non-numeric discount is ignored without a message, so nothing at all may have
    // reached the prompter.
    QCOMPARE(shop.prompter.lastText(), special.isEmpty() ? QString() : QString("调价成功！"));
}

void CustomPriceTest::onlyTickedRowsChange() {
    PriceShop shop;
    CCustomPriceDlg dialog(shop.context, "张三");
    // 12寸 ends up ticked, 7寸 is ticked and unticked, 10寸 is never touched. At 50 percent only 12寸
    // moves, from 40 to 20.00.
    tick(dialog, "12寸");
    tick(dialog, "7寸");
    tick(dialog, "7寸"); // ticked twice: unticked again
    QCOMPARE(dialog.grid()->text(findRow(dialog.grid(), 4, "7寸"), 1), QString());
    typeDiscount(dialog, "50");
    DialogDriver::click(dialog, 1005);
    QCOMPARE(shop.business("张三"), sorted(withSpecial(kBusiness, {{"12寸", "20.00"}})));
    expectOthersUntouched(shop);
    QCOMPARE(shop.prompter.shown().last().caption, programTitle());
}

void CustomPriceTest::rowsWithoutNumberSkipped() {
    PriceShop shop;
    // 面议 is not a number, so no discount can be computed for 12寸 and its special price stays 40.
    // The other ticked rows are still adjusted: 60 to 54.00 and 25 to 22.50.
    shop.db.exec("update ywkd set dj='面议' where kh='张三' and yw='12寸'");
    CCustomPriceDlg dialog(shop.context, "张三");
    findCtrl<QCheckBox>(&dialog, 1018)->click();
    typeDiscount(dialog, "10");
    DialogDriver::click(dialog, 1005);
    QStringList expected = withSpecial(kBusiness, {{"10寸", "54.00"}, {"7寸", "22.50"}});
    expected[0] = "制作/相册/12寸/本/面议/40";
    QCOMPARE(shop.business("张三"), sorted(expected));
    expectOthersUntouched(shop);
    // Success is reported first and the count of skipped rows second, so the last two texts are
    // compared and not just the last one.
    QCOMPARE(shop.prompter.texts().mid(shop.prompter.texts().size() - 2),
             QStringList({"调价成功！", "勾选的行中有1行的单价不是数字，未调价。"}));
}

void CustomPriceTest::tickAllAndCategoryChange() {
    PriceShop shop;
    CCustomPriceDlg dialog(shop.context, "张三");
    auto* all = findCtrl<QCheckBox>(&dialog, 1018);
    all->click();
    for (int r = 1; r < dialog.grid()->rowCount(); ++r)
        QCOMPARE(dialog.grid()->text(r, 1), QString("√"));
    all->click();
    for (int r = 1; r < dialog.grid()->rowCount(); ++r)
        QCOMPARE(dialog.grid()->text(r, 1), QString());

    // Everything is ticked again so that the category change has ticks to drop. The reload must
    // clear the rows and the tick-all box together; otherwise the discount below would still reach
    // rows the operator no longer sees as ticked.
    all->click();
    auto* categories = findCtrl<QComboBox>(&dialog, 1011);
    const int album = categories->findText("相册");
    categories->setCurrentIndex(album);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself.
    Q_EMIT categories->activated(album);
    QCOMPARE(sorted(gridRows(dialog.grid())),
             sorted({"|制作|相册|12寸|本|40|40", "|制作|相册|10寸|本|60|60"}));
    QVERIFY(!all->isChecked());
    typeDiscount(dialog, "10");
    DialogDriver::click(dialog, 1005); // no row is ticked any more
    QCOMPARE(shop.business("张三"), sorted(kBusiness));

    findCtrl<QAbstractButton>(&dialog, 1000)->click(); // 数码
    QCOMPARE(gridRows(dialog.grid()), QStringList({"|数码|冲印|6寸|张|1.50|1.50"}));
    expectOthersUntouched(shop);
}

void CustomPriceTest::sortedGridWritesTheRightRows_data() {
    QTest::addColumn<bool>("batch");
    QTest::newRow("批量调价") << true;
    QTest::newRow("保存调价") << false;
}

// After a sort, a row's place on the screen differs from the place it was loaded at. Both ways of
// writing must store the price under 10寸, now in row 1, and not under the business that was loaded
// first. The batch gives 60 * 0.9 = 54.00 with two decimals, while a typed 48 is stored as typed.
void CustomPriceTest::sortedGridWritesTheRightRows() {
    QFETCH(bool, batch);
    PriceShop shop;
    CCustomPriceDlg dialog(shop.context, "张三");
    dialog.show();
    CGridCtrl* grid = dialog.grid();
    const int loadedAt = findRow(grid, 4, "10寸");
    // The first click sorts ascending and the second turns the order round.
    clickHeader(grid, 6);
    clickHeader(grid, 6); // 单价, descending: 10寸 (60), 12寸 (40), 7寸 (25)
    QCOMPARE(grid->text(1, 4), QString("10寸"));
    QVERIFY(loadedAt != 1); // the row really moved
    if (batch) {
        clickCell(grid, 1, 1);
        typeDiscount(dialog, "10");
        DialogDriver::click(dialog, 1005);
    } else {
        typePrice(dialog, 1, "48");
        DialogDriver::click(dialog, 1006);
    }
    const QString price = batch ? "54.00" : "48";
    QCOMPARE(grid->text(1, 7), price);
    QCOMPARE(shop.business("张三"), sorted(withSpecial(kBusiness, {{"10寸", price}})));
    expectOthersUntouched(shop);
    QCOMPARE(shop.prompter.lastText(), QString("调价成功！"));
}

void CustomPriceTest::typedPriceFollowsItsRowThroughASort() {
    PriceShop shop;
    CCustomPriceDlg dialog(shop.context, "张三");
    dialog.show();
    CGridCtrl* grid = dialog.grid();
    const int row = findRow(grid, 4, "7寸");
    typePrice(dialog, row, "3.5.8"); // the box keeps digits and one point
    QCOMPARE(dialog.priceEditor()->box()->text(), QString("3.58"));
    // The sort comes while 3.58 is still in the open box. The price has to be taken over into the
    // 7寸 row and the box closed before the rows move, or it would land in whichever row takes that
    // place.
    clickHeader(grid, 4); // sorted by name while the box is open
    QVERIFY(!dialog.priceEditor()->box()->isVisible());
    QVERIFY(findRow(grid, 4, "7寸") != row); // the row really moved
    QCOMPARE(grid->text(findRow(grid, 4, "7寸"), 7), QString("3.58"));
    QCOMPARE(grid->text(row, 7), grid->text(row, 6)); // the row now there kept its price
    // An emptied cell stores empty text.
    typePrice(dialog, findRow(grid, 4, "12寸"), "");
    // typePrice with an empty price leaves the old 40 selected, so one Backspace empties the box.
    // Saving then writes both pending edits at once, 3.58 for 7寸 and empty text for 12寸.
    QTest::keyClick(dialog.priceEditor()->box(), Qt::Key_Backspace);
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.business("张三"),
             sorted(withSpecial(kBusiness, {{"7寸", "3.58"}, {"12寸", ""}})));
    expectOthersUntouched(shop);
}

void CustomPriceTest::squareMetreMode() {
    PriceShop shop;
    CCustomPriceDlg dialog(shop.context, "张三");
    dialog.show();
    // 1094 switches to the material list, where the type buttons and the category box have no
    // meaning and are disabled. 1026 switches back at the end of the test.
    findCtrl<QAbstractButton>(&dialog, 1094)->click();
    QCOMPARE(dialog.mode(), CCustomPriceDlg::Mode::Material);
    QVERIFY(!findCtrl<QAbstractButton>(&dialog, 1000)->isEnabled());
    QVERIFY(!findCtrl<QComboBox>(&dialog, 1011)->isEnabled());
    QCOMPARE(sorted(gridRows(dialog.grid())), sorted({"|相纸|35|35", "|布纹|60|60"}));

    // Both ways of writing are used on one list: the batch stores 60 * 0.875 = 52.50 for 布纹, then
    // the save stores the typed 30 for 相纸. The save must not undo the batch.
    tick(dialog, "布纹", 2);
    typeDiscount(dialog, "12.5");
    DialogDriver::click(dialog, 1005);
    dialog.grid()->sortByColumn(2, true); // 布纹 before 相纸
    typePrice(dialog, 2, "30");
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.materials("张三"), sorted(QStringList({"相纸/35/30", "布纹/60/52.50"})));
    QCOMPARE(shop.business("张三"), sorted(kBusiness));
    expectOthersUntouched(shop);

    findCtrl<QAbstractButton>(&dialog, 1026)->click();
    QCOMPARE(dialog.grid()->columnCount(), 8);
    QVERIFY(findCtrl<QAbstractButton>(&dialog, 1000)->isEnabled());
    QVERIFY(findCtrl<QAbstractButton>(&dialog, 1003)->isChecked());
}

void CustomPriceTest::failedWriteStoresNothing_data() {
    QTest::addColumn<bool>("batch");
    QTest::newRow("批量调价") << true;
    QTest::newRow("保存调价") << false;
}

// The trigger lets updates of the other rows through and fails at 7寸. Whatever was written before
// that point must be rolled back, so all of 张三's rows have to match the starting list. The
// database's own text, "locked", must reach the operator under the caption 提示, not the program
// title used for success.
void CustomPriceTest::failedWriteStoresNothing() {
    QFETCH(bool, batch);
    PriceShop shop;
    installFailingTrigger(shop.db, "stop", "update", "ywkd", "new.yw='7寸'", "locked");
    CCustomPriceDlg dialog(shop.context, "张三");
    dialog.show();
    findCtrl<QCheckBox>(&dialog, 1018)->click();
    typeDiscount(dialog, "10");
    if (!batch)
        typePrice(dialog, 1, "33");
    DialogDriver::click(dialog, batch ? 1005 : 1006);
    QVERIFY(shop.prompter.lastText().contains("locked"));
    QCOMPARE(shop.prompter.shown().last().caption, QString("提示"));
    QCOMPARE(shop.business("张三"), sorted(kBusiness));
    expectOthersUntouched(shop);
    // A successful batch would have shown 36.00 for 12寸. After the failure the grid must still say
    // 40.
    if (batch)
        QCOMPARE(dialog.grid()->text(findRow(dialog.grid(), 4, "12寸"), 7),
                 QString("40")); // the screen agrees with the store
}

// Q_OBJECT stands in a .cpp here, so the moc output has to be included below for the class to
// link.
QTEST_MAIN(CustomPriceTest)
#include "tst_customprice.moc"

/*
 * Runs the two dialogs that maintain the default prices, CBusinessPriceDlg for businesses and
 * CSqmPriceDlg for materials, and checks that a change reaches every owner. A typical test fills
 * the entry boxes through enterBusiness or enterMaterial, presses a button by its id, and then
 * compares the prompter's last message, the grid and the stored rows of 系统默认, 张三 and 李四. Refused
 * and failed actions are checked the same way against the starting lists. The last test opens both
 * dialogs from the main window, with callbacks standing in for the operator.
 */
#include "PriceShop.h"

#include "admin/OperatorRepository.h"
#include "app/COrderEntryDlg.h"
#include "core/ProgramTitle.h"
#include "order/PriceListPanel.h"
#include "pricing/CBusinessPriceDlg.h"
#include "pricing/CSqmPriceDlg.h"
#include "pricing/PriceRepository.h"

#include "ui/CGridCtrl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Stored form, with unit price and special price last. changeBusiness replaces entry 1, the 10寸
// row, so the order must stay as it is.
const QStringList kBusiness = {"制作/相册/12寸/本/40/40", "制作/相册/10寸/本/60/60",
                               "制作/摆台/7寸/个/25/25", "数码/冲印/6寸/张/1.50/1.50"};
const QStringList kMaterials = {"相纸/35/35", "布纹/60/60"};

// In the business dialog 1000 is 数码, 1001 is 照相 and 1003 is 制作; choosing one reloads the grid and
// both category boxes.
void chooseType(QDialog& dialog, int ctrlId) {
    auto* radio = findCtrl<QAbstractButton>(&dialog, ctrlId);
    QVERIFY(radio);
    radio->click();
}

// Fills the entry boxes of the business dialog; the price is typed key by key.
void enterBusiness(CBusinessPriceDlg& dialog, const QString& category, const QString& name,
                   const QString& unit, const QString& price) {
    // setEditText() writes into the combo box without picking an entry, so a category that is not
    // in the list yet can be entered too.
    findCtrl<QComboBox>(&dialog, 1012)->setEditText(category);
    findCtrl<QLineEdit>(&dialog, 1010)->setText(name);
    findCtrl<QLineEdit>(&dialog, 1013)->setText(unit);
    findCtrl<QLineEdit>(&dialog, 1015)->clear();
    QTest::keyClicks(findCtrl<QLineEdit>(&dialog, 1015), price);
}

void enterMaterial(CSqmPriceDlg& dialog, const QString& material, const QString& price) {
    findCtrl<QComboBox>(&dialog, 1011)->setEditText(material);
    // The box may still hold the price of a clicked row, and the keys would be added to it. Typing
    // key by key lets the box drop what it does not accept, so "3.5.8" ends up as 3.58.
    findCtrl<QLineEdit>(&dialog, 1010)->clear();
    QTest::keyClicks(findCtrl<QLineEdit>(&dialog, 1010), price);
}

} // namespace

// The test functions build their own PriceShop, so a row changed in one is not seen by another.
class PriceDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void businessListByType();
    void businessFilter();
    void addBusiness_data();
    void addBusiness();
    void addBusinessWithoutCustomers();
    void changeBusiness_data();
    void changeBusiness();
    void deleteBusinessKeepsNumbers();
    void failedAddStoresNothing();
    void materialsOpenEmptyAndAddFirst();
    void addMaterial_data();
    void addMaterial();
    void changeMaterial_data();
    void changeMaterial();
    void deleteMaterial();
    void listsActOnlyOnAChosenRow();
    void mainWindowReloadsAfterDialogs();
};

void PriceDialogsTest::businessListByType() {
    PriceShop shop;
    CBusinessPriceDlg dialog(shop.context);
    QCOMPARE(dialog.windowTitle(), QString("业务定价设置"));
    QCOMPARE(dialog.currentType(), QString("制作"));
    // The grid rows are compared unsorted, so their order is part of the check: the whole list of
    // a type comes by category and name, not in the order the prices were added.
    QCOMPARE(gridRows(dialog.grid()),
             QStringList({"制作|摆台|7寸|个|25", "制作|相册|10寸|本|60", "制作|相册|12寸|本|40"}));
    auto* filter = findCtrl<QComboBox>(&dialog, 1011);
    auto* category = findCtrl<QComboBox>(&dialog, 1012);
    // The filter holds the prompt entry plus 摆台 and 相册. The entry box for new rows holds just the
    // two categories and starts on the first.
    QCOMPARE(filter->count(), 3);
    QCOMPARE(filter->currentText(), QString("请选择..."));
    QCOMPARE(category->count(), 2);
    QCOMPARE(category->currentText(), category->itemText(0));

    // A type without rows must leave nothing behind from 制作: the filter keeps its prompt entry
    // with nothing selected, and the category box is empty, text included.
    chooseType(dialog, 1001); // 照相 has no rows
    QCOMPARE(dialog.grid()->dataRowCount(), 0);
    QCOMPARE(filter->count(), 1);
    QCOMPARE(filter->currentIndex(), -1);
    QCOMPARE(category->count(), 0);
    QCOMPARE(category->currentText(), QString());

    chooseType(dialog, 1000);
    // Clicking a row copies it into the entry boxes, the step that editing starts from.
    clickCell(dialog.grid(), 1, 2);
    QCOMPARE(category->currentText(), QString("冲印"));
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1010)->text(), QString("6寸"));
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1015)->text(), QString("1.50"));
    shop.expectSameForEveryOwner(kBusiness, kMaterials);
}

void PriceDialogsTest::businessFilter() {
    PriceShop shop;
    CBusinessPriceDlg dialog(shop.context);
    auto* filter = findCtrl<QComboBox>(&dialog, 1011);
    const int album = filter->findText("相册");
    filter->setCurrentIndex(album);
    // activated() is emitted by hand because setCurrentIndex() does not send it.
    Q_EMIT filter->activated(album);
    QCOMPARE(gridRows(dialog.grid()),
             QStringList({"制作|相册|12寸|本|40", "制作|相册|10寸|本|60"}));
    // Going back to the prompt entry does not bring the whole list back: it empties the grid.
    filter->setCurrentIndex(0);
    Q_EMIT filter->activated(0);
    QCOMPARE(dialog.grid()->dataRowCount(), 0);
    shop.expectSameForEveryOwner(kBusiness, kMaterials);
}

// A business is identified by type, category and name together: 冲印/6寸 is refused under 数码 but
// accepted under 照相. A missing unit or price stops the add without a message, while a duplicate is
// answered with one. The price box keeps digits and a single point, so "12.5.0a" becomes 12.50,
// and "ab" leaves it empty and counts as no price.
void PriceDialogsTest::addBusiness_data() {
    QTest::addColumn<int>("typeRadio");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("added"); // the stored row, empty when nothing is added

    QTest::newRow("new category") << 1000 << "扩印"
                                  << "8寸"
                                  << "张"
                                  << "2"
                                  << ""
                                  << "数码/扩印/8寸/张/2/2";
    QTest::newRow("price typed 12.5.0a") << 1003 << "相册"
                                         << "16寸"
                                         << "本"
                                         << "12.5.0a"
                                         << ""
                                         << "制作/相册/16寸/本/12.50/12.50";
    QTest::newRow("same name under another type") << 1001 << "冲印"
                                                  << "6寸"
                                                  << "张"
                                                  << "3"
                                                  << ""
                                                  << "照相/冲印/6寸/张/3/3";
    QTest::newRow("duplicate refused") << 1000 << "冲印"
                                       << "6寸"
                                       << "张"
                                       << "9"
                                       << "已有此业务，请重新输入！"
                                       << "";
    QTest::newRow("no unit") << 1000 << "冲印"
                             << "7寸"
                             << ""
                             << "2"
                             << ""
                             << "";
    QTest::newRow("price of letters only") << 1000 << "冲印"
                                           << "7寸"
                                           << "张"
                                           << "ab"
                                           << ""
                                           << "";
}

void PriceDialogsTest::addBusiness() {
    QFETCH(int, typeRadio);
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, added);
    PriceShop shop;
    CBusinessPriceDlg dialog(shop.context);
    chooseType(dialog, typeRadio);
    // Taken after the type is chosen, because that reloads the grid.
    const QStringList before = gridRows(dialog.grid());
    enterBusiness(dialog, category, name, unit, typed);
    DialogDriver::click(dialog, 1005);

    QCOMPARE(shop.prompter.lastText(), message);
    const QStringList expected = added.isEmpty() ? kBusiness : kBusiness + QStringList{added};
    // One add must write the row for the default owner and for both customers, with the special
    // price equal to the unit price. A refused add must leave all three as they were.
    shop.expectSameForEveryOwner(expected, kMaterials);
    QStringList shown = before;
    // The new row is appended at the bottom and the grid is not sorted again. The grid has no
    // special price column, so the last field is cut off: "数码/扩印/8寸/张/2/2" shows as
    // "数码|扩印|8寸|张|2".
    if (!added.isEmpty())
        shown.append(added.section('/', 0, 4).replace('/', '|'));
    QCOMPARE(gridRows(dialog.grid()), shown);
}

void PriceDialogsTest::addBusinessWithoutCustomers() {
    // With no customers there is nobody to copy to, and the add must still store the default row.
    // No type is chosen, because the dialog opens on 制作.
    PriceShop shop(false);
    CBusinessPriceDlg dialog(shop.context);
    enterBusiness(dialog, "相册", "16寸", "本", "80");
    DialogDriver::click(dialog, 1005);
    QCOMPARE(shop.business("系统默认"), sorted(kBusiness + QStringList{"制作/相册/16寸/本/80/80"}));
    // Counts rows of any other owner, so a row stored under an unexpected name would be noticed as
    // well.
    QCOMPARE(shop.db.scalar("select count(*) from ywkd where kh<>'系统默认'").toInt(), 0);
    QCOMPARE(shop.business("张三"), QStringList());
    QCOMPARE(shop.business("李四"), QStringList());
}

// The chosen row is 10寸. The first two cases change it, with or without a new name; the third
// moves it onto 12寸, which exists already, and must be refused.
void PriceDialogsTest::changeBusiness_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // the 10寸 row afterwards, for every owner

    QTest::newRow("renamed and repriced") << "精装相册"
                                          << "10寸加厚"
                                          << "66"
                                          << "修改成功！"
                                          << "制作/精装相册/10寸加厚/本/66/66";
    QTest::newRow("new price only") << "相册"
                                    << "10寸"
                                    << "3.5.8"
                                    << "修改成功！"
                                    << "制作/相册/10寸/本/3.58/3.58";
    QTest::newRow("onto another business") << "相册"
                                           << "12寸"
                                           << "70"
                                           << "已有此业务，请重新输入！"
                                           << "";
}

void PriceDialogsTest::changeBusiness() {
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    PriceShop shop;
    // 张三 pays a special price for 10寸; a change sets it back to the walk-in price.
    shop.db.exec("update ywkd set tsj='50' where kh='张三' and yw='10寸'");
    CBusinessPriceDlg dialog(shop.context);
    // The click chooses the row that 1017 will change. The boxes are filled after it, because
    // choosing a row overwrites them.
    clickCell(dialog.grid(), findRow(dialog.grid(), 3, "10寸"), 3);
    enterBusiness(dialog, category, name, "本", price);
    DialogDriver::click(dialog, 1017);

    QCOMPARE(shop.prompter.lastText(), message);
    if (stored.isEmpty()) {
        // A refused change must not reset the special price either, so 张三 still has 50 beside the
        // unit price of 60.
        QVERIFY(shop.business("张三").contains("制作/相册/10寸/本/60/50"));
        QCOMPARE(shop.business("系统默认"), sorted(kBusiness));
        QCOMPARE(shop.business("李四"), sorted(kBusiness));
        QCOMPARE(findRow(dialog.grid(), 3, "10寸") > 0, true);
        return;
    }
    QCOMPARE(shop.prompter.shown().last().caption, programTitle());
    // Every owner is expected to hold the same row, special price included. 张三's 50 must therefore
    // be gone: after the new price 66, his row ends in 66/66.
    QStringList expected = kBusiness;
    expected[1] = stored;
    shop.expectSameForEveryOwner(expected, kMaterials);
    // The row is looked up by its new name, field 2 of the stored form, which shows that the grid
    // took over the change as well.
    const int row = findRow(dialog.grid(), 3, stored.section('/', 2, 2));
    QVERIFY(row > 0);
    QCOMPARE(dialog.grid()->rowTexts(row).join('/'), stored.section('/', 0, 4));
}

void PriceDialogsTest::deleteBusinessKeepsNumbers() {
    PriceShop shop;
    // These rows are added after the customers exist, so addDefaultBusiness has to write them for
    // 张三 and 李四 too. Each owner then holds 4 + 4 = 8 rows, five of them 数码.
    PriceRepository prices(shop.db);
    prices.addDefaultBusiness("数码", "冲印", "5寸", "张", "1");
    prices.addDefaultBusiness("数码", "冲印", "7寸", "张", "2");
    prices.addDefaultBusiness("数码", "冲印", "8寸", "张", "3");
    prices.addDefaultBusiness("数码", "冲印", "9寸", "张", "4");
    CBusinessPriceDlg dialog(shop.context);
    chooseType(dialog, 1000);
    QCOMPARE(dialog.grid()->dataRowCount(), 5);

    clickCell(dialog.grid(), 2, 3); // 6寸
    // Answering no must leave both the grid and the stored rows alone; the same click is then
    // repeated with yes.
    shop.prompter.setNextAnswer(false);
    DialogDriver::click(dialog, 1016);
    QCOMPARE(dialog.grid()->dataRowCount(), 5);
    QCOMPARE(shop.business("李四").size(), 8);

    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1016);
    QCOMPARE(shop.prompter.lastText(),
             QString("确定删除当前选中记录吗？所有客户都将删除这项业务。"));
    // Deleting 6寸 removes its row, and the rows after it keep their numbers, so 2 is missing.
    QCOMPARE(gridNumbers(dialog.grid()), QStringList({"1", "3", "4", "5"}));
    enterBusiness(dialog, "冲印", "10寸", "张", "5");
    DialogDriver::click(dialog, 1005);
    // The added row is the fifth in the grid and is numbered 5, beside the older row that kept its
    // 5.
    QCOMPARE(gridNumbers(dialog.grid()), QStringList({"1", "3", "4", "5", "5"}));
    for (const QString owner : {"系统默认", "张三", "李四"}) {
        const QStringList rows = shop.business(owner);
        // Eight rows, one deleted and one added, make eight again, so the count alone proves
        // little and the two rows are checked by content.
        QCOMPARE(rows.size(), 8);
        QVERIFY(!rows.contains("数码/冲印/6寸/张/1.50/1.50"));
        QVERIFY(rows.contains("数码/冲印/10寸/张/5/5"));
    }
}

void PriceDialogsTest::failedAddStoresNothing() {
    PriceShop shop;
    // The trigger fails on 李四's row, a customer's copy and not the default one. Rows already
    // written for other owners by the same add must be undone, and the new row must not appear in
    // the grid.
    installFailingTrigger(shop.db, "stop", "insert", "ywkd", "new.kh='李四'", "disk full");
    CBusinessPriceDlg dialog(shop.context);
    const QStringList before = gridRows(dialog.grid());
    enterBusiness(dialog, "相册", "16寸", "本", "80");
    DialogDriver::click(dialog, 1005);
    QVERIFY(shop.prompter.lastText().contains("disk full"));
    QCOMPARE(shop.prompter.shown().last().caption, QString("提示"));
    QCOMPARE(gridRows(dialog.grid()), before);
    shop.expectSameForEveryOwner(kBusiness, kMaterials);
}

void PriceDialogsTest::materialsOpenEmptyAndAddFirst() {
    PriceShop shop;
    // Empties the table for every owner, so the dialog has to open without a row to list, and the
    // first add has no existing material to build on.
    shop.db.exec("delete from pmj");
    CSqmPriceDlg dialog(shop.context);
    QCOMPARE(dialog.windowTitle(), QString("加工类型定价"));
    QCOMPARE(dialog.grid()->dataRowCount(), 0);
    QCOMPARE(findCtrl<QComboBox>(&dialog, 1011)->count(), 0);
    enterMaterial(dialog, "油画布", "120");
    DialogDriver::click(dialog, 1005);
    QCOMPARE(gridRows(dialog.grid()), QStringList({"油画布|120"}));
    shop.expectSameForEveryOwner(kBusiness, {"油画布/120/120"});
}

// The name alone identifies a material, so a second 布纹 is refused whatever its price. A missing
// price stops the add silently, which is why its expected message is empty.
void PriceDialogsTest::addMaterial_data() {
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("added");
    QTest::newRow("new") << "油画布"
                         << "120"
                         << ""
                         << "油画布/120/120";
    QTest::newRow("price typed 3.5.8") << "灯片"
                                       << "3.5.8"
                                       << ""
                                       << "灯片/3.58/3.58";
    QTest::newRow("duplicate refused") << "布纹"
                                       << "70"
                                       << "已有此加工类型，请重新输入！"
                                       << "";
    QTest::newRow("no price") << "灯片"
                              << ""
                              << ""
                              << "";
}

void PriceDialogsTest::addMaterial() {
    QFETCH(QString, material);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, added);
    PriceShop shop;
    CSqmPriceDlg dialog(shop.context);
    // The material list comes in the order the rows were added, unlike the business list, which
    // opens sorted.
    QCOMPARE(gridRows(dialog.grid()), QStringList({"相纸|35", "布纹|60"}));
    enterMaterial(dialog, material, typed);
    DialogDriver::click(dialog, 1005);
    QCOMPARE(shop.prompter.lastText(), message);
    shop.expectSameForEveryOwner(kBusiness,
                                 added.isEmpty() ? kMaterials : kMaterials + QStringList{added});
    QCOMPARE(dialog.grid()->dataRowCount(), added.isEmpty() ? 2 : 3);
}

void PriceDialogsTest::changeMaterial_data() {
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // the first row afterwards, empty: unchanged
    QTest::newRow("renamed for every customer") << "光面相纸"
                                                << "38"
                                                << "修改成功！"
                                                << "光面相纸/38/38";
    QTest::newRow("onto another material") << "布纹"
                                           << "38"
                                           << "已有此加工类型，请重新输入！"
                                           << "";
}

void PriceDialogsTest::changeMaterial() {
    QFETCH(QString, material);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    PriceShop shop;
    // 李四 starts with a special price of his own. A successful change must replace it with the new
    // price, 38, while a refused one must leave the 30 in place.
    shop.db.exec("update pmj set tsj='30' where kh='李四' and jglx='相纸'");
    CSqmPriceDlg dialog(shop.context);
    clickCell(dialog.grid(), 1, 1);
    QCOMPARE(findCtrl<QComboBox>(&dialog, 1011)->currentText(), QString("相纸"));
    // The click above loaded 相纸 and its price into the boxes; overwriting them does not change
    // which row is chosen, so 1006 still acts on row 1.
    enterMaterial(dialog, material, price);
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.prompter.lastText(), message);
    if (stored.isEmpty()) {
        QCOMPARE(shop.materials("李四"), sorted(QStringList({"相纸/35/30", "布纹/60/60"})));
        QCOMPARE(shop.materials("系统默认"), sorted(kMaterials));
        QCOMPARE(gridRows(dialog.grid()), QStringList({"相纸|35", "布纹|60"}));
        return;
    }
    shop.expectSameForEveryOwner(kBusiness, {stored, "布纹/60/60"});
    // The changed row stays in first place under its new name.
    QCOMPARE(gridRows(dialog.grid()), QStringList({material + '|' + price, "布纹|60"}));
}

void PriceDialogsTest::deleteMaterial() {
    PriceShop shop;
    CSqmPriceDlg dialog(shop.context);
    clickCell(dialog.grid(), 1, 2);
    shop.prompter.setNextAnswer(true);
    // The answer has to be set before the click, because the question is asked while the click is
    // being handled.
    DialogDriver::click(dialog, 1016);
    QCOMPARE(shop.prompter.lastText(), QString("确定删除当前选中记录吗？"));
    QCOMPARE(gridRows(dialog.grid()), QStringList({"布纹|60"}));
    // The remaining row keeps its number 2 and does not move up to 1.
    QCOMPARE(gridNumbers(dialog.grid()), QStringList({"2"}));
    shop.expectSameForEveryOwner(kBusiness, {"布纹/60/60"});
}

void PriceDialogsTest::listsActOnlyOnAChosenRow() {
    PriceShop shop;
    CSqmPriceDlg materials(shop.context);
    CBusinessPriceDlg business(shop.context);
    chooseType(business, 1003);
    // As the operator meets them: the list has the keyboard focus, no row is
    // chosen, and 删除 and 修改 do nothing.
    for (QDialog* dialog : {static_cast<QDialog*>(&materials), static_cast<QDialog*>(&business)}) {
        dialog->show();
        // Keyboard focus takes effect only in an active window, so the test waits for that before
        // giving the grid the focus.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        CGridCtrl* grid = findCtrl<CGridCtrl>(dialog, 1009);
        grid->setFocus();
        // A default Cell means that no row is chosen. Getting the focus must not choose one, or 删除
        // would act on a row the operator never picked.
        QCOMPARE(grid->focusCell(), CGridCtrl::Cell{});
        // Delete is 1016 in both dialogs, but the change button is 1006 for materials and 1017 for
        // businesses. Ids that a dialog does not have are skipped.
        for (int button : {1016, 1006, 1017}) {
            if (findCtrl<QAbstractButton>(dialog, button))
                DialogDriver::click(*dialog, button);
        }
        dialog->hide();
    }
    QVERIFY(shop.prompter.shown().isEmpty());
    shop.expectSameForEveryOwner(kBusiness, kMaterials);

    // The keyboard chooses, and the boxes show what 删除 will delete.
    materials.show();
    QVERIFY(QTest::qWaitForWindowActive(&materials));
    materials.grid()->setFocus();
    // With no row chosen, the first Down goes to 相纸 in row 1 and the second to 布纹 in row 2. The
    // entry boxes must follow the keys just as they follow a click.
    QTest::keyClick(materials.grid()->view(), Qt::Key_Down);
    QTest::keyClick(materials.grid()->view(), Qt::Key_Down);
    QCOMPARE(findCtrl<QComboBox>(&materials, 1011)->currentText(), QString("布纹"));
    QCOMPARE(findCtrl<QLineEdit>(&materials, 1010)->text(), QString("60"));
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(materials, 1016);
    QCOMPARE(gridRows(materials.grid()), QStringList({"相纸|35"}));
    shop.expectSameForEveryOwner(kBusiness, {"相纸/35/35"});
}

void PriceDialogsTest::mainWindowReloadsAfterDialogs() {
    PriceShop shop;
    DialogDriver dialogs;
    // From here on dialogs opened through the context are handed to the driver. A command returns
    // only when its dialog has closed, so the steps for a dialog have to be given before the
    // command that opens it.
    shop.context.runModal = dialogs.runner();
    shop.db.close(); // the main window opens it as at start-up
    COrderEntryDlg window(shop.context);
    // Has to come before initialise(), which brings up the login.
    dialogs.logInFirstTime();
    QCOMPARE(window.initialise(), COrderEntryDlg::Start::Running);
    CGridCtrl* prices = window.priceListPanel()->priceGrid();
    // The three 制作 rows, as the starting state before the first dialog adds one.
    QCOMPARE(prices->dataRowCount(), 3);

    dialogs.then([](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if the command opened some other dialog, so
        // the test cannot go on with the wrong one.
        auto& business = dynamic_cast<CBusinessPriceDlg&>(dialog);
        enterBusiness(business, "相册", "16寸", "本", "80");
        DialogDriver::click(dialog, 1005);
        dialog.accept();
    });
    QVERIFY(window.commands().execute(32774));
    QCOMPARE(dialogs.titles().last(), QString("业务定价设置"));
    // The grid pointer was taken before the dialog opened, so finding 16寸 through it shows that
    // the main window reloaded its own list. The name is in column 2 here, not 3 as in the
    // business dialog.
    QVERIFY(findRow(prices, 2, "16寸") > 0);

    dialogs.then([](QDialog& dialog) {
        auto& materials = dynamic_cast<CSqmPriceDlg&>(dialog);
        enterMaterial(materials, "油画布", "120");
        DialogDriver::click(dialog, 1005);
        dialog.accept();
    });
    // Here 1006 is a command of the main window that opens the material dialog, not the button
    // with the same id inside that dialog.
    QVERIFY(window.commands().execute(1006));
    QCOMPARE(dialogs.titles().last(), QString("加工类型定价"));
    shop.expectSameForEveryOwner(kBusiness + QStringList{"制作/相册/16寸/本/80/80"},
                                 kMaterials + QStringList{"油画布/120/120"});
}

QTEST_MAIN(PriceDialogsTest)
#include "tst_pricedialogs.moc"

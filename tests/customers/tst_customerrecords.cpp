/*
 * Drives the customer records dialog and the customer lookup through their boxes, buttons and
 * grids, then checks the result both on screen and by SQL in the database. Tests of one dialog
 * build it directly on a Shop; tests that need the order screen and cashier panel start a Counter
 * and open dialogs by command. Both begin with the customer 张三 in stock. Whatever a dialog or
 * prompt will need, a script passed to dialogs.then or an answer passed to setNextAnswer, has to
 * be set before the click or command that brings it up, because the result is checked right after
 * that call returns.
 */
#include "ScreenFixtures.h"

#include "customers/CCustomerDlg.h"
#include "customers/CCustomerFindDlg.h"
#include "customers/CDebtWriteOffDlg.h"
#include "customers/CDepositDlg.h"
#include "customers/DebtWriteOff.h"
#include "order/CashierPanel.h"
#include "order/OrderScreen.h"
#include "ui/CGridCtrl.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Replaces the whole content of the box and sends no key events, so text left over from an earlier
// step never mixes with the new text.
void typeInto(CCustomerDlg& dialog, int ctrlId, const QString& text) {
    dialog.box(ctrlId)->setText(text);
}

// Focuses the row of the named customer, as a click on it does.
void clickCustomer(CCustomerDlg& dialog, const QString& name) {
    CGridCtrl* grid = dialog.grid();
    // Row 0 holds the headings, so customers start at row 1. The first row with the name wins.
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (grid->text(r, 1) == name) {
            grid->setFocusCell(r, 1);
            // Moving the focus cell and reporting the click are separate steps. The signal is
            // emitted by hand, after the focus is in place, so that its receivers already find the
            // right row.
            Q_EMIT grid->clicked(r, 1);
            return;
        }
    }
    // Leaves only this helper: the failure is recorded, but the calling test goes on with its next
    // statement.
    QFAIL(qPrintable("no customer row " + name));
}

// Returns the names in the order shown, not sorted, so comparing with this list checks the order
// of the rows as well as their presence.
QStringList gridNames(const CGridCtrl* grid) {
    QStringList names;
    for (int r = 1; r < grid->rowCount(); ++r)
        names.append(grid->text(r, 1));
    return names;
}

// Fills only name and telephone; the other boxes keep what they hold, which lets a test prepare
// one of them before calling this.
void addCustomer(CCustomerDlg& dialog, const QString& name, const QString& tel) {
    typeInto(dialog, 1010, name);
    typeInto(dialog, 1013, tel);
    DialogDriver::click(dialog, 1005);
}

// Returns the text as displayed, so comparisons cover the two decimals and the minus sign too.
QString figure(Counter& c, int ctrlId) {
    return c.window->cashierPanel()->figure(ctrlId)->text();
}

// Confirms that the choice took effect, since figures read afterwards would otherwise belong to
// another customer.
void chooseCustomer(Counter& c, const QString& name) {
    c.window->orderScreen()->selectCustomer(name);
    QCOMPARE(c.window->orderScreen()->currentCustomer(), name);
}

} // namespace

// Each test builds its own Shop or Counter, so no test depends on rows left by another, nor one
// data row on the row before. Qt Test pairs a slot with its table by name: foo_data() supplies the
// rows for foo(), so the two must be renamed together.
class CustomerRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listShowsEveryCustomer();
    void sortedListActsOnTheChosenCustomer();
    void addComputesMnemonic_data();
    void addComputesMnemonic();
    void addCopiesDefaultPrices();
    void duplicateNameRefused();
    void deleteTakesPriceRowsKeepsOrders();
    void renameCarriesDepositDebtAndOrders();
    void renameOntoAnotherCustomerRefused();
    void creditLimitIsAnAmountOrNothing_data();
    void creditLimitIsAnAmountOrNothing();
    void quickFind_data();
    void quickFind();
    void missingRightRefused_data();
    void missingRightRefused();
    void perCustomerButtonsOpenForFocusedRow();
    void perCustomerButtonsNeedAFocusedRow();
    void closingRefreshesCustomerPanel();
    void menuItemsOpenTheRecords();
    void lookupSearchesAsTyped();
    void lookupShowAll();
    void lookupChoiceBecomesCurrentCustomer();
    void lookupWithoutRowKeepsCustomer();
    void writeOffDebtMatchesOrderScreen();
};

void CustomerRecordsTest::listShowsEveryCustomer() {
    Shop shop;
    // Stored before the dialog is built, so that the list holds both customers from its first
    // filling.
    CustomerRepository(shop.db()).add(Customer{"李四", "", "", "", "", "ls", {}});
    CCustomerDlg dialog(shop.context);
    QCOMPARE(gridNames(dialog.grid()), QStringList({"张三", "李四"}));
    // rowTexts starts at column 1 and leaves out the running number in column 0. The mnemonic,
    // last here, is therefore column 6 when read with text().
    QCOMPARE(dialog.grid()->rowTexts(1),
             QStringList({"张三", "13800000000", "张先生", "东街1号", "", "zs"}));
    QCOMPARE(dialog.grid()->text(2, 0), QString("2"));
    clickCustomer(dialog, "张三");
    QCOMPARE(dialog.box(1015)->text(), QString("张先生"));
    QCOMPARE(dialog.box(1027)->text(), QString("东街1号"));
}

void CustomerRecordsTest::sortedListActsOnTheChosenCustomer() {
    Shop shop;
    CustomerRepository(shop.db()).add(Customer{"李四", "200", "", "", "", "ls", {}});
    CustomerRepository(shop.db()).add(Customer{"王五", "30", "", "", "", "ww", {}});
    CCustomerDlg dialog(shop.context);
    // Checks the model's signals and indexes through the sort, the edit and the deletion below,
    // and reports a breach as a test failure. It has to stay alive until the end of the test for
    // that.
    QAbstractItemModelTester tester(dialog.grid()->view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Telephones sort as figures; the numbers go with their customers.
    dialog.grid()->view()->horizontalHeader()->sectionClicked(1);
    // As figures 30 < 200 < 13800000000. Compared as text the order would be exactly the reverse,
    // "138…" before "200" before "30".
    QCOMPARE(gridNames(dialog.grid()), QStringList({"王五", "李四", "张三"}));
    // 王五 was the third customer loaded and keeps its 3 although it now stands in row 1.
    QCOMPARE(dialog.grid()->text(1, 0), QString("3"));

    clickCustomer(dialog, "李四");
    QCOMPARE(dialog.box(1013)->text(), QString("200"));
    typeInto(dialog, 1013, "201");
    DialogDriver::click(dialog, 1007);
    QCOMPARE(column(shop.db(), "select kh from custominfo where tel='201'"), QStringList({"李四"}));
    // 201 still lies between 30 and 13800000000, so the row is expected in its old place after the
    // change.
    QCOMPARE(dialog.grid()->rowTexts(2).mid(0, 2), QStringList({"李四", "201"}));

    // This is the case that tells sorted from stored rows: 王五 is now in row 1, where 张三 stood
    // before the sort. Deleting by the old position would remove the wrong customer.
    clickCustomer(dialog, "王五");
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1006);
    // The query sorts by character code, 张 (U+5F20) before 李 (U+674E), while the grid below keeps
    // its telephone order.
    QCOMPARE(column(shop.db(), "select kh from custominfo order by kh"),
             QStringList({"张三", "李四"}));
    QCOMPARE(gridNames(dialog.grid()), QStringList({"李四", "张三"}));
    // The customer that moved up into its row was chosen by nobody.
    QCOMPARE(dialog.grid()->focusCell().row, -1);
    // A deletion asks first, so an unchanged number of prompts shows that the second click stopped
    // before the question. The count of customers alone could not tell this from a refused prompt.
    const qsizetype asked = shop.prompter.shown().size();
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.prompter.shown().size(), asked);
    QCOMPARE(count(shop.db(), "select count(*) from custominfo"), 2);
}

// The mnemonic takes one letter for each Chinese character, and ASCII letters and digits add
// nothing. 李四 gives "ls", A王b五9 gives "ww", and a name without Chinese characters gives an empty
// mnemonic.
void CustomerRecordsTest::addComputesMnemonic_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mnemonic");
    QTest::newRow("level-1 pair") << "李四"
                                  << "ls";
    QTest::newRow("latin and digits") << "Studio88"
                                      << "";
    // Four characters give four letters: the full-width brackets are not skipped like ASCII but
    // count as w each.
    QTest::newRow("full-width bracket") << "王（五）"
                                        << "wwww";
    QTest::newRow("mixed") << "A王b五9"
                           << "ww";
    QTest::newRow("apostrophe is just a character") << "O'Neil王"
                                                    << "w";
}

void CustomerRecordsTest::addComputesMnemonic() {
    QFETCH(QString, name);
    QFETCH(QString, mnemonic);
    Shop shop;
    CCustomerDlg dialog(shop.context);
    // Shows that adding computes the mnemonic from the name and overwrites what stands in the box,
    // even when the computed one is empty.
    typeInto(dialog, 1035, "typed over");
    addCustomer(dialog, name, "");
    QCOMPARE(dialog.box(1035)->text(), mnemonic);
    // The name is pasted into the SQL text, so its apostrophe must be doubled: O'Neil王 becomes
    // 'O''Neil王'. Otherwise the literal would end after the O.
    QCOMPARE(column(shop.db(), "select zjm from custominfo where kh='" +
                                   QString(name).replace("'", "''") + "'"),
             QStringList({mnemonic}));
    // A new customer is appended, so it is looked for in the last row.
    QCOMPARE(dialog.grid()->text(dialog.grid()->rowCount() - 1, 6), mnemonic);
}

void CustomerRecordsTest::addCopiesDefaultPrices() {
    Shop shop;
    CCustomerDlg dialog(shop.context);
    addCustomer(dialog, "李四", "139");
    // The new customer gets price rows of its own, with the prices of the default customer 系统默认.
    // Sorting is by text, which puts "10寸" before "6寸".
    QCOMPARE(column(shop.db(), "select yw||'='||tsj from ywkd where kh='李四' order by yw"),
             QStringList({"10寸=60", "6寸=1.50"}));
    QCOMPARE(column(shop.db(), "select jglx||'='||tsj from pmj where kh='李四'"),
             QStringList({"相纸=35"}));
    QCOMPARE(column(shop.db(), "select tel from custominfo where kh='李四'"), QStringList({"139"}));
    QCOMPARE(gridNames(dialog.grid()), QStringList({"张三", "李四"}));
    QVERIFY(shop.prompter.shown().isEmpty());
    // An empty name adds nothing and says nothing.
    addCustomer(dialog, "", "140");
    // Still 张三 and 李四 only; the telephone 140 was given without a name and is not stored.
    QCOMPARE(count(shop.db(), "select count(*) from custominfo"), 2);
    QVERIFY(shop.prompter.shown().isEmpty());
}

void CustomerRecordsTest::duplicateNameRefused() {
    Shop shop;
    CCustomerDlg dialog(shop.context);
    // The different telephone makes an overwrite visible: had the existing record been updated
    // instead of refused, 999 would be found below.
    addCustomer(dialog, "张三", "999");
    QCOMPARE(shop.prompter.lastText(), QString("此客户名已存在，请重新输入！"));
    QCOMPARE(shop.prompter.shown().last().caption, QString("提示"));
    QCOMPARE(column(shop.db(), "select tel from custominfo where kh='张三'"),
             QStringList({"13800000000"}));
    // Two price rows, not four: the refusal comes before the default prices are copied.
    QCOMPARE(count(shop.db(), "select count(*) from ywkd where kh='张三'"), 2);
    QCOMPARE(dialog.grid()->dataRowCount(), 1);
}

void CustomerRecordsTest::deleteTakesPriceRowsKeepsOrders() {
    Shop shop;
    storeDebts(shop.db(), "张三", {"10"});
    CCustomerDlg dialog(shop.context);
    clickCustomer(dialog, "张三");
    // Answers no first. The prompt must name the customer and the debt, with 10 shown as 10.00,
    // and nothing may be deleted.
    shop.prompter.setNextAnswer(false);
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.prompter.shown().last().text,
             QString("确定删除当前选中客户[张三]吗？\n该客户还有欠款10.00元。"));
    QCOMPARE(count(shop.db(), "select count(*) from custominfo"), 1);

    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1006);
    QCOMPARE(count(shop.db(), "select count(*) from custominfo"), 0);
    QCOMPARE(count(shop.db(), "select count(*) from ywkd where kh='张三'"), 0);
    QCOMPARE(count(shop.db(), "select count(*) from pmj where kh='张三'"), 0);
    // The default prices belong to another name and must survive, as later customers are given
    // copies of them.
    QCOMPARE(count(shop.db(), "select count(*) from ywkd where kh='系统默认'"), 2);
    // The order stays under the deleted customer's name, so the sale and its debt are not lost
    // with the record.
    QCOMPARE(count(shop.db(), "select count(*) from lsdj where khmc='张三'"), 1);
    QCOMPARE(dialog.grid()->dataRowCount(), 0);
}

void CustomerRecordsTest::renameCarriesDepositDebtAndOrders() {
    Counter c;
    QVERIFY(c.started);
    storeDebts(c.db, "张三", {"10", "25.5"});
    DepositLedger(c.db).record("张三", kNow, false, "100", "管理员", "");
    // Debts of 10 and 25.5 make 35.5; writing off 4 leaves 31.5, which the panel shows as -31.50.
    // The deposit of 100 is a separate figure and is not set against the debt.
    DebtWriteOff(c.db).writeOff({"张三", {"1"}, "4", false, "管理员", "", kNow});
    chooseCustomer(c, "张三");
    QCOMPARE(figure(c, 1038), QString("100.00"));
    QCOMPARE(figure(c, 1039), QString("-31.50"));

    // Only queued here; it runs when the command below opens the dialog. The cast relies on that
    // command opening CCustomerDlg and nothing else first.
    c.dialogs.then([](QDialog& d) {
        auto& dialog = static_cast<CCustomerDlg&>(d);
        clickCustomer(dialog, "张三");
        typeInto(dialog, 1010, "张三丰");
        typeInto(dialog, 1013, "13700000000");
        DialogDriver::click(dialog, 1007);
        QCOMPARE(dialog.grid()->rowTexts(1).mid(0, 2), QStringList({"张三丰", "13700000000"}));
        QCOMPARE(dialog.grid()->rowTexts(1).last(), QString("zsf"));
    });
    c.window->commands().execute(CommandId::Customers);
    QCOMPARE(c.prompter.lastText(), QString("修改成功！"));

    // The name itself links these tables, in column kh or khmc, so a rename has to rewrite it in
    // each of them. A row left under the old name would drop out of the customer's deposit, debt
    // or prices.
    for (const char* sql :
         {"select count(*) from custominfo where kh='张三'",
          "select count(*) from ywkd where kh='张三'", "select count(*) from pmj where kh='张三'",
          "select count(*) from yck where kh='张三'", "select count(*) from hxjl where kh='张三'",
          "select count(*) from lsdj where khmc='张三'"})
        QCOMPARE(count(c.db, sql), 0);
    // Together with the zero counts above this proves that the rows moved: two prices, one
    // write-off and two orders, none lost or doubled.
    QCOMPARE(count(c.db, "select count(*) from ywkd where kh='张三丰'"), 2);
    QCOMPARE(count(c.db, "select count(*) from hxjl where kh='张三丰'"), 1);
    QCOMPARE(count(c.db, "select count(*) from lsdj where khmc='张三丰'"), 2);
    // The new name gets its own initials, so that lookup finds them.
    QCOMPARE(column(c.db, "select zjm from custominfo where kh='张三丰'"), QStringList({"zsf"}));

    // The renamed customer stays current under its new name.
    QCOMPARE(c.window->orderScreen()->currentCustomer(), QString("张三丰"));
    QCOMPARE(c.window->cashierPanel()->customerBox()->currentText(), QString("张三丰"));
    QCOMPARE(figure(c, 1038), QString("100.00"));
    QCOMPARE(figure(c, 1039), QString("-31.50"));
    // Goes to guest and back so that the figures are fetched for the new name, not merely left
    // standing on the panel.
    chooseCustomer(c, "guest");
    chooseCustomer(c, "张三丰");
    QCOMPARE(figure(c, 1038), QString("100.00"));
    QCOMPARE(figure(c, 1039), QString("-31.50"));
    QCOMPARE(c.window->cashierPanel()->edit(1037)->text(), QString("13700000000"));
}

// An empty limit and a limit of 0 are different values and must be stored as such. Spaces around a
// figure are dropped, and 99.995 rounds up to 100.00. A text that is only partly a number, such as
// 5元, is refused as a whole instead of being read as 5.
void CustomerRecordsTest::creditLimitIsAnAmountOrNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "refused": the stored 300 stays
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("an amount") << " 150 "
                               << "150";
    QTest::newRow("zero: no debt at all") << "0"
                                          << "0";
    QTest::newRow("a half cent") << "99.995"
                                 << "100.00";
    QTest::newRow("a word") << "很多"
                            << "refused";
    QTest::newRow("negative") << "-5"
                              << "refused";
    QTest::newRow("a figure and more") << "5元"
                                       << "refused";
    QTest::newRow("beyond the largest figure") << "2000000000"
                                               << "refused";
}

void CustomerRecordsTest::creditLimitIsAnAmountOrNothing() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Shop shop;
    CustomerRepository(shop.db()).add(Customer{"李四", "", "", "", "", "ls", "300"});
    CCustomerDlg dialog(shop.context);
    clickCustomer(dialog, "李四");
    QCOMPARE(dialog.box(1036)->text(), QString("300"));
    // 张三 has no limit, so the box must become empty. If the 300 stayed there, a later change would
    // store it for the wrong customer.
    clickCustomer(dialog, "张三");
    QCOMPARE(dialog.box(1036)->text(), QString());
    clickCustomer(dialog, "李四");
    typeInto(dialog, 1036, typed);
    DialogDriver::click(dialog, 1007);
    const QString now = shop.db().scalar("select xyed from custominfo where kh='李四'").toString();
    // "refused" is a marker of the data table, not a value expected in the database: the message
    // must appear and the earlier 300 must remain.
    if (stored == "refused") {
        QVERIFY(shop.prompter.lastText().startsWith("信用额度只能填写不小于0的金额"));
        QCOMPARE(now, QString("300"));
    } else {
        QCOMPARE(shop.prompter.lastText(), QString("修改成功！"));
        QCOMPARE(now, stored);
    }
    // A new customer takes its limit from the box as well.
    typeInto(dialog, 1010, "王五");
    // Replaces whatever the case above left in the box, so adding is tried after a refused limit
    // as well as after an accepted one.
    typeInto(dialog, 1036, "88");
    DialogDriver::click(dialog, 1005);
    QCOMPARE(shop.db().scalar("select xyed from custominfo where kh='王五'").toString(),
             QString("88"));
}

void CustomerRecordsTest::renameOntoAnotherCustomerRefused() {
    Shop shop;
    CustomerRepository(shop.db()).add(Customer{"李四", "", "", "", "", "ls", {}});
    DepositLedger(shop.db()).record("张三", kNow, false, "20", "管理员", "");
    CCustomerDlg dialog(shop.context);
    clickCustomer(dialog, "张三");
    typeInto(dialog, 1010, "李四");
    DialogDriver::click(dialog, 1007);
    QCOMPARE(shop.prompter.lastText(), QString("此客户名已存在，请重新输入！"));
    QCOMPARE(column(shop.db(), "select kh from custominfo order by kh"),
             QStringList({"张三", "李四"}));
    // The deposit stays with 张三 and 李四 keeps exactly two price rows. A rename that ran halfway
    // would have merged the records of two customers under one name.
    QCOMPARE(count(shop.db(), "select count(*) from yck where kh='张三'"), 1);
    QCOMPARE(count(shop.db(), "select count(*) from ywkd where kh='李四'"), 2);
    QCOMPARE(gridNames(dialog.grid()), QStringList({"张三", "李四"}));
}

// The filled boxes are combined: a customer must match each of them, and an empty box sets no
// condition. Every row runs on three customers: 张三, 李四 and 张小_.
void CustomerRecordsTest::quickFind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("all boxes empty") << ""
                                     << ""
                                     << "" << QStringList({"张三", "李四", "张小_"});
    // 0000 occurs inside 13800000000 and 13900000000 but not in 0571.
    QTest::newRow("phone digits anywhere") << ""
                                           << "0000"
                                           << "" << QStringList({"张三", "李四"});
    // 张 alone would also find 张小_; the telephone narrows it to 张三.
    QTest::newRow("name and phone") << "张"
                                    << "0000"
                                    << "" << QStringList({"张三"});
    QTest::newRow("mnemonic") << ""
                              << ""
                              << "ls" << QStringList({"李四"});
    // In SQL LIKE an underscore stands for any one character and would find all three customers.
    // Taken literally, it finds only the name that contains one.
    QTest::newRow("wildcard taken literally") << "_"
                                              << ""
                                              << "" << QStringList({"张小_"});
}

void CustomerRecordsTest::quickFind() {
    QFETCH(QString, name);
    QFETCH(QString, telephone);
    QFETCH(QString, mnemonic);
    QFETCH(QStringList, found);
    Shop shop;
    CustomerRepository customers(shop.db());
    customers.add(Customer{"李四", "13900000000", "", "", "", "ls", {}});
    customers.add(Customer{"张小_", "0571", "", "", "", "zx", {}});
    CCustomerDlg dialog(shop.context);
    typeInto(dialog, 1010, name);
    typeInto(dialog, 1013, telephone);
    typeInto(dialog, 1035, mnemonic);
    DialogDriver::click(dialog, 1011);
    QCOMPARE(gridNames(dialog.grid()), found);
    // Results are numbered afresh from 1, even when the one found is 李四, who comes second in the
    // full list.
    QCOMPARE(dialog.grid()->text(1, 0), QString("1"));
}

void CustomerRecordsTest::missingRightRefused_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("permission");
    QTest::newRow("添加 needs xzkh") << 1005 << int(Permission::AddCustomer);
    QTest::newRow("删除 needs sckh") << 1006 << int(Permission::DeleteCustomer);
    QTest::newRow("修改 needs xgkh") << 1007 << int(Permission::ChangeCustomer);
    QTest::newRow("独立定价 needs dldj") << 1008 << int(Permission::CustomerPrices);
    QTest::newRow("预存款 needs yck") << 1012 << int(Permission::Deposits);
    QTest::newRow("欠款核销 needs qkhx") << 1014 << int(Permission::DebtWriteOff);
    QTest::newRow("对账单 needs tjcx") << 1016 << int(Permission::Statistics);
}

void CustomerRecordsTest::missingRightRefused() {
    QFETCH(int, button);
    QFETCH(int, permission);
    Shop shop;
    // Takes away just the right under test, so a button that asks for a different right would get
    // through and fail the checks below.
    shop.withoutRight(Permission(permission));
    CCustomerDlg dialog(shop.context);
    QStringList opened;
    dialog.openCustomerPrices = [&opened](const QString& name) { opened.append(name); };
    dialog.openStatement = [&opened](const QString& name) { opened.append(name); };
    clickCustomer(dialog, "张三");
    // With this name typed, 添加 would create a customer and 修改 would rename 张三. Either would show
    // in the list of names checked below.
    typeInto(dialog, 1010, "李四");
    // A yes is ready so that, if the missing right were overlooked, the deletion would really
    // happen and be noticed.
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, button);
    QCOMPARE(shop.prompter.shown().size(), 1);
    QCOMPARE(shop.prompter.lastText(),
             QString("您没有权限进行这项操作，请联系管理员获取操作权限。"));
    QCOMPARE(shop.prompter.shown().last().caption, QString("提示"));
    QCOMPARE(column(shop.db(), "select kh from custominfo"), QStringList({"张三"}));
    // Deposits and write-offs open as dialogs, prices and statements through the two callbacks, so
    // both ways have to be checked.
    QCOMPARE(shop.dialogs.runs(), 0);
    QVERIFY(opened.isEmpty());
}

void CustomerRecordsTest::perCustomerButtonsOpenForFocusedRow() {
    Shop shop;
    CustomerRepository(shop.db()).add(Customer{"李四", "", "", "", "", "ls", {}});
    // 李四 is the second row and the only one with a deposit, so a button that acted on the first
    // row would show the wrong name and balance.
    DepositLedger(shop.db()).record("李四", kNow, false, "88", "管理员", "");
    CCustomerDlg dialog(shop.context);
    QStringList opened;
    dialog.openCustomerPrices = [&opened](const QString& name) { opened.append(name); };
    clickCustomer(dialog, "李四");
    DialogDriver::click(dialog, 1008);
    QCOMPARE(opened, QStringList({"李四"}));

    QString depositName;
    QString depositBalance;
    // The texts are copied out while the dialog is open; after the click returns the test no
    // longer touches it.
    shop.dialogs.then([&](QDialog& d) {
        auto& deposit = static_cast<CDepositDlg&>(d);
        depositName = findCtrl<QLabel>(&deposit, 1025)->text();
        depositBalance = deposit.balanceLabel()->text();
    });
    DialogDriver::click(dialog, 1012);
    QString writeOffName;
    shop.dialogs.then([&](QDialog& d) { writeOffName = findCtrl<QLabel>(&d, 1025)->text(); });
    DialogDriver::click(dialog, 1014);
    QStringList statements;
    dialog.openStatement = [&statements](const QString& name) { statements.append(name); };
    DialogDriver::click(dialog, 1016);
    // Lists two titles only, because prices and statement went to the callbacks instead of opening
    // a dialog here.
    QCOMPARE(shop.dialogs.titles(), QStringList({"预存款充退", "欠款核销"}));
    QCOMPARE(statements, QStringList({"李四"}));
    QCOMPARE(depositName, QString("李四"));
    QCOMPARE(depositBalance, QString("88.00"));
    QCOMPARE(writeOffName, QString("李四"));
}

void CustomerRecordsTest::perCustomerButtonsNeedAFocusedRow() {
    Shop shop;
    CustomerRepository(shop.db()).add(Customer{"李四", "", "", "", "", "ls", {}});
    DepositLedger(shop.db()).record("张三", kNow, false, "88.5", "管理员", "");
    storeDebts(shop.db(), "张三", {"12.30"});
    CCustomerDlg dialog(shop.context);
    QStringList opened;
    dialog.openCustomerPrices = [&opened](const QString& name) { opened.append(name); };
    dialog.openStatement = [&opened](const QString& name) { opened.append(name); };
    // The records open as an operator sees them: the list has the keyboard
    // focus, and no row is chosen.
    dialog.show();
    // A widget gets keyboard focus only in the active window, so the focus check and the key
    // presses below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.grid()->setFocus();
    QVERIFY(dialog.grid()->view()->hasFocus());
    QCOMPARE(dialog.grid()->focusCell(), CGridCtrl::Cell{});
    const auto pressAll = [&] {
        // These are the buttons that act on a chosen customer. Without one they must do nothing at
        // all, not even show a message.
        for (int button : {1008, 1012, 1014, 1016, 1006})
            DialogDriver::click(dialog, button);
    };
    pressAll();
    QVERIFY(opened.isEmpty());
    QCOMPARE(shop.dialogs.runs(), 0);
    QVERIFY(shop.prompter.shown().isEmpty());
    QCOMPARE(count(shop.db(), "select count(*) from custominfo"), 2);

    // A keyboard move chooses a row, highlighted, and the boxes follow it.
    dialog.grid()->setFocus();
    // With no row chosen yet, the first Down lands on row 1 rather than stepping past it.
    QTest::keyClick(dialog.grid()->view(), Qt::Key_Down);
    QCOMPARE(dialog.grid()->focusCell().row, 1);
    QCOMPARE(dialog.grid()->selectedRows(), QList<int>{1});
    QCOMPARE(dialog.box(1010)->text(), QString("张三"));
    QTest::keyClick(dialog.grid()->view(), Qt::Key_Down);
    QCOMPARE(dialog.box(1010)->text(), QString("李四"));
    QTest::keyClick(dialog.grid()->view(), Qt::Key_Up);
    QCOMPARE(dialog.box(1010)->text(), QString("张三"));

    // A row no longer highlighted is no longer chosen.
    dialog.grid()->view()->clearSelection();
    pressAll();
    QVERIFY(shop.prompter.shown().isEmpty());

    // Down and Up restore the highlight and end on 张三, which the name in the prompt confirms.
    QTest::keyClick(dialog.grid()->view(), Qt::Key_Down);
    QTest::keyClick(dialog.grid()->view(), Qt::Key_Up);
    shop.prompter.setNextAnswer(false);
    DialogDriver::click(dialog, 1006);
    // Deposit and debt each get a line of their own, deposit first, and both are shown with two
    // decimals: 88.5 becomes 88.50.
    QCOMPARE(shop.prompter.lastText(),
             QString("确定删除当前选中客户[张三]吗？\n该客户还有预存款余额88.50元。\n"
                     "该客户还有欠款12.30元。"));
    QCOMPARE(count(shop.db(), "select count(*) from custominfo"), 2);
}

void CustomerRecordsTest::closingRefreshesCustomerPanel() {
    Counter c;
    QVERIFY(c.started);
    c.dialogs.then([](QDialog& d) {
        auto& dialog = static_cast<CCustomerDlg&>(d);
        dialog.box(1010)->setText("李四");
        DialogDriver::click(dialog, 1005);
    });
    c.window->commands().execute(CommandId::Customers);
    QComboBox* box = c.window->cashierPanel()->customerBox();
    QVERIFY(box->findText("李四") >= 0);
    // Adding a customer refreshes the choices but does not switch the order screen to the
    // newcomer.
    QCOMPARE(box->currentText(), QString("guest"));
    chooseCustomer(c, "李四");
    // Holds because adding copied the default prices under the new name; the order screen finds
    // them without a restart.
    QVERIFY(c.window->orderScreen()->hasOwnPrices());
}

void CustomerRecordsTest::menuItemsOpenTheRecords() {
    Counter c;
    QVERIFY(c.started);
    // Prices, deposits and write-offs are reached through the records, where the customer is
    // chosen first, so all four menu commands open the same dialog.
    for (int id : {CommandId::MenuCustomers, CommandId::MenuCustomerPrices, CommandId::MenuDeposits,
                   CommandId::MenuDebtWriteOff})
        QVERIFY(c.window->commands().execute(id));
    // After the login and the first login's new password.
    QCOMPARE(c.dialogs.titles().mid(2),
             QStringList({"客户资料", "客户资料", "客户资料", "客户资料"}));
    // The records' 对账单 opens the statement screen of the chosen customer.
    c.dialogs.then([](QDialog& records) {
        clickCustomer(static_cast<CCustomerDlg&>(records), "张三");
        DialogDriver::click(records, 1016);
    });
    QVERIFY(c.window->commands().execute(CommandId::MenuCustomers));
    // The statement opens while the records are still open, so its title is recorded after theirs.
    QCOMPARE(c.dialogs.titles().last(), QString("客户对账单 - 张三"));
}

void CustomerRecordsTest::lookupSearchesAsTyped() {
    Shop shop;
    CustomerRepository customers(shop.db());
    customers.add(Customer{"赵四", "", "", "", "", "zs", {}});
    customers.add(Customer{"周杰", "", "", "", "", "zj", {}});
    customers.add(Customer{"O'Neil", "555", "", "", "", "", {}});
    CCustomerFindDlg dialog(shop.context);
    QCOMPARE(dialog.fieldBox()->currentText(), QString("助记码"));
    QCOMPARE(dialog.countLabel()->text(), QString("共找到 0 个客户"));
    QCOMPARE(dialog.grid()->dataRowCount(), 0);

    // Real key events are sent, as the search has to run after every character: "z" finds zs, zs
    // and zj, and adding "s" drops 周杰.
    QTest::keyClicks(dialog.searchEdit(), "z");
    QCOMPARE(gridNames(dialog.grid()), QStringList({"张三", "赵四", "周杰"}));
    QCOMPARE(dialog.countLabel()->text(), QString("共找到 3 个客户"));
    QTest::keyClicks(dialog.searchEdit(), "s");
    QCOMPARE(gridNames(dialog.grid()), QStringList({"张三", "赵四"}));
    QCOMPARE(dialog.grid()->rowTexts(1).at(1), QString("13800000000"));
    // An emptied search lists all four customers, including O'Neil, whose mnemonic is empty. A
    // freshly opened dialog, by contrast, lists none.
    QTest::keyClick(dialog.searchEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.searchEdit(), Qt::Key_Backspace);
    QCOMPARE(dialog.grid()->dataRowCount(), 4);

    dialog.fieldBox()->setCurrentIndex(1); // 客户名称
    // The apostrophe must reach the search as plain text and neither break the query nor bring up
    // an error message.
    QTest::keyClicks(dialog.searchEdit(), "O'");
    QCOMPARE(gridNames(dialog.grid()), QStringList({"O'Neil"}));
    QVERIFY(shop.prompter.shown().isEmpty());
    dialog.searchEdit()->clear();
    dialog.fieldBox()->setCurrentIndex(2); // 联系电话
    QTest::keyClicks(dialog.searchEdit(), "55");
    QCOMPARE(gridNames(dialog.grid()), QStringList({"O'Neil"}));
}

void CustomerRecordsTest::lookupShowAll() {
    Shop shop;
    CustomerRepository(shop.db()).add(Customer{"李四", "", "", "", "", "ls", {}});
    CCustomerFindDlg dialog(shop.context);
    QTest::keyClicks(dialog.searchEdit(), "ls");
    QCOMPARE(dialog.grid()->dataRowCount(), 1);
    // Ticking the box also clears the search text, so that the full list does not stand beside a
    // narrower search.
    dialog.showAllBox()->setChecked(true);
    QCOMPARE(dialog.searchEdit()->text(), QString());
    QCOMPARE(gridNames(dialog.grid()), QStringList({"张三", "李四"}));
    QCOMPARE(dialog.countLabel()->text(), QString("共找到 2 个客户"));
    // Unticking returns to the empty list of a new dialog, although the search text is empty here
    // too.
    dialog.showAllBox()->setChecked(false);
    QCOMPARE(dialog.grid()->dataRowCount(), 0);
    QCOMPARE(dialog.countLabel()->text(), QString("共找到 0 个客户"));
}

void CustomerRecordsTest::lookupChoiceBecomesCurrentCustomer() {
    Counter c;
    QVERIFY(c.started);
    DepositLedger(c.db).record("张三", kNow, false, "66", "管理员", "");
    c.dialogs.then([](QDialog& d) {
        auto& dialog = static_cast<CCustomerFindDlg&>(d);
        QTest::keyClicks(dialog.searchEdit(), "zs");
        dialog.grid()->setFocusCell(1, 1);
        // The double click is handled before emit returns, so the dialog is already closed on the
        // next line and its choice can still be read.
        Q_EMIT dialog.grid()->doubleClicked(1, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.chosenName(), QString("张三"));
    });
    QVERIFY(c.window->commands().execute(CommandId::FindCustomer));
    QCOMPARE(c.window->orderScreen()->currentCustomer(), QString("张三"));
    QCOMPARE(c.window->cashierPanel()->customerBox()->currentText(), QString("张三"));
    QCOMPARE(figure(c, 1038), QString("66.00"));
}

void CustomerRecordsTest::lookupWithoutRowKeepsCustomer() {
    Counter c;
    QVERIFY(c.started);
    c.dialogs.then([](QDialog& d) {
        auto& dialog = static_cast<CCustomerFindDlg&>(d);
        dialog.showAllBox()->setChecked(true);
        // Cell (-1, -1) means no row. The list is full at this point, so nothing is chosen
        // although there would be something to choose.
        dialog.grid()->setFocusCell(-1, -1);
        DialogDriver::click(dialog, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.chosenName(), QString());
    });
    c.window->commands().execute(CommandId::FindCustomer);
    // The dialog closes with an empty name, and that must leave the current customer alone instead
    // of selecting a customer without a name.
    QCOMPARE(c.window->orderScreen()->currentCustomer(), QString("guest"));
}

void CustomerRecordsTest::writeOffDebtMatchesOrderScreen() {
    Counter c;
    QVERIFY(c.started);
    // Texts with trailing words: both screens read the same leading numbers.
    OrderRepository orders(c.db);
    StoredOrder o;
    o.number = "A1";
    o.customer = "张三";
    o.total = "12.5元";
    o.discount = "0.5 ";
    o.cash = "3x";
    o.time = kNow;
    // Leading numbers only: 12.5 total less 0.5 discount less 3 cash leaves 9 owed, shown as
    // -9.00. Reading "3x" as 0 would give -12.00 instead.
    orders.store(o, {}, std::nullopt);
    chooseCustomer(c, "张三");
    QCOMPARE(figure(c, 1039), QString("-9.00"));
    QString owed;
    QString row;
    c.dialogs.then([&](QDialog& d) {
        auto& records = static_cast<CCustomerDlg&>(d);
        clickCustomer(records, "张三");
        // The inner script is queued while the outer one runs, just before the click that opens
        // the write-off dialog. Queued any earlier, it could be taken for the records dialog
        // itself.
        c.dialogs.then([&](QDialog& w) {
            auto& writeOff = static_cast<CDebtWriteOffDlg&>(w);
            owed = writeOff.owedLabel()->text();
            row = writeOff.ordersGrid()->text(1, 4);
        });
        DialogDriver::click(records, 1014);
    });
    c.window->commands().execute(CommandId::Customers);
    // The total owed and the figure in the order's own row must both equal the -9.00 of the
    // cashier panel.
    QCOMPARE(owed, QString("-9.00"));
    QCOMPARE(row, QString("-9.00"));
}

// Supplies main() with an application object, which the widgets need. The class is declared in
// this source file, so its moc output is included below.
QTEST_MAIN(CustomerRecordsTest)
#include "tst_customerrecords.moc"

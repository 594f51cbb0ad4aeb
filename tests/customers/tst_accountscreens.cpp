/*
 * Drives the deposit and the debt write-off dialogs as an operator would and compares what they
 * show with what they store. A Shop supplies a fresh database, a fixed clock and a prompter that
 * records messages and gives prepared answers. A test first stores debts or deposits, then opens
 * the dialog, which loads them, fills its controls, clicks a button by its control number, and
 * reads the grids, labels, messages and tables. An answer has to be set before the click that
 * leads to the question.
 */
#include "ScreenFixtures.h"

#include "customers/CDebtWriteOffDlg.h"
#include "customers/CDepositDlg.h"
#include "customers/DebtWriteOff.h"
#include "ui/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>

namespace {

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// goes on.
void setText(QDialog& dialog, int ctrlId, const QString& text) {
    auto* edit = findCtrl<QLineEdit>(&dialog, ctrlId);
    QVERIFY(edit);
    edit->setText(text);
}

// Goes through the dialog's own controls: index 0 of the type box is a pay-in, index 1 a refund,
// and button 1005 saves.
void deposit(CDepositDlg& dialog, bool refund, const QString& amount) {
    dialog.typeBox()->setCurrentIndex(refund ? 1 : 0);
    dialog.amountEdit()->setText(amount);
    DialogDriver::click(dialog, 1005);
}

QStringList depositRows(Database& db) {
    // In SQL a null operand makes the whole joined text null, so a missing remark is turned into
    // an empty one. Such a row ends in a blank, which the expected texts must include.
    return column(
        db, "select lx||' '||je||' '||ye||' '||jsr||' '||coalesce(bz,'') from yck order by bh");
}

QStringList cashOfOrders(Database& db) {
    return column(db, "select xs from lsdj order by 编号");
}

QStringList owedColumn(const CGridCtrl* grid) {
    QStringList owed;
    // Row 0 holds the headings, so the data starts at 1. Column 4 is the owed amount, shown as
    // negative.
    for (int r = 1; r < grid->rowCount(); ++r)
        owed.append(grid->text(r, 4));
    return owed;
}

// Clicks the 选择 cell of a row of the unpaid list.
void toggle(CDebtWriteOffDlg& dialog, int row) {
    // Emitting the grid's signal avoids having to work out where the cell lies on the screen. A
    // second call for the same row reverses the first.
    Q_EMIT dialog.ordersGrid()->clicked(row, 1);
}

// Everything the write-off may touch, to compare before and after.
QStringList accountTables(Database& db) {
    return cashOfOrders(db) + depositRows(db) +
           column(db, "select je||' '||sje||' '||jsr||' '||bz from hxjl order by bh");
}

} // namespace

class AccountScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void depositOpensWithHistory();
    void payInThenRefund();
    void refundPastTheBalance();
    void amountFilter_data();
    void amountFilter();
    void noAmountRecordsNothing_data();
    void noAmountRecordsNothing();
    void pastDateKeepsEntryOrder();
    void balanceComesFromNewestStoredMovement();
    void enterClosesWithoutRecording();
    void printSelectedMovement();

    void writeOffOpens();
    void writeOffSpreadsOldestFirst_data();
    void writeOffSpreadsOldestFirst();
    void selectAllToggle();
    void writeOffFromDeposit();
    void writeOffRefused_data();
    void writeOffRefused();
    void failedWriteOffWritesNothing();
    void clearHistory();
};

void AccountScreensTest::depositOpensWithHistory() {
    Shop shop;
    {
        CDepositDlg empty(shop.context, "张三");
        QCOMPARE(empty.balanceLabel()->text(), QString("0"));
        QCOMPARE(empty.typeBox()->currentText(), QString("充值"));
        QCOMPARE(empty.amountCaption()->text(), QString("充值金额"));
        // The handler box opens with 管理員 rather than with the session's login, 小李.
        QCOMPARE(findCtrl<QLineEdit>(&empty, 1012)->text(), QString("管理员"));
        QCOMPARE(empty.datePicker()->date(), kNow.date());
    }
    DepositLedger ledger(shop.db());
    ledger.record("张三", kNow.addDays(-2), false, "50", "小王", "首充");
    ledger.record("张三", kNow.addDays(-1), true, "20", "小王", "");
    // Another customer's movement must stay out of both the list and the balance, which is 50 - 20
    // = 30.
    ledger.record("李四", kNow, false, "999", "小王", "");
    CDepositDlg dialog(shop.context, "张三");
    QCOMPARE(dialog.grid()->dataRowCount(), 2);
    QCOMPARE(dialog.grid()->rowTexts(1),
             QStringList({"", "2025/05/30 09:30:00", "充值", "+50", "50.00", "小王", "首充"}));
    QCOMPARE(dialog.grid()->text(2, 0), QString("2"));
    QCOMPARE(dialog.balanceLabel()->text(), QString("30.00"));
}

void AccountScreensTest::payInThenRefund() {
    Shop shop;
    CDepositDlg dialog(shop.context, "张三");
    setText(dialog, 1012, "小李");
    setText(dialog, 1013, "会员卡");
    deposit(dialog, false, "100");
    QCOMPARE(depositRows(shop.db()), QStringList({"充值 +100 100.00 小李 会员卡"}));
    QCOMPARE(dialog.balanceLabel()->text(), QString("100.00"));
    QCOMPARE(shop.prompter.lastText(), QString("保存成功!"));

    // Switched by hand before deposit() does the same, so the caption and its colour are checked
    // before anything is saved.
    dialog.typeBox()->setCurrentIndex(1);
    QCOMPARE(dialog.amountCaption()->text(), QString("退还金额"));
    QCOMPARE(dialog.amountCaption()->palette().color(QPalette::WindowText), QColor(Qt::red));
    deposit(dialog, true, "30.5");
    QCOMPARE(depositRows(shop.db()),
             QStringList({"充值 +100 100.00 小李 会员卡", "退还 -30.5 69.50 小李 会员卡"}));
    QCOMPARE(dialog.balanceLabel()->text(), QString("69.50"));
    // Cells 2 to 4 are the type, the signed amount and the balance.
    QCOMPARE(dialog.grid()->rowTexts(2).mid(2, 3), QStringList({"退还", "-30.5", "69.50"}));
    QCOMPARE(dialog.grid()->text(2, 0), QString("2"));
    // The table stores the time with dashes, while the grid shows it with slashes.
    QCOMPARE(column(shop.db(), "select sj from yck order by bh").first(),
             QString("2025-06-01 09:30:00"));
    dialog.typeBox()->setCurrentIndex(0);
    QCOMPARE(dialog.amountCaption()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

void AccountScreensTest::refundPastTheBalance() {
    Shop shop;
    DepositLedger(shop.db()).record("张三", kNow, false, "100", "管理员", "");
    CDepositDlg dialog(shop.context, "张三");
    // The dialog lets a refund exceed the balance: 100 - 150 = -50 is stored and shown.
    deposit(dialog, true, "150");
    QCOMPARE(column(shop.db(), "select ye from yck order by bh"),
             QStringList({"100.00", "-50.00"}));
    QCOMPARE(dialog.balanceLabel()->text(), QString("-50.00"));
}

void AccountScreensTest::amountFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter between digits") << "1a2"
                                           << "12";
    // Only the second point is dropped; the digit after it stays, so 1.2.3 becomes 1.23.
    QTest::newRow("second point") << "1.2.3"
                                  << "1.23";
    // A typed minus has no effect, so the direction of a movement comes from the type box alone.
    QTest::newRow("sign and blanks") << "-5 0"
                                     << "50";
    QTest::newRow("clean text stays") << "30.5"
                                      << "30.5";
}

void AccountScreensTest::amountFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Shop shop;
    CDepositDlg deposits(shop.context, "张三");
    // Key by key, so the filter works on each unfinished text as it does under real typing.
    QTest::keyClicks(deposits.amountEdit(), typed);
    QCOMPARE(deposits.amountEdit()->text(), shown);
    // The cursor must end up behind the last character; if the filter left it elsewhere, the next
    // digit would land in the wrong place.
    QCOMPARE(deposits.amountEdit()->cursorPosition(), int(shown.size()));
    CDebtWriteOffDlg writeOff(shop.context, "张三");
    // This box opens with a proposed amount, and the typed keys would mix with it.
    writeOff.amountEdit()->clear();
    QTest::keyClicks(writeOff.amountEdit(), typed);
    QCOMPARE(writeOff.amountEdit()->text(), shown);
}

void AccountScreensTest::noAmountRecordsNothing_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty") << "";
    QTest::newRow("a lone point") << ".";
}

void AccountScreensTest::noAmountRecordsNothing() {
    QFETCH(QString, amount);
    Shop shop;
    CDepositDlg dialog(shop.context, "张三");
    // The ledger itself would store a lone point as a movement of zero, so it is the dialog that
    // must stop here. It does so silently: no row and no message.
    deposit(dialog, false, amount);
    QCOMPARE(count(shop.db(), "select count(*) from yck"), 0);
    QVERIFY(shop.prompter.shown().isEmpty());
    QCOMPARE(dialog.grid()->dataRowCount(), 0);
}

void AccountScreensTest::pastDateKeepsEntryOrder() {
    Shop shop;
    CDepositDlg dialog(shop.context, "张三");
    deposit(dialog, false, "10");
    // The picker changes the date only. The time of day still comes from the clock, hence 09:30:00
    // on both movements.
    dialog.datePicker()->setDate(QDate(2024, 12, 31));
    deposit(dialog, false, "5");
    QCOMPARE(column(shop.db(), "select sj from yck order by bh"),
             QStringList({"2025-06-01 09:30:00", "2024-12-31 09:30:00"}));
    // The balance follows the order of entry: the older date comes second and gives 10 + 5 = 15.
    QCOMPARE(column(shop.db(), "select ye from yck order by bh"), QStringList({"10.00", "15.00"}));
    CDepositDlg reopened(shop.context, "张三");
    QCOMPARE(reopened.grid()->text(2, 2), QString("2024/12/31 09:30:00"));
    QCOMPARE(reopened.balanceLabel()->text(), QString("15.00"));
}

void AccountScreensTest::balanceComesFromNewestStoredMovement() {
    Shop shop;
    // Both dialogs open while nothing is stored, so each starts from a balance of 0. If the second
    // pay-in were added to the balance on its screen, the result would be 20.00 instead of 120.00.
    CDepositDlg first(shop.context, "张三");
    CDepositDlg second(shop.context, "张三");
    deposit(first, false, "100");
    // The second screen still shows "0"; its pay-in adds to the stored 100.
    QCOMPARE(second.balanceLabel()->text(), QString("0"));
    deposit(second, false, "20");
    QCOMPARE(column(shop.db(), "select ye from yck order by bh"),
             QStringList({"100.00", "120.00"}));
    QCOMPARE(second.balanceLabel()->text(), QString("120.00"));
}

void AccountScreensTest::enterClosesWithoutRecording() {
    Shop shop;
    CDepositDlg dialog(shop.context, "张三");
    // Shown without blocking, so that isVisible() below tells a closed dialog from one that was
    // not open at all.
    dialog.open();
    dialog.amountEdit()->setText("40");
    QTest::keyClick(dialog.amountEdit(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(count(shop.db(), "select count(*) from yck"), 0);
}

void AccountScreensTest::printSelectedMovement() {
    Shop shop;
    const QString pdf = shop.data.folder.filePath("receipt.pdf");
    // Takes the place of the print dialog and sends the receipt to a PDF file, whose existence
    // then shows whether anything was printed. It holds pdf by reference, so pdf must outlive the
    // clicks.
    shop.context.printerChooser = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    DepositLedger(shop.db()).record("张三", kNow, false, "100", "管理员", "");
    CDepositDlg dialog(shop.context, "张三");
    // A focus cell of -1, -1 means that no movement is chosen.
    dialog.grid()->setFocusCell(-1, -1);
    DialogDriver::click(dialog, 1006);
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(shop.prompter.shown().size(), 1); // told that nothing was chosen
    dialog.grid()->setFocusCell(1, 3);
    DialogDriver::click(dialog, 1006);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// --- debt write-off -----------------------------------------------------------

void AccountScreensTest::writeOffOpens() {
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "-5", "30"}); // the second was paid with change
    DepositLedger(shop.db()).record("张三", kNow, false, "70", "管理员", "");
    // Pays 4 of the first order's 10, so that it opens with 6 still owed and with one record in
    // the history.
    DebtWriteOff(shop.db()).writeOff({"张三", {"1"}, "4", false, "小王", "先付", kNow});
    CDebtWriteOffDlg dialog(shop.context, "张三");
    QCOMPARE(dialog.ordersGrid()->rowTexts(1),
             QStringList({"√", "2025/05/23 09:30:00", "1", "-6.00", ""}));
    // The overpaid second order is not listed, nor does its surplus reduce the total: 6 + 30 = 36.
    QCOMPARE(owedColumn(dialog.ordersGrid()), QStringList({"-6.00", "-30.00"}));
    QCOMPARE(dialog.owedLabel()->text(), QString("-36.00"));
    // The whole selected debt is proposed as the amount, without the minus of the label.
    QCOMPARE(dialog.amountEdit()->text(), QString("36.00"));
    QCOMPARE(dialog.balanceLabel()->text(), QString("70.00"));
    QVERIFY(findCtrl<QCheckBox>(&dialog, 1018)->isChecked());
    QVERIFY(findCtrl<QRadioButton>(&dialog, 1000)->isChecked());
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1010)->text(), QString("管理员"));
    // The record shows the debt before the write-off, 10.00, next to the amount as typed, 4.
    QCOMPARE(dialog.historyGrid()->rowTexts(1),
             QStringList({"2025/06/01 09:30:00", "10.00", "4", "小王", "先付"}));
    CDebtWriteOffDlg withoutDeposit(shop.context, "李四");
    QCOMPARE(withoutDeposit.balanceLabel()->text(), QString("0.00"));
    QCOMPARE(withoutDeposit.owedLabel()->text(), QString("0.00"));
}

void AccountScreensTest::writeOffSpreadsOldestFirst_data() {
    QTest::addColumn<QList<int>>("untick");
    QTest::addColumn<QString>("owedSelected");
    QTest::addColumn<QStringList>("cash");
    QTest::addColumn<QStringList>("owedAfter");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("owedLeft");
    // 25 settles the first order and puts 15 on the second, which leaves 5 there and 30 on the
    // third. The settled row stays in the open dialog with "0", and all rows are still ticked, so
    // 35 is left.
    QTest::newRow("all ticked, 25")
        << QList<int>{} << "-60.00" << QStringList({"10.00", "15.00", "0"})
        << QStringList({"0", "-5.00", "-30.00"}) << "60.00 25 小李 月结"
        << "-35.00";
    // With rows 1 and 2 unticked the selected debt is 30, and 25 of it goes to the third order.
    // What is left counts the ticked row only, so it is 5 although the customer still owes 35.
    QTest::newRow("only the third, 25")
        << QList<int>{1, 2} << "-30.00" << QStringList({"0", "0", "25.00"})
        << QStringList({"-10.00", "-20.00", "-5.00"}) << "30.00 25 小李 月结"
        << "-5.00";
}

void AccountScreensTest::writeOffSpreadsOldestFirst() {
    QFETCH(QList<int>, untick);
    QFETCH(QString, owedSelected);
    QFETCH(QStringList, cash);
    QFETCH(QStringList, owedAfter);
    QFETCH(QString, record);
    QFETCH(QString, owedLeft);
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "20", "30"});
    CDebtWriteOffDlg dialog(shop.context, "张三");
    for (int row : untick)
        toggle(dialog, row);
    QCOMPARE(dialog.owedLabel()->text(), owedSelected);
    setText(dialog, 1010, "小李");
    setText(dialog, 1013, "月结");
    dialog.amountEdit()->setText("25");
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1005);
    // The first message is the question with the typed amount, the last one the success. The
    // question comes before any writing because the step can't be undone.
    QCOMPARE(shop.prompter.shown().first().text,
             QString("核销操作不能恢复，请谨慎。\n核销金额：25\n是否核销？"));
    QCOMPARE(shop.prompter.lastText(), QString("核销成功！"));
    QCOMPARE(cashOfOrders(shop.db()), cash);
    QCOMPARE(column(shop.db(), "select je||' '||sje||' '||jsr||' '||bz from hxjl"),
             QStringList({record}));
    // Paid in cash, so the deposit table must stay empty.
    QCOMPARE(count(shop.db(), "select count(*) from yck"), 0);
    QCOMPARE(owedColumn(dialog.ordersGrid()), owedAfter);
    QCOMPARE(dialog.historyGrid()->dataRowCount(), 1);
    // Settled rows count 0; the selected rest is proposed again.
    QCOMPARE(dialog.owedLabel()->text(), owedLeft);
    // mid(1) drops the minus: a label of -35.00 goes with a proposed amount of 35.00.
    QCOMPARE(dialog.amountEdit()->text(), owedLeft.mid(1));
}

void AccountScreensTest::selectAllToggle() {
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "20"});
    CDebtWriteOffDlg dialog(shop.context, "张三");
    auto* all = findCtrl<QCheckBox>(&dialog, 1018);
    // All rows are ticked when the dialog opens, so the first click on the box clears them.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(dialog.owedLabel()->text(), QString("0.00"));
    QCOMPARE(dialog.amountEdit()->text(), QString("0.00"));
    QCOMPARE(dialog.ordersGrid()->text(1, 1), QString());
    QVERIFY(!dialog.isSelected(2));
    Q_EMIT dialog.ordersGrid()->clicked(2, 3); // only the 选择 column toggles
    QCOMPARE(dialog.owedLabel()->text(), QString("0.00"));
    toggle(dialog, 2);
    QCOMPARE(dialog.owedLabel()->text(), QString("-20.00"));
    QCOMPARE(dialog.ordersGrid()->text(2, 1), QString("√"));
    // With one of the two rows ticked, this click selects both again: 10 + 20 = 30.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(dialog.owedLabel()->text(), QString("-30.00"));
    QCOMPARE(dialog.amountEdit()->text(), QString("30.00"));
}

void AccountScreensTest::writeOffFromDeposit() {
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "20", "30"});
    DepositLedger(shop.db()).record("张三", kNow.addDays(-1), false, "100", "管理员", "");
    CDebtWriteOffDlg dialog(shop.context, "张三");
    // 1001 pays from the deposit; 1000, which is checked when the dialog opens, pays in cash.
    findCtrl<QRadioButton>(&dialog, 1001)->setChecked(true);
    setText(dialog, 1010, "小李");
    dialog.amountEdit()->setText("60");
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1005);
    // Both remarks are empty, hence the blank at the end of each text. The write-off takes 60 from
    // 100 and leaves 40.
    QCOMPARE(depositRows(shop.db()),
             QStringList({"充值 +100 100.00 管理员 ", "欠款核销 -60 40.00 小李 "}));
    QCOMPARE(dialog.balanceLabel()->text(), QString("40.00"));
    QCOMPARE(cashOfOrders(shop.db()), QStringList({"10.00", "20.00", "30.00"}));
    QCOMPARE(column(shop.db(), "select je||' '||sje from hxjl"), QStringList({"60.00 60"}));
}

void AccountScreensTest::writeOffRefused_data() {
    QTest::addColumn<bool>("fromDeposit");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("cash above the selected debt")
        << false << ""
        << "100"
        << "核销金额大于所选订单的欠款金额60.00，请重新输入！";
    // The deposit of 500 would be enough, so this row shows that the amount is still held against
    // the selected debt of 60.
    QTest::newRow("deposit above the selected debt")
        << true << "500"
        << "100"
        << "核销金额大于所选订单的欠款金额60.00，请重新输入！";
    // 50 covers the amount of 40 but not the selected debt of 60, and the deposit has to cover the
    // debt.
    QTest::newRow("deposit short of the selected debt")
        << true << "50"
        << "40"
        << "预存款不足，无法进行支付！请充值后再操作。";
    QTest::newRow("no deposit at all") << true << ""
                                       << "10"
                                       << "预存款不足，无法进行支付！请充值后再操作。";
}

void AccountScreensTest::writeOffRefused() {
    QFETCH(bool, fromDeposit);
    QFETCH(QString, balance);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "20", "30"});
    // An empty balance stands for a customer without any deposit movement, which is not the same
    // as a stored balance of zero.
    if (!balance.isEmpty())
        DepositLedger(shop.db()).record("张三", kNow.addDays(-1), false, balance, "管理员", "");
    const QStringList before = accountTables(shop.db());
    CDebtWriteOffDlg dialog(shop.context, "张三");
    findCtrl<QRadioButton>(&dialog, fromDeposit ? 1001 : 1000)->setChecked(true);
    dialog.amountEdit()->setText(amount);
    // The prepared answer is yes, so an unchanged database can't be the result of a declined
    // question.
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1005);
    QCOMPARE(shop.prompter.lastText(), message);
    QCOMPARE(shop.prompter.shown().last().caption, QString("提示"));
    // Neither the tables nor the open dialog may change after a refusal; the owed column and the
    // history below are checked for that reason.
    QCOMPARE(accountTables(shop.db()), before);
    QCOMPARE(owedColumn(dialog.ordersGrid()), QStringList({"-10.00", "-20.00", "-30.00"}));
    QCOMPARE(dialog.historyGrid()->dataRowCount(), 0);
}

void AccountScreensTest::failedWriteOffWritesNothing() {
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "20", "30"});
    DepositLedger(shop.db()).record("张三", kNow.addDays(-1), false, "100", "管理员", "");
    // The write-off record is the last step: the deposit and the orders are
    // written by then and must go back.
    installFailingTrigger(shop.db(), "no_history", "insert", "hxjl", "", "disk full");
    // Taken after the pay-in and before the click, so it holds the state the rollback has to
    // restore.
    const QStringList before = accountTables(shop.db());
    CDebtWriteOffDlg dialog(shop.context, "张三");
    findCtrl<QRadioButton>(&dialog, 1001)->setChecked(true);
    dialog.amountEdit()->setText("30");
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1005);
    // Only the beginning is compared, which leaves room for details of the error behind it.
    QVERIFY(shop.prompter.lastText().startsWith("保存失败!没有操作成功！"));
    QVERIFY(!shop.prompter.texts().contains("核销成功！"));
    QCOMPARE(accountTables(shop.db()), before);
    // The dialog must go on showing the stored state, not the balance of 70.00 that a successful
    // write-off would have left.
    QCOMPARE(dialog.balanceLabel()->text(), QString("100.00"));
    QCOMPARE(owedColumn(dialog.ordersGrid()), QStringList({"-10.00", "-20.00", "-30.00"}));
    QCOMPARE(dialog.historyGrid()->dataRowCount(), 0);
}

void AccountScreensTest::clearHistory() {
    Shop shop;
    storeDebts(shop.db(), "张三", {"10", "20"});
    DebtWriteOff(shop.db()).writeOff({"张三", {"1"}, "5", false, "小王", "", kNow});
    // A second customer's record, with no orders and an amount of 0, shows whether the deletion is
    // limited to the customer of the dialog.
    DebtWriteOff(shop.db()).writeOff({"李四", {}, "0", false, "小王", "", kNow});
    CDebtWriteOffDlg dialog(shop.context, "张三");
    // The question is declined first, and both records must still be there.
    shop.prompter.setNextAnswer(false);
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.prompter.lastText(),
             QString("删除客户 [ 张三 ] 的欠款核销历史记录吗？删除后将不能恢复！"));
    QCOMPARE(count(shop.db(), "select count(*) from hxjl"), 2);
    shop.prompter.setNextAnswer(true);
    DialogDriver::click(dialog, 1006);
    QCOMPARE(shop.prompter.lastText(), QString("删除成功！"));
    QCOMPARE(column(shop.db(), "select kh from hxjl"), QStringList({"李四"}));
    // The 5 paid on the first order stays paid after its record is gone.
    QCOMPARE(cashOfOrders(shop.db()), QStringList({"5.00", "0"}));
    QCOMPARE(dialog.historyGrid()->dataRowCount(), 0);
    // Forgets the earlier messages, so that the check below sees those of the last click only.
    shop.prompter.clear();
    DialogDriver::click(dialog, 1006); // nothing left: no question
    QVERIFY(shop.prompter.shown().isEmpty());
}

QTEST_MAIN(AccountScreensTest)
#include "tst_accountscreens.moc"

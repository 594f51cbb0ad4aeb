/*
 * Runs the order window on a seeded data folder and drives it as an operator would, through grids,
 * boxes, commands and keys. Each test builds a fresh running program with a clock that stands
 * still, enters an order, saves, loads or deletes it, and then compares three things: what the
 * screen shows, what the prompter was asked, and what the database holds. Answers to questions and
 * dialogs must be queued before the command that raises them, because the command does not return
 * until they are answered. The money in the tests follows from the few prices and the one deposit
 * seeded here.
 */
#include "DialogDriver.h"
#include "RunningCounter.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "admin/OperatorRepository.h"
#include "app/COrderEntryDlg.h"
#include "core/OperatorSession.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "order/CashierPanel.h"
#include "order/OrderFlow.h"
#include "order/OrderMath.h"
#include "order/OrderPanel.h"
#include "order/OrderReceipt.h"
#include "order/OrderScreen.h"
#include "order/PriceListPanel.h"
#include "pricing/PriceRepository.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The clock starts here, and order numbers are drawn from it: 14:30:07 on 5 March 2025 gives
// 20250305143007.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(14, 30, 7));

// The prices are added before the customers: the update of 张三's 10寸 row below finds something only
// because adding him gave him rows for the businesses in the list.
void seedShop(Database& db) {
    PriceRepository prices(db);
    prices.addDefaultBusiness("制作", "相册", "10寸", "本", "60");
    prices.addDefaultBusiness("制作", "相册", "12寸", "本", "40");
    prices.addDefaultBusiness("数码", "冲印", "6寸", "张", "1.50");
    prices.addDefaultMaterial("相纸", "35");
    CustomerRepository customers(db);
    customers.add(Customer{"张三", "13800000000", "", "", "", "zs", {}});
    customers.add(Customer{"王五", "13900000000", "", "", "", "ww", {}});
    db.exec("delete from ywkd where kh='王五'"); // 王五 pays the default prices
    // tsj is a customer's special price. It makes 10寸 cost 张三 50 instead of 60, so a test can tell
    // which price list was used.
    db.exec("update ywkd set tsj='50' where kh='张三' and yw='10寸'");
    // Dated a day earlier, so it precedes every order. The 100 is just what one 10寸 and one 12寸
    // cost (60 + 40), and the deposit tests build on that.
    DepositLedger(db).record("王五", kMoment.addDays(-1), false, "100", "管理员", "");
}

// The program on a seeded data folder, logged in as the default operator.
struct Counter : RunningCounter {
    // The chooser is in place before the program starts. It reads receiptPdf only when something
    // prints, so a test may name the file after constructing the Counter.
    Counter() : RunningCounter(kMoment, seedShop) {
        // The receipt goes into a PDF when a test names one, else printing is cancelled.
        context.printerChooser = [this](QPrinter& printer, QWidget*) {
            if (receiptPdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(receiptPdf);
            return true;
        };
        start();
    }

    CGridCtrl* prices() const { return window->priceListPanel()->priceGrid(); }
    CGridCtrl* lines() const { return window->orderPanel()->orderGrid(); }
    // Boxes are found by control number: 1010 is the order number, 1014 the cash, 1036 the
    // discount, 1037 the phone and 1044 the remark.
    QLineEdit* edit(int id) const { return window->cashierPanel()->edit(id); }
    // A failed QVERIFY in a helper like this one leaves only the helper; the test is marked as
    // failed but its next lines still run.
    void chooseType(int ctrlId) {
        auto* radio = qobject_cast<QAbstractButton*>(findByCtrlId(window.get(), ctrlId));
        QVERIFY(radio);
        radio->click();
    }
    // Double-clicks the price row whose 业务名称 is `name`.
    void addBusiness(const QString& name) {
        // Row 0 is the heading, so the data starts at row 1.
        for (int r = 1; r < prices()->rowCount(); ++r) {
            if (prices()->text(r, 2) == name) {
                // The cell is focused before the signal goes out, as a real double-click would do
                // it.
                prices()->setFocusCell(r, 2);
                Q_EMIT prices()->doubleClicked(r, 2);
                return;
            }
        }
        QFAIL(qPrintable("no price row " + name));
    }
    // Sends the focus event directly, so the screen reacts even when the test window is not the
    // active one.
    void focusCash() {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit(1014), &in);
    }
    // Entering, typing and leaving come in the order an operator causes them, so whatever the
    // screen does on either focus change happens here too.
    void typeCash(const QString& text) {
        focusCash();
        edit(1014)->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit(1014), &out);
    }
    // The box must be ticked first: the discount field is disabled until then.
    void setDiscount(const QString& text) {
        auto* box = findCtrl<QCheckBox>(window.get(), 1018);
        box->setChecked(true);
        edit(1036)->setText(text);
    }
    // Index 1 settles from the deposit and index 2 puts the order on credit.
    void pay(int method) { window->cashierPanel()->paymentBox()->setCurrentIndex(method); }
    // The answer is queued before the command, since the settlement question appears while it
    // runs. Answers are used in the order they were queued, so a test that expects an earlier
    // question queues its own answer before calling this.
    void save(bool confirm = true) {
        prompter.setNextAnswer(confirm);
        window->commands().execute(1041);
    }
    int count(const QString& sql) { return db.scalar(sql).toInt(); }

    QString receiptPdf;
};

// Each price row as name=price, for example 10寸=60, so one comparison covers the rows, their order
// and their prices.
QStringList priceNames(CGridCtrl* grid) {
    QStringList names;
    for (int r = 1; r < grid->rowCount(); ++r)
        names.append(grid->text(r, 2) + u'=' + grid->text(r, 4));
    return names;
}

} // namespace

// Since every slot makes its own program and data folder, no test depends on another having run.
class OrderScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startShowsDefaultPricesForGuest();
    void customerWithOwnPrices();
    void categoryFilter();
    void typeToggledFromAssistiveTechnologyReloads();
    void mergeOnDoubleClick();
    void editingALineRecomputes();
    void moneyBoxesKeepDigits();
    void saveInCash();
    void wholeOrderWithKeysOnly();
    void saveOnCredit();
    void creditLimitOnTheScreen_data();
    void creditLimitOnTheScreen();
    void saveFromDeposit();
    void depositTooSmall();
    void depositTakesTheDiscountedReceivable_data();
    void depositTakesTheDiscountedReceivable();
    void resaveFromDepositTakesOnlyWhatIsAdded();
    void duplicateNumberKeepsOrder();
    void emptyNumberKeepsOrder();
    void failedSaveWritesNothing();
    void navigationAndLookup();
    void previousWithoutStoredOrders();
    void deleteStoredOrder();
    void exportCurrentOrder();
    void receiptAfterSaveAndAlone();
    void receiptAloneNeedsTheRightToSave();
};

void OrderScreenTest::startShowsDefaultPricesForGuest() {
    Counter c;
    QVERIFY(c.started);
    QCOMPARE(c.window->cashierPanel()->customerBox()->currentText(), QString("guest"));
    // The guest and the two seeded customers.
    QCOMPARE(c.window->cashierPanel()->customerBox()->count(), 3);
    QCOMPARE(priceNames(c.prices()), QStringList({"10寸=60", "12寸=40"})); // 制作
    QCOMPARE(c.window->priceListPanel()->categoryBox()->itemText(0), QString("请选择..."));
    // A guest has neither deposit nor debt, shown as a bare "0"; a stored customer's figures have
    // decimals, such as 100.00.
    QCOMPARE(c.figure(1038), QString("0"));
    QCOMPARE(c.figure(1039), QString("0"));
    QCOMPARE(c.edit(1010)->text(), QString("20250305143007"));
}

void OrderScreenTest::customerWithOwnPrices() {
    Counter c;
    c.chooseCustomer("张三");
    QCOMPARE(priceNames(c.prices()), QStringList({"10寸=50", "12寸=40"}));
    QCOMPARE(c.edit(1037)->text(), QString("13800000000"));
    c.addBusiness("10寸");
    QCOMPARE(c.order().line(0).at(OrderLine::Price), QString("50")); // the special price
    // 王五 has no rows of its own: default prices, and the phone stays empty.
    c.chooseCustomer("王五");
    // Changing the customer empties the order, so the line taken at 张三's price of 50 cannot end up
    // with another customer.
    QCOMPARE(c.order().lineCount(), 0);
    QCOMPARE(priceNames(c.prices()), QStringList({"10寸=60", "12寸=40"}));
    QCOMPARE(c.edit(1037)->text(), QString());
    QCOMPARE(c.figure(1038), QString("100.00"));
    QCOMPARE(c.figure(1039), QString("0.00"));
}

void OrderScreenTest::categoryFilter() {
    Counter c;
    c.chooseType(1000); // 数码
    QCOMPARE(priceNames(c.prices()), QStringList({"6寸=1.50"}));
    QComboBox* categories = c.window->priceListPanel()->categoryBox();
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test sends the signal itself. The placeholder at index 0 lists nothing.
    Q_EMIT categories->activated(0); // 请选择...
    QCOMPARE(c.prices()->dataRowCount(), 0);
    Q_EMIT categories->activated(1);
    QCOMPARE(priceNames(c.prices()), QStringList({"6寸=1.50"}));
}

// A screen reader can switch a radio button without a mouse click. QAbstractButton::toggle emits
// toggled but not clicked, so a price list that listened to clicks alone would keep showing the
// old type.
void OrderScreenTest::typeToggledFromAssistiveTechnologyReloads() {
    Counter c;
    auto* digital = qobject_cast<QAbstractButton*>(findByCtrlId(c.window.get(), 1000));
    QVERIFY(digital);
    QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(digital);
    QVERIFY(radio && radio->actionInterface());
    const QStringList actions = radio->actionInterface()->actionNames();
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        // Which of the two actions a button offers is up to Qt, so an action it does not offer is
        // skipped.
        if (!actions.contains(action))
            continue;
        // Goes back to the other type before each action, so that a change of the list must come
        // from that action.
        c.chooseType(1003);
        QCOMPARE(priceNames(c.prices()), (QStringList{"10寸=60", "12寸=40"}));
        radio->actionInterface()->doAction(action);
        QVERIFY(digital->isChecked());
        // Waits for the list, because the reload may need a turn of the event loop.
        QTRY_COMPARE(priceNames(c.prices()), QStringList{"6寸=1.50"});
    }
    // Clicking the type already checked still reloads, once.
    c.db.exec("update ywkd set dj='2.00', tsj='2.00' where yw='6寸'");
    // The button stays checked, so no toggled signal comes. Only the click can have fetched the
    // new 2.00.
    c.chooseType(1000);
    QCOMPARE(priceNames(c.prices()), QStringList{"6寸=2.00"});
}

void OrderScreenTest::mergeOnDoubleClick() {
    Counter c;
    for (int i = 0; i < 3; ++i)
        c.addBusiness("10寸");
    QCOMPARE(c.order().lineCount(), 3);
    QCOMPARE(c.lines()->dataRowCount(), 3);
    QCOMPARE(c.figure(1032), QString("180.00"));
    // Empties the order, so the merged round starts from nothing.
    QTest::mouseClick(findCtrl<QAbstractButton>(c.window.get(), 1013), Qt::LeftButton);
    QCOMPARE(c.lines()->dataRowCount(), 0);
    // From here a repeated business raises the quantity of its line: one line of 3 x 60 = 180.00,
    // the same total as three lines before.
    findCtrl<QCheckBox>(c.window.get(), 1045)->setChecked(true);
    for (int i = 0; i < 3; ++i)
        c.addBusiness("10寸");
    QCOMPARE(c.order().lineCount(), 1);
    QCOMPARE(c.lines()->text(1, OrderLine::Quantity), QString("3"));
    QCOMPARE(c.lines()->text(1, OrderLine::Subtotal), QString("180.00"));
    QCOMPARE(c.figure(1030), QString("3"));
}

void OrderScreenTest::editingALineRecomputes() {
    Counter c;
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    c.addBusiness("10寸");
    // The operator types 3 into the 数量 of the first line.
    QAbstractItemModel* lines = c.lines()->view()->model();
    // The model has neither the heading row nor the number column, so grid row 1 is model row 0
    // and each column is one less.
    lines->setData(lines->index(0, OrderLine::Quantity - 1), QStringLiteral("3"));
    QCOMPARE(c.order().line(0).at(OrderLine::Subtotal), QString("180.00"));
    // 3 x 60 + 40 + 60 = 280.00.
    QCOMPARE(c.figure(1032), QString("280.00"));
    // A quantity of 1e308 would make an "inf" line the total leaves out: it
    // is refused, and the line and the total keep what they had.
    lines->setData(lines->index(0, OrderLine::Quantity - 1), QStringLiteral("1e308"));
    QCOMPARE(c.prompter.lastText(), OrderMath::outOfBoundsText());
    QCOMPARE(c.lines()->text(1, OrderLine::Quantity), QString("3"));
    QCOMPARE(c.order().line(0).at(OrderLine::Subtotal), QString("180.00"));
    QCOMPARE(c.figure(1032), QString("280.00"));
    // Deleting line 2 keeps the numbers 1 and 3.
    c.lines()->setFocusCell(2, 3);
    QTest::mouseClick(findCtrl<QAbstractButton>(c.window.get(), 1012), Qt::LeftButton);
    QCOMPARE(c.lines()->text(1, 0), QString("1"));
    QCOMPARE(c.lines()->text(2, 0), QString("3"));
    QCOMPARE(c.figure(1032), QString("240.00"));
}

void OrderScreenTest::moneyBoxesKeepDigits() {
    Counter c;
    // setText goes through the same cleaning as typing, so a value the program puts in cannot
    // bypass it.
    c.edit(1014)->setText("12a.5.3");
    QCOMPARE(c.edit(1014)->text(), QString("12.53"));
    // Cash and discount are whole cents.
    c.edit(1014)->setText("0.005");
    QCOMPARE(c.edit(1014)->text(), QString("0.00"));
    QVERIFY(!c.edit(1036)->isEnabled());
    c.setDiscount("-8x");
    QCOMPARE(c.edit(1036)->text(), QString("8"));
    // Unticking clears the field too, so an old discount cannot come back when the box is ticked
    // again.
    findCtrl<QCheckBox>(c.window.get(), 1018)->setChecked(false);
    QCOMPARE(c.edit(1036)->text(), QString());
}

// 60 + 40 - 8 leaves 92.00 to pay, and 100 in cash gives 8.00 back.
void OrderScreenTest::saveInCash() {
    Counter c;
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    c.setDiscount("8");
    c.typeCash("100");
    QCOMPARE(c.figure(1033), QString("92.00"));
    QCOMPARE(c.figure(1034), QString("8.00"));
    c.edit(1044)->setText("加急");
    c.save();
    QCOMPARE(c.prompter.shown().last().caption, QString("结算确认"));
    QCOMPARE(c.prompter.lastText(),
             QString("应收：92.00\n现收：100\n找零：8.00\n\n确定现在结算吗？"));
    QSqlQuery q = c.db.exec("select dh,khmc,je,yh,xs,bz,sj from lsdj");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("20250305143007"));
    QCOMPARE(q.value(1).toString(), QString("guest"));
    // je holds the total before the discount, yh the discount, and xs the cash as typed. The 92.00
    // is not among these columns and has to be worked out as je - yh.
    QCOMPARE(q.value(2).toString(), QString("100.00"));
    QCOMPARE(q.value(3).toString(), QString("8"));
    QCOMPARE(q.value(4).toString(), QString("100"));
    QCOMPARE(q.value(5).toString(), QString("加急"));
    QCOMPARE(c.db.scalar("select sj from lsdj").toString(), QString("2025-03-05 14:30:07"));
    QCOMPARE(c.count("select count(*) from djmx where dh='20250305143007'"), 2);
    // The next order starts; the discount and the customer stay.
    QCOMPARE(c.lines()->dataRowCount(), 0);
    QCOMPARE(c.figure(1032), QString("0"));
    QCOMPARE(c.edit(1014)->text(), QString());
    QCOMPARE(c.edit(1036)->text(), QString("8"));
    // kept holds what the receipt needs once the screen has moved on to the next order. Nothing is
    // owed here, so the debt is "0".
    QCOMPARE(c.window->orderScreen()->kept.orderDebt, QString("0"));
}

// Follows the keyboard focus through a complete sale. Each key goes to whatever widget holds the
// focus, so a step that leaves it in the wrong place makes a later check fail.
void OrderScreenTest::wholeOrderWithKeysOnly() {
    // Real message boxes, answered by Enter like everything else here.
    MessageBoxPrompter boxes;
    // Uses RunningCounter directly, because Counter starts the program in its constructor with the
    // scripted prompter. The prompter is declared first and so outlives the program that uses it.
    RunningCounter c(kMoment, seedShop, &boxes);
    const QString pdf = c.folder.path() + QStringLiteral("/receipt.pdf");
    c.context.printerChooser = [pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    c.start();
    QVERIFY(c.started);
    QWidget* window = c.window.get();
    window->activateWindow();
    // Without an active window QApplication::focusWidget() is null and no key could be sent.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QStringList answered;
    // A message box runs its own event loop inside the command, so the test function is stuck
    // until the box closes. The timer still fires in that loop and presses Enter there. The texts
    // are collected to show which boxes came up.
    QTimer enter;
    enter.setInterval(10);
    QObject::connect(&enter, &QTimer::timeout, [&answered] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answered.append(box->text());
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    enter.start();
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };

    // The order starts in the price list. The customer by its key: F3, the
    // name, Enter; the price list takes the keyboard again.
    CGridCtrl* prices = c.window->priceListPanel()->priceGrid();
    QVERIFY(prices->view()->hasFocus());
    press(Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), c.window->cashierPanel()->customerBox());
    // Chinese arrives from the input method as committed text.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("王五"));
    QApplication::sendEvent(QApplication::focusWidget(), &typed);
    // Enter accepts the name: the deposit of 100.00 appears, and the focus is back in the price
    // list without the mouse.
    press(Qt::Key_Return);
    QCOMPARE(c.figure(1038), QString("100.00"));
    QVERIFY(prices->view()->hasFocus());
    // ↓ Enter, ↓ Enter adds two lines.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(c.order().lineCount(), 2);
    // The total of 100.00 shows that two different rows were added, 60 and 40, and not the same
    // one twice.
    QCOMPARE(c.figure(1032), QString("100.00"));
    // The cash, then 保存订单; Enter answers the settlement question.
    press(Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), c.window->cashierPanel()->edit(1014));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    press(Qt::Key_F12);
    // Comparing the whole list also shows that no other box appeared during the sale.
    QCOMPARE(answered, QStringList{"应收：100.00\n现收：100\n找零：0.00\n\n确定现在结算吗？"});
    QSqlQuery q = c.db.exec("select dh,khmc,je,xs from lsdj");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("20250305143007"));
    QCOMPARE(q.value(1).toString(), QString("王五"));
    QCOMPARE(q.value(2).toString(), QString("100.00"));
    QCOMPARE(q.value(3).toString(), QString("100"));
    QVERIFY(!q.next());
    QCOMPARE(c.db.scalar("select count(*) from djmx where dh='20250305143007'").toInt(), 2);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // The next order starts where this one did.
    QCOMPARE(c.order().lineCount(), 0);
    // (The window's own focus: the test platform does not hand the
    // activation back once a message box has closed.)
    QCOMPARE(window->focusWidget(), prices->view());
}

// 张三 pays 50 for the 10寸, so 50 + 40 - 8 = 82.00, and all of it stays owing.
void OrderScreenTest::saveOnCredit() {
    Counter c;
    c.chooseCustomer("张三");
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    c.setDiscount("8");
    c.focusCash();
    c.pay(2); // 欠款待销
    // Choosing credit sets the cash to 0 and locks the box, so no payment can be typed into a
    // credit order.
    QCOMPARE(c.edit(1014)->text(), QString("0"));
    QVERIFY(!c.edit(1014)->isEnabled());
    c.save();
    QCOMPARE(c.prompter.lastText(),
             QString("应收：82.00\n现收：0\n欠款：-82.00\n\n确定现在结算吗？"));
    QCOMPARE(c.figure(1039), QString("-82.00"));
    // The receipt needs the debt before this order and the order's own share separately, while the
    // figure on the screen already includes the new 82.00.
    QCOMPARE(c.window->orderScreen()->kept.previousDebt, QString("0.00"));
    QCOMPARE(c.window->orderScreen()->kept.orderDebt, QString("-82.00"));
    QCOMPARE(c.db.scalar("select xs from lsdj").toString(), QString("0"));
}

void OrderScreenTest::creditLimitOnTheScreen_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("right");   // 超额赊账
    QTest::addColumn<bool>("goAhead"); // the answer to the credit question
    QTest::addColumn<QString>("roomBefore");
    QTest::addColumn<QString>("asked"); // the caption of the first question
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("roomAfter");
    // 张三 owes 60; the order of 50 goes on credit.
    QTest::newRow("no limit") << "" << false << false << ""
                              << "结算确认" << true << "";
    // Reaching the limit is allowed: 60 + 50 = 110 uses it up exactly and raises no credit
    // question.
    QTest::newRow("at the limit") << "110" << false << false << "50.00"
                                  << "结算确认" << true << "0.00";
    // With a limit of 100 there is room for 40, so an order of 50 goes 10 over.
    QTest::newRow("beyond, with the right, yes") << "100" << true << true << "40.00"
                                                 << "超额赊账" << true << "已超出 10.00";
    QTest::newRow("beyond, with the right, no") << "100" << true << false << "40.00"
                                                << "超额赊账" << false << "40.00";
    // Without the right there is nothing to answer: a plain message ends the save, and the
    // prepared yes must not help.
    QTest::newRow("beyond, without the right") << "100" << false << true << "40.00"
                                               << "提示" << false << "40.00";
}

void OrderScreenTest::creditLimitOnTheScreen() {
    QFETCH(QString, limit);
    QFETCH(bool, right);
    QFETCH(bool, goAhead);
    QFETCH(QString, roomBefore);
    QFETCH(QString, asked);
    QFETCH(bool, saved);
    QFETCH(QString, roomAfter);
    Counter c;
    // An earlier order with no cash and no discount, so all of its 60 counts as debt. It is stored
    // before the customer is chosen, because the figures are read at that point.
    StoredOrder owed;
    owed.number = "1";
    owed.customer = "张三";
    owed.time = kMoment.addDays(-3);
    owed.total = "60";
    owed.discount = "0";
    owed.cash = "0";
    OrderRepository(c.db).store(owed, {}, std::nullopt);
    c.db.exec("update custominfo set xyed=? where kh='张三'", {limit});
    Operator op;
    op.login = "小李";
    // Every right is given and then just this one set, so no other missing right can be what stops
    // the save.
    op.flags.fill(true);
    op.set(Permission::OverCreditLimit, right);
    c.context.session = OperatorSession::from(op);

    c.chooseCustomer("张三");
    QCOMPARE(c.figure(1046), roomBefore);
    // isVisibleTo asks whether the figure would show if the window did, so the answer does not
    // depend on the window being on screen.
    QCOMPARE(c.window->cashierPanel()->figure(1046)->isVisibleTo(c.window.get()),
             !roomBefore.isEmpty());
    c.addBusiness("10寸"); // 50
    c.pay(2);
    // Drops earlier prompts, so the first one recorded belongs to the save.
    c.prompter.clear();
    if (asked == "超额赊账")
        c.prompter.setNextAnswer(goAhead);
    // The settlement question comes after the credit question, so its answer is queued second.
    // When the save stops earlier, this one is left over.
    c.prompter.setNextAnswer(true); // 结算确认
    c.window->commands().execute(1041);
    QVERIFY(!c.prompter.shown().isEmpty());
    QCOMPARE(c.prompter.shown().first().caption, asked);
    if (asked != "结算确认")
        QVERIFY(c.prompter.shown().first().text.startsWith(
            "客户[张三]的欠款将超过信用额度：额度 100.00，现欠 60.00，本单欠 50.00，合计 "
            "110.00。"));
    // One of the rows is the earlier order stored above.
    QCOMPARE(c.db.scalar("select count(*) from lsdj").toInt(), saved ? 2 : 1);
    // A refused save leaves the order as typed.
    QCOMPARE(c.order().lineCount(), saved ? 0 : 1);
    QCOMPARE(c.figure(1046), roomAfter);
}

// The deposit pays the receivable, not the total: 100 - 92.00 leaves 8.00.
void OrderScreenTest::saveFromDeposit() {
    Counter c;
    c.chooseCustomer("王五");
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    c.setDiscount("8");
    c.focusCash();
    c.pay(1); // 预存款结算
    // Choosing the deposit fills the cash box with the amount due.
    QCOMPARE(c.edit(1014)->text(), QString("92.00"));
    c.save();
    // The highest bh is the latest movement, so the first row read is this payment and not the
    // seeded top-up.
    QSqlQuery q = c.db.exec("select lx, je, ye, jsr from yck where kh='王五' order by bh desc");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("订单[20250305143007]支付"));
    QCOMPARE(q.value(1).toString(), QString("-92.00"));
    QCOMPARE(q.value(2).toString(), QString("8.00"));
    QCOMPARE(q.value(3).toString(), QString("管理员"));
    QCOMPARE(c.figure(1038), QString("8.00"));
    QCOMPARE(c.count("select count(*) from lsdj"), 1);
}

// 60 + 40 + 40 = 140 is more than the 100 in the deposit.
void OrderScreenTest::depositTooSmall() {
    Counter c;
    c.chooseCustomer("王五");
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    c.addBusiness("12寸");
    c.focusCash();
    c.pay(1);
    c.save();
    QCOMPARE(c.prompter.lastText(),
             QString("客户[王五] 的预存款不足，无法完成支付，请充值后再操作或"
                     "选择其他方式支付。"));
    QCOMPARE(c.count("select count(*) from lsdj"), 0);
    // The single movement is the seeded top-up; the refused payment left none. The three lines and
    // the amount stay, so the operator can choose another way to pay.
    QCOMPARE(c.count("select count(*) from yck"), 1);
    QCOMPARE(c.lines()->dataRowCount(), 3);
    QCOMPARE(c.edit(1014)->text(), QString("140.00"));
}

void OrderScreenTest::depositTakesTheDiscountedReceivable_data() {
    QTest::addColumn<bool>("discountFirst");
    QTest::newRow("discount, then 预存款结算") << true;
    QTest::newRow("预存款结算, then discount") << false;
}

// Whichever comes first, the discount or the choice of the deposit, the amount taken must be
// 92.00. Had the cash box kept the 100.00 from before the discount, the customer would lose 8 too
// much.
void OrderScreenTest::depositTakesTheDiscountedReceivable() {
    // The cash box never gets the focus.
    QFETCH(bool, discountFirst);
    Counter c;
    c.chooseCustomer("王五");
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    auto* discountBox = findCtrl<QCheckBox>(c.window.get(), 1018);
    const auto typeDiscount = [&] {
        // Clicks near the left edge, where the tick itself is drawn, since a click on the empty
        // part of a wide check box may do nothing.
        QTest::mouseClick(discountBox, Qt::LeftButton, {}, QPoint(4, discountBox->height() / 2));
        QVERIFY(c.edit(1036)->isEnabled());
        QTest::keyClicks(c.edit(1036), "8");
    };
    if (discountFirst)
        typeDiscount();
    c.pay(1);
    // Only in this order are the figures final before the save. For the other order, the
    // settlement text and the stored rows below decide.
    if (discountFirst) {
        QCOMPARE(c.figure(1033), QString("92.00"));
        QCOMPARE(c.edit(1014)->text(), QString("92.00"));
        QCOMPARE(c.figure(1034), QString("0.00"));
    } else {
        typeDiscount();
    }
    c.save();
    QCOMPARE(c.prompter.lastText(),
             QString("应收：92.00\n现收：92.00\n找零：0.00\n\n确定现在结算吗？"));
    QSqlQuery q = c.db.exec("select je, ye from yck where kh='王五' order by bh desc");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("-92.00"));
    QCOMPARE(q.value(1).toString(), QString("8.00"));
    QCOMPARE(c.figure(1038), QString("8.00"));
    QCOMPARE(c.db.scalar("select xs from lsdj").toString(), QString("92.00"));
    QCOMPARE(c.db.scalar("select yh from lsdj").toString(), QString("8"));
    QCOMPARE(c.window->orderScreen()->kept.orderDebt, QString("0"));
}

// Saving a stored order again may charge only the difference to what the deposit already paid for
// it. First 60 of the 100 is taken, then the order grows to 100 and 40 more is taken, then it is
// saved unchanged and nothing moves.
void OrderScreenTest::resaveFromDepositTakesOnlyWhatIsAdded() {
    Counter c;
    c.chooseCustomer("王五");
    c.addBusiness("10寸");
    c.focusCash();
    c.pay(1);
    c.save();
    QCOMPARE(c.figure(1038), QString("40.00"));

    // Each movement as kind, amount and balance, oldest first, so a single comparison covers the
    // whole history.
    const auto movements = [&c] {
        QStringList list;
        QSqlQuery q = c.db.exec("select lx, je, ye from yck where kh='王五' order by bh");
        while (q.next())
            list.append(
                QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                    .join(u' '));
        return list;
    };
    const QStringList paid{"充值 +100 100.00", "订单[20250305143007]支付 -60.00 40.00"};
    QCOMPARE(movements(), paid);

    // Loaded again, 40 more of it: the deposit's 40.00 pays what is added.
    c.window->orderFlow()->previousOrder();
    c.addBusiness("12寸");
    // QComboBox reports a new index only when it differs from the current one. Going through 0
    // makes the choice of the deposit a real change, whatever the loaded order had set.
    c.pay(0);
    c.focusCash();
    c.pay(1);
    QCOMPARE(c.edit(1014)->text(), QString("100.00"));
    // A loaded order asks first whether to save the modification. This answers that question, and
    // save() queues the answer for the settlement.
    c.prompter.setNextAnswer(true);
    c.save();
    QCOMPARE(c.prompter.lastText(),
             QString("应收：100.00\n现收：100.00\n找零：0.00\n\n确定现在结算吗？"));
    // The balance of 40.00 is less than the order's 100.00, yet it is enough, because only the
    // added 40 is due from it.
    QCOMPARE(movements(), paid + QStringList{"订单[20250305143007]支付 -40.00 0.00"});
    QCOMPARE(c.figure(1038), QString("0.00"));
    QCOMPARE(c.window->orderScreen()->receiptValues().depositBalance, QString("0.00"));
    QCOMPARE(c.db.scalar("select xs from lsdj").toString(), QString("100.00"));

    // Saved once more as it stands: nothing moves, and the empty deposit is enough.
    c.window->orderFlow()->previousOrder();
    c.pay(0);
    c.focusCash();
    c.pay(1);
    c.prompter.setNextAnswer(true);
    c.save();
    QCOMPARE(c.prompter.lastText(),
             QString("应收：100.00\n现收：100.00\n找零：0.00\n\n确定现在结算吗？"));
    // Still three movements: an unchanged order adds none, not even one of 0.
    QCOMPARE(movements().size(), 3);
    QCOMPARE(c.count("select count(*) from lsdj"), 1);
    QCOMPARE(c.figure(1038), QString("0.00"));
}

void OrderScreenTest::duplicateNumberKeepsOrder() {
    Counter c;
    c.addBusiness("10寸");
    c.typeCash("60");
    c.save();
    // The clock has not moved: the number drawn again is taken. As when
    // another counter took it in the same second, the next free one is used.
    c.addBusiness("12寸");
    c.typeCash("40");
    c.save();
    // The second order moved on one second, from 143007 to 143008, without asking the operator.
    QCOMPARE(c.count("select count(*) from lsdj where dh='20250305143008'"), 1);
    QCOMPARE(c.lines()->dataRowCount(), 0);
    // A number the operator typed is his: a taken one is refused, the order stays.
    c.addBusiness("12寸");
    c.typeCash("40");
    c.edit(1010)->setText("20250305143008");
    c.save();
    QCOMPARE(c.prompter.lastText(), QString("已有重复的单号，请检查当前电脑的日期是否正确？"));
    QCOMPARE(c.count("select count(*) from lsdj"), 2);
    QCOMPARE(c.lines()->dataRowCount(), 1);
    // After the refusal a free number is all that is needed; the line and the cash are still
    // there.
    c.edit(1010)->setText("20250305143009");
    c.save();
    QCOMPARE(c.count("select count(*) from lsdj"), 3);
}

void OrderScreenTest::emptyNumberKeepsOrder() {
    Counter c;
    c.addBusiness("10寸");
    c.typeCash("60");
    // Clears the number the program drew. The save must stop with a message and leave the order on
    // screen, not draw a new number.
    c.edit(1010)->clear();
    c.save();
    QCOMPARE(c.prompter.lastText(), QString("单号不能为空！"));
    QCOMPARE(c.lines()->dataRowCount(), 1);
    QCOMPARE(c.count("select count(*) from lsdj"), 0);
}

// The trigger fails on the second line of the order, so the first one has already been accepted by
// then. Order, lines and deposit payment must succeed or vanish together, and the screen must keep
// everything for another try.
void OrderScreenTest::failedSaveWritesNothing() {
    Counter c;
    installFailingTrigger(c.db, "broken", "insert", "djmx", "new.ywmc='12寸'", "disk I/O error");
    c.chooseCustomer("王五");
    c.addBusiness("10寸");
    c.addBusiness("12寸");
    c.focusCash();
    c.pay(1);
    c.save();
    QVERIFY(c.prompter.lastText().contains("disk I/O error"));
    QCOMPARE(c.count("select count(*) from lsdj"), 0);
    QCOMPARE(c.count("select count(*) from djmx"), 0);
    // Only the seeded top-up, so the customer has not paid for an order that does not exist.
    QCOMPARE(c.count("select count(*) from yck"), 1);
    QCOMPARE(c.lines()->dataRowCount(), 2);
    QCOMPARE(c.figure(1038), QString("100.00"));
    QCOMPARE(c.edit(1010)->text(), QString("20250305143007"));
}

void OrderScreenTest::navigationAndLookup() {
    Counter c;
    const QStringList names{"10寸", "12寸", "10寸"};
    for (int i = 0; i < 3; ++i) {
        // Each order gets its own second, so the numbers end in 07, 08 and 09. newOrder follows
        // the clock change because it draws the number from the clock.
        c.clock.set(kMoment.addSecs(i));
        c.window->orderFlow()->newOrder();
        c.addBusiness(names[i]);
        c.edit(1044)->setText(QString("单%1").arg(i + 1));
        c.typeCash("100");
        c.save();
    }
    OrderFlow* flow = c.window->orderFlow();
    flow->nextOrder(); // nothing on a new order
    // The clock still stands at the third second, so the new order shows the same number as the
    // last stored one. The remark checked below is what tells them apart.
    QCOMPARE(c.edit(1010)->text(), QString("20250305143009"));
    // From a new order, going back leads to the newest stored one.
    flow->previousOrder();
    QCOMPARE(c.edit(1010)->text(), QString("20250305143009"));
    QCOMPARE(c.edit(1044)->text(), QString("单3"));
    flow->previousOrder();
    QCOMPARE(c.edit(1010)->text(), QString("20250305143008"));
    QCOMPARE(c.lines()->text(1, OrderLine::Business), QString("12寸"));
    QCOMPARE(c.figure(1032), QString("40.00"));
    flow->nextOrder();
    QCOMPARE(c.edit(1010)->text(), QString("20250305143009"));
    // Past the newest order there is only a message.
    flow->nextOrder();
    QCOMPARE(c.prompter.lastText(), QString("没有下一条记录了"));

    // The lookup dialog blocks the command, so the steps for filling it in are handed over
    // beforehand.
    c.dialogs.then([](QDialog& d) {
        DialogDriver::type(d, 1010, "20250305143007");
        DialogDriver::click(d, 1);
    });
    c.window->commands().execute(32798);
    QCOMPARE(c.edit(1044)->text(), QString("单1"));
    flow->previousOrder();
    // The order looked up is the oldest, so moving on starts from it and finds nothing before it.
    QCOMPARE(c.prompter.lastText(), QString("没有上一条记录了"));
    c.dialogs.then([](QDialog& d) {
        DialogDriver::type(d, 1010, "1999");
        DialogDriver::click(d, 1);
    });
    c.window->commands().execute(32798);
    QCOMPARE(c.prompter.lastText(), QString("未能查到相关订单，请确认订单号是否存在？"));

    // A loaded order saved again replaces its stored version, after the question.
    c.typeCash("60");
    c.prompter.setNextAnswer(true);
    c.save();
    QCOMPARE(c.prompter.lastText(),
             QString("应收：60.00\n现收：60\n找零：0.00\n\n确定现在结算吗？"));
    // The question about the modification comes before the settlement, so it is the last text but
    // one.
    QCOMPARE(c.prompter.texts().at(c.prompter.texts().size() - 2),
             QString("订单号为[20250305143007]的订单已被修改，确定要保存吗？"));
    // Both questions confirm what the operator asked for: Enter answers Yes.
    QVERIFY(c.prompter.shown().last().yesByDefault);
    QVERIFY(c.prompter.shown().at(c.prompter.shown().size() - 2).yesByDefault);
    // Still three orders: the stored one was replaced, not added to.
    QCOMPARE(c.count("select count(*) from lsdj"), 3);
    QCOMPARE(c.db.scalar("select xs from lsdj where dh='20250305143007'").toString(),
             QString("60"));
}

void OrderScreenTest::previousWithoutStoredOrders() {
    Counter c;
    c.window->orderFlow()->previousOrder();
    // With nothing stored, going back must leave the screen on a new order. Otherwise the save
    // below would treat it as a stored one and ask whether to keep the modification.
    QVERIFY(!c.window->orderFlow()->showingStoredOrder());
    c.addBusiness("10寸");
    c.typeCash("60");
    c.save();
    QVERIFY(!c.prompter.texts().join('|').contains("已被修改"));
    QCOMPARE(c.count("select count(*) from lsdj"), 1);
}

void OrderScreenTest::deleteStoredOrder() {
    Counter c;
    c.chooseCustomer("张三");
    c.addBusiness("10寸");
    c.pay(2);
    c.save();
    QCOMPARE(c.figure(1039), QString("-50.00"));
    // After the save the screen holds a new, empty order, so there is nothing to delete. The
    // stored order must be loaded first.
    c.window->commands().execute(32796);
    QCOMPARE(c.prompter.lastText(), QString("没有要删除的订单，请确认！"));
    c.window->orderFlow()->previousOrder();
    c.prompter.setNextAnswer(true);
    c.window->commands().execute(32796);
    // A deletion cannot be undone: Enter answers No.
    QVERIFY(!c.prompter.shown().at(c.prompter.shown().size() - 2).yesByDefault);
    QCOMPARE(c.prompter.lastText(), QString("删除成功！"));
    QCOMPARE(c.count("select count(*) from lsdj"), 0);
    // The lines go with their order.
    QCOMPARE(c.count("select count(*) from djmx"), 0);
    QVERIFY(!c.window->orderFlow()->showingStoredOrder());
    QCOMPARE(c.lines()->dataRowCount(), 0);
}

void OrderScreenTest::exportCurrentOrder() {
    Counter c;
    QUrl opened;
    // Catches the address instead of opening a spreadsheet program, and reports success.
    c.context.openUrl = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    c.addBusiness("10寸");
    // Yes to the question whether to view the table; the file is opened only after that.
    c.prompter.setNextAnswer(true);
    c.window->commands().execute(1023);
    QCOMPARE(c.prompter.lastText(), QString("数据已成功导出到excel表格！是否现在编辑查看？"));
    QCOMPARE(opened.toLocalFile(), c.folder.filePath("test.xlsx"));
    QVERIFY(QFileInfo(c.folder.filePath("test.xlsx")).size() > 0);
}

// Prints twice, once as part of a save and once by the receipt command alone. With 50 due and 20
// paid, 30 stays owing.
void OrderScreenTest::receiptAfterSaveAndAlone() {
    Counter c;
    c.receiptPdf = c.folder.filePath("receipt.pdf");
    c.chooseCustomer("张三");
    c.addBusiness("10寸");
    c.typeCash("20");
    const OrderReceiptValues before = c.window->orderScreen()->receiptValues();
    QCOMPARE(before.lines.size(), 1);
    QCOMPARE(before.change, QString("-30.00"));
    c.save();
    QVERIFY(QFileInfo(c.receiptPdf).size() > 0);
    QCOMPARE(c.window->orderScreen()->kept.orderDebt, QString("-30.00"));
    QCOMPARE(c.window->orderScreen()->kept.previousDebt, QString("0.00"));

    // Removes the first receipt, so the file found below must come from the second printing.
    QFile::remove(c.receiptPdf);
    c.clock.set(kMoment.addSecs(60));
    c.window->commands().execute(1029);
    QVERIFY(QFileInfo(c.receiptPdf).size() > 0);
    // Printing alone takes the time anew from the clock, and the receipt shows it: 14:30:07 plus
    // 60 seconds is 14:31:07.
    QCOMPARE(c.window->orderScreen()->kept.orderTime, kMoment.addSecs(60));
    QCOMPARE(orderReceiptTexts(c.window->orderScreen()->receiptValues()).time,
             QString("时间:2025-03-05 14:31:07"));
}

void OrderScreenTest::receiptAloneNeedsTheRightToSave() {
    Counter c;
    c.receiptPdf = c.folder.filePath("receipt.pdf");
    c.addBusiness("10寸");
    Operator clerk;
    clerk.login = "店员";
    clerk.flags.fill(true);
    // Every other right is granted, so the refusal can only come from this one.
    clerk.set(Permission::SaveOrder, false);
    c.context.session = OperatorSession::from(clerk);
    // Moves the clock on, so a print that went ahead would show up in the kept order time.
    c.clock.set(kMoment.addSecs(60));
    c.window->commands().execute(1029);
    QCOMPARE(c.prompter.shown().size(), 1);
    QCOMPARE(c.prompter.lastText(), QString("您没有权限进行这项操作，请联系管理员获取操作权限。"));
    QVERIFY(!QFileInfo::exists(c.receiptPdf));
    // The refusal comes before anything is kept for the receipt, not just before the printing.
    QVERIFY(c.window->orderScreen()->kept.orderTime != kMoment.addSecs(60));
}

// Widgets need a QApplication, which QTEST_MAIN creates here; a guiless main would not do.
QTEST_MAIN(OrderScreenTest)
#include "tst_orderscreen.moc"

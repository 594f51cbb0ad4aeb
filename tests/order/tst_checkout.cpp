/*
 * Drives a Checkout through the steps of a cashier: totals, discount, payment method, cash, then
 * settle(), which brings receivable, cash and change into agreement. The results are read from the
 * object itself and from what it hands on: the confirmation question, the stored order, the
 * deposit withdrawal and the receipt values. Change is cash less receivable, and a negative change
 * is the debt of the order. settle() has to come before those outputs are taken, because it may
 * still alter the cash.
 */
#include "order/Checkout.h"
#include "order/OrderReceipt.h"
#include "order/OrderRepository.h"

#include <QtTest>

// Lets QtTest keep the enum in its data columns. It must stand outside the namespaces and ahead of
// the first use as a column type.
Q_DECLARE_METATYPE(PaymentMethod)

namespace {

// An order of 100.00 for 王五, as the cashier screen holds it after the lines.
Checkout orderOfAHundred() {
    Checkout c;
    c.orderNumber = QStringLiteral("20250305143007");
    c.customer = QStringLiteral("王五");
    c.phone = QStringLiteral("13800000000");
    // Amounts travel as text; the third value is the order's amount, from which the receivable is
    // worked out.
    c.setTotals({QStringLiteral("3"), QStringLiteral("0.0000"), QStringLiteral("100.00")});
    return c;
}

} // namespace

// The settlement rules of the 收银台, without a widget: what the payment
// method, the discount and the cash make of the receivable, the change, the
// question asked and the rows stored.
class CheckoutTest : public QObject {
    Q_OBJECT
private slots:
    void settling_data();
    void settling();
    void receivableFollowsTheDiscountWhateverHadTheFocus_data();
    void receivableFollowsTheDiscountWhateverHadTheFocus();
    void refusals();
    void saveAndReceiptReadTheSameOrder();
};

// In the question the third line depends on the sign of the change: 找零 for zero and above, 欠款
// below zero.
void CheckoutTest::settling_data() {
    QTest::addColumn<PaymentMethod>("payment");
    QTest::addColumn<QString>("discount"); // empty: no discount ticked
    QTest::addColumn<QString>("typedCash");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("fromDeposit"); // empty: nothing withdrawn

    QTest::newRow("cash with change") << PaymentMethod::Cash << ""
                                      << "120"
                                      << "120"
                                      << "20.00"
                                      << "应收：100.00\n现收：120\n找零：20.00\n\n确定现在结算吗？"
                                      << "";
    // 60 paid on 100.00 gives a change of -40.00, which is carried on as the debt rather than
    // refused.
    QTest::newRow("cash short is owed")
        << PaymentMethod::Cash << ""
        << "60"
        << "60"
        << "-40.00"
        << "应收：100.00\n现收：60\n欠款：-40.00\n\n确定现在结算吗？"
        << "";
    QTest::newRow("discount lowers the receivable")
        << PaymentMethod::Cash << "10.50"
        << "89.50"
        << "89.50"
        << "0.00"
        << "应收：89.50\n现收：89.50\n找零：0.00\n\n确定现在结算吗？"
        << "";
    // The typed 50 is replaced by 0, so the full 100.00 is owed.
    QTest::newRow("credit pays nothing, whatever was typed")
        << PaymentMethod::Credit << ""
        << "50"
        << "0"
        << "-100.00"
        << "应收：100.00\n现收：0\n欠款：-100.00\n\n确定现在结算吗？"
        << "";
    // No cash is typed; choosing the deposit fills in the receivable, 100.00 less 20, and the same
    // 80.00 is withdrawn.
    QTest::newRow("deposit takes the receivable")
        << PaymentMethod::Deposit << "20"
        << ""
        << "80.00"
        << "0.00"
        << "应收：80.00\n现收：80.00\n找零：0.00\n\n确定现在结算吗？"
        << "80.00";
}

void CheckoutTest::settling() {
    QFETCH(PaymentMethod, payment);
    QFETCH(QString, discount);
    QFETCH(QString, typedCash);

    Checkout c = orderOfAHundred();
    // Discounts have a switch and a text of their own; rows without a discount leave both unset.
    c.discountAllowed = !discount.isEmpty();
    c.discount = discount;
    // The cash box's focus computes the receivable; then the operator types
    // the cash or picks the payment method.
    c.computeReceivable();
    c.cash = typedCash;
    // The method is chosen after the cash is typed, so this shows which methods overwrite the
    // typed amount: credit does, cash does not.
    c.choosePayment(payment);
    QCOMPARE(c.cashEditable(), payment != PaymentMethod::Credit);
    c.settle();

    // QTEST compares with the column of that name in the current data row, without a separate
    // fetch.
    QTEST(c.cash, "cash");
    QTEST(c.change, "change");
    QTEST(c.settleQuestion(), "question");
    QCOMPARE(c.refusal(), std::nullopt);

    const StoredOrder stored = c.storedOrder(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7)));
    // The row stored must hold the cash as settled, not as typed; for credit that is 0 and not 50.
    QCOMPARE(stored.cash, c.cash);
    QCOMPARE(stored.total, QStringLiteral("100.00"));
    QCOMPARE(stored.discount, discount);
    const std::optional<DepositPayment> withdrawal = c.depositPayment(QStringLiteral("店长"));
    QFETCH(QString, fromDeposit);
    // Cash and credit must yield no withdrawal at all, not one of zero.
    QCOMPARE(withdrawal.has_value(), !fromDeposit.isEmpty());
    if (withdrawal) {
        QCOMPARE(withdrawal->amount, fromDeposit);
        QCOMPARE(withdrawal->handler, QStringLiteral("店长"));
    }
    // A debt passes through unchanged as a negative amount, such as -40.00, while change given
    // back, such as 20.00, counts as 0.
    QCOMPARE(OrderMath::owedByOrder(c.change), c.owes() ? c.change : QStringLiteral("0"));
}

// The discount of 20 comes before or after the payment method, and the outcome must be the same
// receivable of 80.00.
void CheckoutTest::receivableFollowsTheDiscountWhateverHadTheFocus_data() {
    QTest::addColumn<bool>("discountFirst"); // the discount of 20 before the payment method
    QTest::addColumn<PaymentMethod>("payment");
    QTest::addColumn<QString>("typedCash"); // after the payment method; empty: none
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("fromDeposit"); // empty: nothing withdrawn

    QTest::newRow("deposit chosen after the discount") << true << PaymentMethod::Deposit << ""
                                                       << "80.00"
                                                       << "0.00"
                                                       << "80.00";
    // The cash was filled in before the discount was known, so settle() has to bring it down to
    // 80.00; otherwise 20 too much would be withdrawn.
    QTest::newRow("deposit chosen before the discount") << false << PaymentMethod::Deposit << ""
                                                        << "80.00"
                                                        << "0.00"
                                                        << "80.00";
    // An amount typed after the choice is kept. 50 against 80.00 leaves -30.00 owed, and the
    // withdrawal is the 50 and not the receivable.
    QTest::newRow("deposit, the cash typed stays") << false << PaymentMethod::Deposit << "50"
                                                   << "50"
                                                   << "-30.00"
                                                   << "50";
    // The typed 100 stays as well, so the later discount comes back as 20.00 change.
    QTest::newRow("cash typed before the discount") << false << PaymentMethod::Cash << "100"
                                                    << "100"
                                                    << "20.00"
                                                    << "";
    QTest::newRow("credit") << false << PaymentMethod::Credit << ""
                            << "0"
                            << "-80.00"
                            << "";
}

void CheckoutTest::receivableFollowsTheDiscountWhateverHadTheFocus() {
    QFETCH(bool, discountFirst);
    QFETCH(PaymentMethod, payment);
    QFETCH(QString, typedCash);

    // The cash box never has the focus: nothing but the payment method and
    // the save compute the receivable.
    Checkout c = orderOfAHundred();
    // Captures the order by reference, since the same step runs at one of two places below.
    const auto discount = [&c] {
        c.discountAllowed = true;
        c.discount = QStringLiteral("20");
    };
    if (discountFirst)
        discount();
    c.choosePayment(payment);
    // Choosing the payment already computes the receivable; this is checked before settle() could
    // do it.
    if (discountFirst)
        QCOMPARE(c.receivable, QStringLiteral("80.00"));
    if (!typedCash.isEmpty())
        c.cash = typedCash;
    if (!discountFirst)
        discount();
    c.settle();

    QCOMPARE(c.receivable, QStringLiteral("80.00"));
    QTEST(c.cash, "cash");
    QTEST(c.change, "change");
    QFETCH(QString, fromDeposit);
    const std::optional<DepositPayment> withdrawal = c.depositPayment(QStringLiteral("店长"));
    // No withdrawal is mapped to an empty string, which equals the empty column of the data row.
    QCOMPARE(withdrawal ? withdrawal->amount : QString(), fromDeposit);
}

// One field at a time is emptied while the other is filled, so each message can be tied to its
// cause.
void CheckoutTest::refusals() {
    Checkout c = orderOfAHundred();
    c.cash = QStringLiteral("100");
    c.customer.clear();
    QCOMPARE(c.refusal(), QStringLiteral("客户名称不能为空！"));
    c.customer = QStringLiteral("王五");
    c.cash.clear();
    QCOMPARE(c.refusal(), QStringLiteral("现收金额为空，订单不能保存！"));
    // Credit fills the cash in: nothing is missing any more.
    c.choosePayment(PaymentMethod::Credit);
    c.settle();
    QCOMPARE(c.refusal(), std::nullopt);
    // A new order clears cash and remark but keeps who it is for.
    c.remark = QStringLiteral("加急");
    // The amount goes back to the text 0, not to an empty string.
    c.clearOrder();
    QVERIFY(c.cash.isEmpty() && c.remark.isEmpty());
    QCOMPARE(c.customer, QStringLiteral("王五"));
    QCOMPARE(c.amount, QStringLiteral("0"));
}

void CheckoutTest::saveAndReceiptReadTheSameOrder() {
    Checkout c = orderOfAHundred();
    c.cash = QStringLiteral("100");
    c.remark = QStringLiteral("加急");
    // The customer's debt from before this order, which the receipt shows as previousDebt apart
    // from the order's own.
    c.totalDebt = QStringLiteral("30.00");
    c.settle();
    const QDateTime time(QDate(2025, 3, 5), QTime(14, 30, 7));
    const StoredOrder stored = c.storedOrder(time);
    // The receipt gets the debts and the time as values kept at the save. The order's own debt is
    // derived from the settled change: 100 paid on 100.00 gives 0.00, hence a debt of 0.
    const OrderReceiptValues printed =
        c.receiptValues({}, KeptForReceipt{c.totalDebt, OrderMath::owedByOrder(c.change), time});
    QCOMPARE(printed.orderNumber, stored.number);
    QCOMPARE(printed.customerName, stored.customer);
    QCOMPARE(printed.phone, stored.telephone);
    QCOMPARE(printed.remark, stored.remark);
    QCOMPARE(printed.cash, stored.cash);
    QCOMPARE(printed.amount, stored.total);
    QCOMPARE(printed.change, QStringLiteral("0.00"));
    QCOMPARE(printed.previousDebt, QStringLiteral("30.00"));
    QCOMPARE(printed.orderDebt, QStringLiteral("0"));
    QCOMPARE(printed.orderTime, time);
}

// The settlement rules need neither an event loop nor an application object, so none is created.
QTEST_APPLESS_MAIN(CheckoutTest)
#include "tst_checkout.moc"

/*
 * Settles one order on figures held as text. setTotals() brings in the sums of the lines,
 * computeReceivable() makes the receivable from amount and discount, and computeChange() makes the
 * change from cash and receivable. The receivable therefore has to come before the change, an
 * order that choosePayment() and settle() keep. The results are then copied out for the database
 * and the receipt.
 */
#include "order/Checkout.h"

#include "order/OrderReceipt.h"
#include "order/OrderRepository.h"
#include "store/TextNumber.h"

// Discount, cash and change are not looked at, so computeReceivable() and computeChange() have to
// follow where they matter.
void Checkout::setTotals(const OrderMath::Totals& totals) {
    totalQuantity = totals.quantity;
    totalArea = totals.area;
    amount = totals.amount;
    receivable = totals.amount;
}

// Order number, customer, phone, discount, payment method and balances stay; OrderFlow::load() and
// the next order set what they need themselves.
void Checkout::clearOrder() {
    const QString zero = QStringLiteral("0");
    totalQuantity = totalArea = amount = receivable = change = zero;
    cash.clear();
    depositCash.reset();
    remark.clear();
}

// Cash follows only while it still equals what was filled in. With cash and depositCash both
// "100", a receivable of "90" turns both into "90"; had the operator typed "50", it would stay
// "50".
void Checkout::computeReceivable() {
    receivable = OrderMath::receivable(amount, discountAllowed, discount);
    if (payment == PaymentMethod::Deposit && depositCash && cash == *depositCash)
        cash = *depositCash = receivable;
}

void Checkout::computeChange() {
    if (const std::optional<QString> computed = OrderMath::change(cash, receivable))
        change = *computed;
}

void Checkout::choosePayment(PaymentMethod method) {
    payment = method;
    // Forgotten before the receivable is computed, or cash filled in for an earlier choice would
    // still follow it.
    depositCash.reset();
    computeReceivable();
    switch (method) {
    case PaymentMethod::Credit:
        cash = QStringLiteral("0");
        computeChange();
        break;
    case PaymentMethod::Deposit:
        cash = receivable;
        depositCash = cash;
        computeChange();
        break;
    // Cash and change keep the texts they had under the method before.
    case PaymentMethod::Cash:
        break;
    }
}

bool Checkout::owes() const {
    return TextNumber::leadingDouble(change) < 0;
}

void Checkout::settle() {
    computeReceivable();
    if (payment == PaymentMethod::Credit)
        cash = QStringLiteral("0");
    computeChange();
}

// Tests for empty texts only, the customer first; whether a text is a number is not asked.
std::optional<QString> Checkout::refusal() const {
    if (customer.isEmpty())
        return QStringLiteral("客户名称不能为空！");
    if (receivable.isEmpty() || cash.isEmpty())
        return QStringLiteral("现收金额为空，订单不能保存！");
    return std::nullopt;
}

// The three texts go in with one arg() call, so a % sign inside one of them is not taken for a
// place marker.
QString Checkout::settleQuestion() const {
    return (owes() ? QStringLiteral("应收：%1\n现收：%2\n欠款：%3\n\n确定现在结算吗？")
                   : QStringLiteral("应收：%1\n现收：%2\n找零：%3\n\n确定现在结算吗？"))
        .arg(receivable, cash, change);
}

// The total is the amount before the discount, which is stored beside it; receivable and change
// are not handed on.
StoredOrder Checkout::storedOrder(const QDateTime& time) const {
    StoredOrder order;
    order.number = orderNumber;
    order.customer = customer;
    order.telephone = phone;
    order.time = time;
    order.total = amount;
    order.discount = discount;
    order.cash = cash;
    order.remark = remark;
    return order;
}

// Withdraws the cash text, which differs from the receivable when the operator has typed another
// sum.
std::optional<DepositPayment> Checkout::depositPayment(const QString& operatorName) const {
    if (payment != PaymentMethod::Deposit)
        return std::nullopt;
    return DepositPayment{cash, operatorName};
}

OrderReceiptValues Checkout::receiptValues(const QList<OrderLine>& lines,
                                           const KeptForReceipt& kept) const {
    OrderReceiptValues v;
    v.orderNumber = orderNumber;
    v.customerName = customer;
    v.phone = phone;
    v.remark = remark;
    v.totalQuantity = totalQuantity;
    v.totalArea = totalArea;
    v.amount = amount;
    v.discount = discount;
    v.receivable = receivable;
    v.cash = cash;
    v.change = change;
    v.depositBalance = depositBalance;
    v.totalDebt = totalDebt;
    v.previousDebt = kept.previousDebt;
    v.orderDebt = kept.orderDebt;
    v.orderTime = kept.orderTime;
    v.lines = lines;
    return v;
}

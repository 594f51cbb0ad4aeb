#pragma once

#include "order/OrderLine.h"
#include "order/OrderMath.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct DepositPayment;
struct OrderReceiptValues;
struct StoredOrder;

// How the customer pays, in the order of the 支付方式 box.
enum class PaymentMethod {
    Cash,    // 现金结算
    Deposit, // 预存款结算
    Credit,  // 欠款待销
};

// What the receipt takes from the last save (or from 只打印小票).
struct KeptForReceipt {
    QString previousDebt; // 欠款总额 just before the save stored the order
    QString orderDebt;    // "0", or the negative change of that save
    QDateTime orderTime;
};

// The order being settled at the counter: who it is for, the figures of its
// lines and how it is paid. The cashier panel shows it and writes the
// operator's edits into it; saving and the receipt read it. Every figure is
// kept as the text the screen shows.
struct Checkout {
    QString orderNumber;
    QString customer; // the name in the customer box, typed or chosen
    QString phone;
    QString remark;
    bool discountAllowed = false; // 输入优惠
    QString discount;
    QString cash;
    PaymentMethod payment = PaymentMethod::Cash;

    QString totalQuantity = QStringLiteral("0");
    QString totalArea = QStringLiteral("0.0000");
    QString amount = QStringLiteral("0.00");
    QString receivable = QStringLiteral("0.00");
    QString change = QStringLiteral("0.00");
    QString depositBalance = QStringLiteral("0.00");
    QString totalDebt = QStringLiteral("0.00");
    // What the customer may still owe under its credit limit; empty without one.
    QString creditRoom;
    // The cash that 预存款结算 filled in, while the operator has not typed
    // another: it follows the receivable.
    std::optional<QString> depositCash;

    // New totals of the lines; the receivable starts again at the amount.
    void setTotals(const OrderMath::Totals& totals);
    // The figures of an empty order; cash and remark cleared.
    void clearOrder();
    // 应收: the amount less the discount, when a discount may be given. The
    // cash that 预存款结算 filled in becomes the new receivable.
    void computeReceivable();
    // 找零 from the cash; kept as it was while cash or receivable is no figure.
    void computeChange();
    // 欠款待销 pays nothing now; 预存款结算 takes the receivable from the
    // deposit. The receivable is computed afresh for any method.
    void choosePayment(PaymentMethod method);
    bool cashEditable() const { return payment != PaymentMethod::Credit; }
    // True when the change is negative: the customer owes it.
    bool owes() const;

    // Readies the figures for a save: the receivable afresh, credit pays
    // nothing, the change afresh.
    void settle();
    // Why the order cannot be saved as it stands, or nothing.
    std::optional<QString> refusal() const;
    // The settlement question the operator answers before the save.
    QString settleQuestion() const;
    StoredOrder storedOrder(const QDateTime& time) const;
    // The deposit withdrawal of a save paid from the deposit.
    std::optional<DepositPayment> depositPayment(const QString& operatorName) const;
    // Everything the receipt prints of this order.
    OrderReceiptValues receiptValues(const QList<OrderLine>& lines,
                                     const KeptForReceipt& kept) const;
};

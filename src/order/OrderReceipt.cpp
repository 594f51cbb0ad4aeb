/*
 * Turns an order into the texts of its receipt, either from the values on the order screen or from
 * a stored order. Both ways share the header, the rows built by receiptRow and the remark. The
 * screen's version prints figures it is handed, while the stored version works out receivable and
 * payment itself, counting in whole cents.
 */
#include "order/OrderReceipt.h"

#include "store/TextNumber.h"

#include <cmath>

namespace {

QString rowFrom(const QStringList& cells) {
    return cells.join(QString());
}

QList<ReceiptRow> rowsOf(const QList<OrderLine>& lines) {
    QList<ReceiptRow> rows;
    rows.reserve(lines.size());
    for (const OrderLine& line : lines)
        rows.append(receiptRow(line));
    return rows;
}

// Money compared in whole cents, so that a sum like 0.1 + 0.2 against 0.3 is
// no debt of -0.00.
qint64 cents(double value) {
    // Rounding matters because a product can fall just short: 0.29 * 100 is slightly below 29 in a
    // double, and cutting it off would lose a cent.
    return std::llround(value * 100.0);
}

} // namespace

ReceiptRow receiptRow(const OrderLine& line) {
    using C = OrderLine::Column;
    const QString& material = line.at(C::Material);
    ReceiptRow cells;
    // The material text alone decides the form of the row. An area line has no length, so its
    // product cell stays blank and only the area tells its size.
    if (!material.isEmpty()) {
        cells[int(ReceiptColumn::Type)] = material;
        const QString& length = line.at(C::Length);
        const QString& width = line.at(C::Width);
        if (!length.isEmpty() && !width.isEmpty())
            cells[int(ReceiptColumn::Product)] = length + QStringLiteral("×") + width;
    } else {
        cells[int(ReceiptColumn::Product)] = line.at(C::Category) + u'-' + line.at(C::Business);
    }
    cells[int(ReceiptColumn::Quantity)] = line.at(C::Quantity);
    cells[int(ReceiptColumn::Area)] = line.at(C::Area);
    cells[int(ReceiptColumn::Price)] = line.at(C::Price);
    cells[int(ReceiptColumn::OutputFee)] = line.at(C::OutputFee);
    cells[int(ReceiptColumn::MakingFee)] = line.at(C::MakingFee);
    cells[int(ReceiptColumn::Subtotal)] = line.at(C::Subtotal);
    cells[int(ReceiptColumn::Remark)] = line.at(C::Remark);
    return cells;
}

ReceiptTexts orderReceiptTexts(const OrderReceiptValues& v) {
    ReceiptTexts t = ReceiptTexts::withHeader(v.orderNumber, v.customerName, v.phone);
    t.rows = rowsOf(v.lines);
    t.totals = rowFrom(
        {QStringLiteral("总数:"), v.totalQuantity, QStringLiteral("   总面积:"), v.totalArea});
    t.amounts = rowFrom({QStringLiteral("金额:"), v.amount, QStringLiteral("  优惠:"), v.discount,
                         QStringLiteral("  应收:"), v.receivable});
    // Only the label depends on the sign; the change text is printed as it is, so a debt shows
    // with its minus sign. A change of exactly zero counts as change, not as debt.
    const bool owes = TextNumber::leadingDouble(v.change) < 0;
    t.payment =
        rowFrom({QStringLiteral("收现:"), v.cash,
                 owes ? QStringLiteral("  本单欠款：") : QStringLiteral("  找零："), v.change});
    t.deposit = rowFrom({QStringLiteral("预存款余额:"), v.depositBalance,
                         QStringLiteral("  原欠款总额:"), v.previousDebt});
    t.debt = rowFrom(
        {QStringLiteral("本次计入欠款:"), v.orderDebt, QStringLiteral("  欠款合计:"), v.totalDebt});
    t.time = QStringLiteral("时间:") + v.orderTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.remark = QStringLiteral("备注:") + v.remark;
    return t;
}

ReceiptTexts storedReceiptTexts(const StoredReceiptValues& v) {
    ReceiptTexts t = ReceiptTexts::withHeader(v.orderNumber, v.customerName, v.phone);
    t.rows = rowsOf(v.lines);
    t.totals = rowFrom(
        {QStringLiteral("总数:"), v.totalQuantity, QStringLiteral("    总面积:"), v.totalArea});
    // An amount of 100 less a discount of 10 gives 9000 cents receivable; 50 in cash is 5000
    // cents, so the payment line shows a debt of -40.00.
    const qint64 receivable =
        cents(TextNumber::leadingDouble(v.amount)) - cents(TextNumber::leadingDouble(v.discount));
    const qint64 cash = cents(TextNumber::leadingDouble(v.cash));
    const auto money = [](qint64 c) { return TextNumber::money(double(c) / 100.0); };
    t.amounts = rowFrom({QStringLiteral("金额:"), v.amount, QStringLiteral("  优惠:"), v.discount,
                         QStringLiteral("  应收:"), money(receivable)});
    // When the cash covers the order, the receivable is printed as the cash received and the
    // change as 0: 100 paid on 90 prints 90.00 and 0.
    if (cash - receivable >= 0)
        t.payment = QStringLiteral("收现:") + money(receivable) + QStringLiteral("   找零：0");
    else
        t.payment = QStringLiteral("收现:") + v.cash + QStringLiteral("   本单欠款：") +
                    money(cash - receivable);
    t.time = v.time;
    t.remark = QStringLiteral("备注:") + v.remark;
    return t;
}

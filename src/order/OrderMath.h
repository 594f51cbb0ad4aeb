#pragma once

#include "order/OrderLine.h"

#include <QList>
#include <QString>

#include <optional>

// The arithmetic of the cashier screen. Every figure is text; computing reads
// each text's leading number and writes results back with the shown decimals.
namespace OrderMath {

// Recomputes one line: an item line's 小计; a square-metre line's 面积, 输出费
// and 小计 (an area line keeps its given area).
void recomputeLine(OrderLine& line);

struct Totals {
    QString quantity = QStringLiteral("0"); // "%d", each 数量's whole part
    QString area = QStringLiteral("0.0000");
    QString amount = QStringLiteral("0.00");
};
Totals totals(const QList<OrderLine>& lines);

// 应收 when the cash box gets the focus: the total less the discount when the
// discount box is ticked, else the total's text as it is.
QString receivable(const QString& total, bool discountOn, const QString& discount);

// 找零 = cash − receivable; no value when the cash box is empty.
std::optional<QString> change(const QString& cash, const QString& receivable);

// What this order leaves owing: "0" when the change is zero or more, else the
// change with its minus sign.
QString owedByOrder(const QString& change);
// d of an order from its stored texts: xs − (je − yh), below zero when it
// leaves the customer owing.
double owedBy(const QString& total, const QString& discount, const QString& cash);

// Every figure of the line (sizes, price, quantity, area, fees, subtotal) is
// finite and no larger than TextNumber::kLargestFigure.
bool isSaneLine(const OrderLine& line);
// What the operator is told when an entry is refused for that.
QString outOfBoundsText();

} // namespace OrderMath

/*
 * Computes the money and area figures of an order from texts and writes them back as texts.
 * recomputeLine settles a single line, totals adds up the finished lines, and receivable, change
 * and owedByOrder carry the sum on to what the customer pays or still owes. Nothing is kept
 * between calls, so a changed line must be recomputed before totals reads it.
 */
#include "order/OrderMath.h"

#include "store/TextNumber.h"

using TextNumber::leadingDouble;

const std::array<QString, OrderLine::ColumnCount>& orderColumnHeaders() {
    static const std::array<QString, OrderLine::ColumnCount> headers{
        QStringLiteral("序号"),     QStringLiteral("加工类型"), QStringLiteral("业务类别"),
        QStringLiteral("业务名称"), QStringLiteral("单位"),     QStringLiteral("长度"),
        QStringLiteral("宽度"),     QStringLiteral("单价"),     QStringLiteral("数量"),
        QStringLiteral("面积"),     QStringLiteral("输出费"),   QStringLiteral("制作费"),
        QStringLiteral("小计"),     QStringLiteral("备注")};
    return headers;
}

namespace OrderMath {

void recomputeLine(OrderLine& line) {
    const double price = leadingDouble(line.at(OrderLine::Price));
    const double quantity = leadingDouble(line.at(OrderLine::Quantity));
    const double makingFee = leadingDouble(line.at(OrderLine::MakingFee));
    if (line.isItemLine()) {
        const double outputFee = leadingDouble(line.at(OrderLine::OutputFee));
        line.at(OrderLine::Subtotal) = TextNumber::money(price * quantity + outputFee + makingFee);
        return;
    }
    double area = 0.0;
    if (!line.isAreaLine()) {
        // The sizes are in centimetres, and 0.0001 turns square centimetres into square metres: 2
        // pieces of 200 by 100 give 2 * 100 * 200 * 0.0001 = 4 m².
        area = quantity * leadingDouble(line.at(OrderLine::Width)) *
               leadingDouble(line.at(OrderLine::Length)) * 0.0001;
    } else {
        // The given area, per piece times the pieces; a quantity of 0 would
        // divide by zero, so the area then stays as it is.
        area = leadingDouble(line.at(OrderLine::Area));
        if (quantity != 0.0)
            area = area / quantity * quantity;
    }
    line.at(OrderLine::Area) = TextNumber::area(area);
    // Both amounts use the unrounded area, not the text just written. With 4 m² at 10 and a making
    // fee of 5, the output fee is 40 and the subtotal 45.
    line.at(OrderLine::OutputFee) = TextNumber::money(area * price);
    line.at(OrderLine::Subtotal) = TextNumber::money(area * price + makingFee);
}

Totals totals(const QList<OrderLine>& lines) {
    long long quantity = 0;
    double area = 0.0;
    double amount = 0.0;
    for (const OrderLine& line : lines) {
        // The sums are taken from the lines' texts as shown, already rounded, so the totals agree
        // with what the grid displays.
        quantity += TextNumber::leadingInt(line.at(OrderLine::Quantity));
        area += leadingDouble(line.at(OrderLine::Area));
        amount += leadingDouble(line.at(OrderLine::Subtotal));
    }
    return Totals{QString::number(quantity), TextNumber::area(area), TextNumber::money(amount)};
}

QString receivable(const QString& total, bool discountOn, const QString& discount) {
    if (!discountOn)
        return total;
    return TextNumber::money(leadingDouble(total) - leadingDouble(discount));
}

std::optional<QString> change(const QString& cash, const QString& receivable) {
    // An empty box means no cash was entered yet, which differs from an entered 0: that gives the
    // whole receivable as a negative change.
    if (cash.isEmpty())
        return std::nullopt;
    return TextNumber::money(leadingDouble(cash) - leadingDouble(receivable));
}

QString owedByOrder(const QString& change) {
    return leadingDouble(change) >= 0 ? QStringLiteral("0") : change;
}

QString outOfBoundsText() {
    return QStringLiteral("数值无效或过大（不能超过1000000000），已保留原值。");
}

bool isSaneLine(const OrderLine& line) {
    for (const OrderLine::Column column :
         {OrderLine::Length, OrderLine::Width, OrderLine::Price, OrderLine::Quantity,
          OrderLine::Area, OrderLine::OutputFee, OrderLine::MakingFee, OrderLine::Subtotal}) {
        if (!TextNumber::isSaneFigure(leadingDouble(line.at(column))))
            return false;
    }
    return true;
}

} // namespace OrderMath

double OrderMath::owedBy(const QString& total, const QString& discount, const QString& cash) {
    // A total of 100 with a discount of 10 and 50 in cash gives 50 - 90 = -40, so 40 is owed.
    return leadingDouble(cash) - (leadingDouble(total) - leadingDouble(discount));
}

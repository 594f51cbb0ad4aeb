/*
 * Holds the lines of an order and announces each change, so that a view can follow. Inserting,
 * removing and resetting are framed by two signals, and the list may change only between them; a
 * change inside a line is followed by lineChanged(). Rows count from 0, while a line's number is
 * its row plus 1 when it is added and stays so after removals. Methods that change a given row
 * ignore one that is out of range.
 */
#include "order/Order.h"

#include "store/TextNumber.h"

Order::Order(QObject* parent) : QObject(parent) {}

// The row is taken before the append: with three lines held, the new one gets row 3 and number 4.
int Order::appendLine(OrderLine line) {
    const int row = lineCount();
    line.number = row + 1;
    Q_EMIT aboutToInsert(row, row);
    m_lines.append(std::move(line));
    Q_EMIT inserted();
    return row;
}

void Order::appendLines(const QList<OrderLine>& lines) {
    // An empty list would announce a range whose last row lies before its first. With two lines
    // held and three added, the range is 2 to 4 and the numbers are 3 to 5.
    if (lines.isEmpty())
        return;
    const int first = lineCount();
    Q_EMIT aboutToInsert(first, first + int(lines.size()) - 1);
    for (OrderLine line : lines) {
        line.number = lineCount() + 1;
        m_lines.append(std::move(line));
    }
    Q_EMIT inserted();
}

// Unlike editCell(), this neither recomputes nor checks the line, and it signals even when the
// text is the same.
void Order::setCell(int row, OrderLine::Column column, const QString& text) {
    if (row < 0 || row >= lineCount() || column == OrderLine::Number)
        return;
    m_lines[row].at(column) = text;
    Q_EMIT lineChanged(row);
}

Order::Edit Order::editCell(int row, OrderLine::Column column, const QString& text) {
    if (row < 0 || row >= lineCount() || column == OrderLine::Number)
        return Edit::Unchanged;
    if (m_lines[row].at(column) == text)
        return Edit::Unchanged;
    // The edit is tried on a copy, so a refused one has nothing to undo. The signal goes out
    // either way, because the view must replace the refused text with the old one.
    OrderLine edited = m_lines[row];
    edited.at(column) = text;
    OrderMath::recomputeLine(edited);
    const bool sane = OrderMath::isSaneLine(edited);
    if (sane)
        m_lines[row] = std::move(edited);
    Q_EMIT lineChanged(row);
    return sane ? Edit::Changed : Edit::Refused;
}

void Order::recomputeLine(int row) {
    if (row < 0 || row >= lineCount())
        return;
    OrderMath::recomputeLine(m_lines[row]);
    Q_EMIT lineChanged(row);
}

void Order::removeLine(int row) {
    if (row < 0 || row >= lineCount())
        return;
    Q_EMIT aboutToRemove(row);
    m_lines.removeAt(row);
    Q_EMIT removed();
}

void Order::clear() {
    replaceLines({});
}

// Numbers the lines afresh from 1 and leaves their other texts alone. The argument must not be
// this order's own list, which is emptied before the copying starts.
void Order::replaceLines(const QList<OrderLine>& lines) {
    Q_EMIT aboutToReset();
    m_lines.clear();
    for (OrderLine line : lines) {
        line.number = lineCount() + 1;
        m_lines.append(std::move(line));
    }
    Q_EMIT reset();
}

int Order::addBusiness(const QString& category, const QString& name, const QString& unit,
                       const QString& price, bool merge) {
    if (merge) {
        for (int row = 0; row < lineCount(); ++row) {
            OrderLine& line = m_lines[row];
            if (line.at(OrderLine::Category) != category || line.at(OrderLine::Business) != name)
                continue;
            // Merging counts whole pieces and drops typed fees until the line
            // is edited again, as the shops know it.
            const qint64 quantity = qint64(TextNumber::leadingInt(line.at(OrderLine::Quantity))) + 1;
            // For a quantity of 2 at a price of 10 this becomes 3 pieces and a subtotal of 30. The
            // price is the line's own, not the one passed in. The copy leaves the line untouched
            // if the check below fails.
            OrderLine merged = line;
            merged.at(OrderLine::Quantity) = QString::number(quantity);
            merged.at(OrderLine::Subtotal) = TextNumber::money(
                double(quantity) * TextNumber::leadingDouble(line.at(OrderLine::Price)));
            if (!OrderMath::isSaneLine(merged))
                return -1;
            line = std::move(merged);
            Q_EMIT lineChanged(row);
            return row;
        }
    }
    // With one piece the subtotal is the price text itself, so nothing is calculated.
    OrderLine line;
    line.at(OrderLine::Category) = category;
    line.at(OrderLine::Business) = name;
    line.at(OrderLine::Unit) = unit;
    line.at(OrderLine::Price) = price;
    line.at(OrderLine::Quantity) = QStringLiteral("1");
    line.at(OrderLine::Subtotal) = price;
    return appendLine(std::move(line));
}

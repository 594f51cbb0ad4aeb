#pragma once

#include "order/OrderLine.h"
#include "order/OrderMath.h"

#include <QList>
#include <QObject>

// The lines of the order being entered. The order grid is a view of it, and
// every screen that produces lines appends them here.
class Order : public QObject {
    Q_OBJECT
public:
    explicit Order(QObject* parent = nullptr);

    const QList<OrderLine>& lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    const OrderLine& line(int row) const { return m_lines.at(row); }

    // Appends a line numbered with its row at this moment (numbers are never
    // reused for renumbering). Returns its row.
    int appendLine(OrderLine line);
    void appendLines(const QList<OrderLine>& lines);

    // Puts a text into a cell as it is.
    void setCell(int row, OrderLine::Column column, const QString& text);
    enum class Edit { Unchanged, Changed, Refused };
    // An in-place edit: a changed text recomputes the line. A line that would
    // hold a figure that is not finite or is beyond the largest figure is
    // refused and keeps its old texts (lineChanged tells the view).
    Edit editCell(int row, OrderLine::Column column, const QString& text);
    void recomputeLine(int row);

    void removeLine(int row);
    void clear();
    // Shows a stored order's lines as they were saved.
    void replaceLines(const QList<OrderLine>& lines);

    // A business chosen from the price list: with `merge`, the first line of
    // the same category and name gets one more piece; otherwise a new item
    // line at the special price. Returns the row, or -1 when one more piece
    // would take the merged line beyond the largest figure (nothing changes).
    int addBusiness(const QString& category, const QString& name, const QString& unit,
                    const QString& price, bool merge);

    OrderMath::Totals totals() const { return OrderMath::totals(m_lines); }

Q_SIGNALS:
    void aboutToInsert(int first, int last);
    void inserted();
    void aboutToRemove(int row);
    void removed();
    void aboutToReset();
    void reset();
    void lineChanged(int row);

private:
    QList<OrderLine> m_lines;
};

/*
 * Turns a column of texts into a sorted row order and applies such an order to a table model.
 * sortedRowOrder() reads the keys once up front, settles for the whole column whether numbers or
 * texts are compared, and sorts row numbers rather than rows. reorderRows() takes a list of that
 * form, lets the model move its storage and remaps the persistent indexes between the two layout
 * signals.
 */
#include "ui/TextOrder.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace {

// The value of a text that is a figure and nothing else: an optional minus,
// digits, an optional point with digits ("-12", "20.00", "0.1250").
std::optional<double> plainFigure(const QString& text) {
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    qsizetype digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A point needs a digit before it and a character after it, so ".5" and "5." count as
        // text.
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point && digits > 0 && i + 1 < text.size())
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QList<qsizetype> sortedRowOrder(qsizetype rows, const std::function<QString(qsizetype)>& key,
                                bool ascending) {
    QStringList keys;
    keys.reserve(rows);
    for (qsizetype r = 0; r < rows; ++r)
        keys.append(key(r));
    QList<double> figures;
    figures.reserve(rows);
    for (const QString& text : std::as_const(keys)) {
        const std::optional<double> figure = plainFigure(text);
        // One text that is no figure turns the whole column to text comparison: the list is
        // emptied, so its size no longer matches the keys.
        if (!figure && !text.isEmpty()) {
            figures.clear();
            break;
        }
        figures.append(figure.value_or(-std::numeric_limits<double>::infinity()));
    }
    const bool numeric = !keys.isEmpty() && figures.size() == keys.size();
    QList<qsizetype> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        // Swapping the operands instead of reversing the result keeps equal rows in their order
        // when descending too.
        if (!ascending)
            std::swap(a, b);
        return numeric ? figures.at(a) < figures.at(b) : keys.at(a) < keys.at(b);
    });
    return order;
}

void ReorderableTableModel::reorderRows(const QList<qsizetype>& order,
                                        const std::function<void()>& move) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of `order`, from old row to new: {2, 0, 1} gives {1, 2, 0}. Each row must occur
    // in `order` exactly once.
    QList<int> newRow(order.size());
    for (qsizetype to = 0; to < order.size(); ++to)
        newRow[order[to]] = int(to);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRow.at(old.row()), old.column()));
    move();
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

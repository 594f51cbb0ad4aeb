#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

// The order in which list rows are shown when a column is sorted: `key(i)`
// is the text row i shows in that column. Texts are compared as the view
// shows them, not as their bytes; a column of figures (money, quantities,
// areas) as numbers, so 102.00 comes after 20.00, an empty cell as the
// smallest of them. Rows with equal keys keep their order. Element k of the
// result is the row that goes to place k.
QList<qsizetype> sortedRowOrder(qsizetype rows, const std::function<QString(qsizetype)>& key,
                                bool ascending);

// A table model whose rows the view may reorder: reorderRows() puts row
// order[k] at place k, while the chosen cell and the selection follow their
// rows.
class ReorderableTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    // `move` rearranges the model's own storage to `order`.
    void reorderRows(const QList<qsizetype>& order, const std::function<void()>& move);
};

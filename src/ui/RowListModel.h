#pragma once

#include "ui/TextOrder.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The rows of a list dialog as a typed list, for a CGridCtrl to show: one
// grid column per field, and the number column holding each row's number.
// The dialog reads its rows back from here, never from the grid's cells.
template <typename Row> class RowListModel : public ReorderableTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const Row&)> text;
        // Set for a column the operator edits in place: takes the typed text
        // into the row.
        std::function<void(Row&, const QString&)> edit = {};
    };
    // How the number column counts: each row keeps the number it came in
    // with (a removal or a sort renumbers nothing), or the rows are counted
    // by their place, for lists whose order is their meaning.
    enum class Numbering { AsAdded, ByPlace };
    // After an in-place edit was taken into row `index`, column `column`.
    using EditedHandler = std::function<void(int index, int column)>;

    explicit RowListModel(QList<Column> columns, QObject* parent = nullptr)
        : ReorderableTableModel(parent), m_columns(std::move(columns)) {}

    void setNumbering(Numbering numbering) { m_numbering = numbering; }
    void setEditedHandler(EditedHandler handler) { m_edited = std::move(handler); }

    const QList<Row>& rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // `index` counts from 0; the grid's row is index + 1.
    const Row& at(int index) const { return m_rows.at(index); }
    bool contains(int index) const { return index >= 0 && index < size(); }

    void setRows(QList<Row> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        m_numbers.clear();
        for (int i = 0; i < m_rows.size(); ++i)
            m_numbers.append(i + 1);
        endResetModel();
    }
    // New values for rows that stand where they stood (the same count): the
    // chosen row and the scroll position stay. Any other count starts over.
    void refresh(QList<Row> rows) {
        if (rows.size() != m_rows.size() || m_rows.isEmpty()) {
            setRows(std::move(rows));
            return;
        }
        m_rows = std::move(rows);
        Q_EMIT dataChanged(index(0, 0), index(size() - 1, columnCount() - 1));
    }
    void clear() { setRows({}); }
    // Changes row `index` in place.
    void update(int index, const std::function<void(Row&)>& change) {
        if (!contains(index))
            return;
        change(m_rows[index]);
        Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
    }
    // Changes every row in place; the chosen row and the scroll position stay.
    void updateAll(const std::function<void(Row&)>& change) {
        if (isEmpty())
            return;
        for (Row& row : m_rows)
            change(row);
        Q_EMIT dataChanged(index(0, 0), index(size() - 1, columnCount() - 1));
    }
    // The index of the first row `matches` picks; -1 when none does.
    int find(const std::function<bool(const Row&)>& matches) const {
        for (int i = 0; i < size(); ++i) {
            if (matches(m_rows.at(i)))
                return i;
        }
        return -1;
    }
    void append(Row row) { insert(size(), std::move(row)); }
    void insert(int index, Row row) {
        index = qBound(0, index, size());
        beginInsertRows({}, index, index);
        m_rows.insert(index, std::move(row));
        m_numbers.insert(index, int(m_rows.size()));
        endInsertRows();
        renumber(index);
    }
    void replace(int index, Row row) {
        if (!contains(index))
            return;
        m_rows[index] = std::move(row);
        Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
    }
    void remove(int index) {
        if (!contains(index))
            return;
        beginRemoveRows({}, index, index);
        m_rows.removeAt(index);
        m_numbers.removeAt(index);
        endRemoveRows();
        renumber(index);
    }
    // Trades the places of two rows; their numbers stay with the places
    // when rows are counted by place.
    void swap(int a, int b) {
        if (!contains(a) || !contains(b) || a == b)
            return;
        m_rows.swapItemsAt(a, b);
        if (m_numbering == Numbering::AsAdded)
            m_numbers.swapItemsAt(a, b);
        const int first = qMin(a, b);
        const int last = qMax(a, b);
        Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, first, last);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : size();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
            !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return m_columns.at(index.column()).text(m_rows.at(index.row()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = ReorderableTableModel::flags(index);
        if (index.isValid() && m_columns.at(index.column()).edit)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return false;
        const Column& column = m_columns.at(index.column());
        const QString text = value.toString();
        if (!column.edit || column.text(m_rows.at(index.row())) == text)
            return false;
        column.edit(m_rows[index.row()], text);
        Q_EMIT dataChanged(this->index(index.row(), 0),
                           this->index(index.row(), columnCount() - 1));
        if (m_edited)
            m_edited(index.row(), index.column());
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < columnCount() ? m_columns.at(section).title
                                                           : QVariant();
        return contains(section) ? QString::number(m_numbers.at(section)) : QVariant();
    }
    // Moves whole rows, numbers included, as the grid's own rows sort.
    void sort(int column, Qt::SortOrder order) override {
        if (column < 0 || column >= columnCount())
            return;
        const auto& text = m_columns.at(column).text;
        const QList<qsizetype> placed = sortedRowOrder(
            size(), [&](qsizetype r) { return text(m_rows.at(r)); }, order == Qt::AscendingOrder);
        this->reorderRows(placed, [&] {
            QList<Row> rows;
            QList<int> numbers;
            rows.reserve(size());
            numbers.reserve(size());
            for (const qsizetype from : placed) {
                rows.append(std::move(m_rows[from]));
                numbers.append(m_numbers.at(from));
            }
            m_rows = std::move(rows);
            if (m_numbering == Numbering::AsAdded)
                m_numbers = std::move(numbers);
        });
    }

private:
    // Counted by place, the rows from `from` on have new numbers.
    void renumber(int from) {
        if (m_numbering != Numbering::ByPlace || from >= size())
            return;
        for (int i = from; i < size(); ++i)
            m_numbers[i] = i + 1;
        Q_EMIT headerDataChanged(Qt::Vertical, from, size() - 1);
    }

    QList<Column> m_columns;
    QList<Row> m_rows;
    QList<int> m_numbers;
    Numbering m_numbering = Numbering::AsAdded;
    EditedHandler m_edited;
};

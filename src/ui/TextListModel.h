#pragma once

#include "store/TextTable.h"
#include "ui/TextOrder.h"

#include <QStringList>

#include <numeric>
#include <utility>

// A list read straight into a compact text table (a customer list, an order
// history), for a CGridCtrl to show: one grid column per table column, the
// number column holding each row's number as it came in. The texts stay
// UTF-8 until the view asks for one, so lists of thousands of rows open at
// once. `List` has `rows()` giving its TextTable; the dialog reads its rows
// back from list(), never from the grid's cells.
template <typename List> class TextListModel : public ReorderableTableModel {
public:
    // `titles`: one per column of the list's table.
    explicit TextListModel(QStringList titles, QObject* parent = nullptr)
        : ReorderableTableModel(parent), m_titles(std::move(titles)) {}

    const List& list() const { return m_list; }
    int size() const { return int(m_list.rows().rowCount()); }
    bool isEmpty() const { return size() == 0; }
    // `index` counts from 0; the grid's row is index + 1.
    bool contains(int index) const { return index >= 0 && index < size(); }
    // Empty outside the list.
    QString text(int index, int column) const { return m_list.rows().text(index, column); }

    void setList(List&& list) {
        beginResetModel();
        m_list = std::move(list);
        m_numbers.resize(size());
        std::iota(m_numbers.begin(), m_numbers.end(), 1);
        endResetModel();
    }
    // Room for about `rows` more rows (List::reserve).
    void reserve(int rows) {
        m_list.reserve(rows);
        m_numbers.reserve(size() + rows);
    }
    // Adds the rows of `more` at the end (List::append).
    void appendList(List&& more) {
        if (more.isEmpty())
            return;
        const int first = size();
        const int count = int(more.size());
        beginInsertRows({}, first, first + count - 1);
        m_list.append(std::move(more));
        m_numbers.reserve(first + count);
        for (int i = 1; i <= count; ++i)
            m_numbers.append(first + i);
        endInsertRows();
    }
    void appendTexts(const QStringList& texts) {
        const int index = size();
        beginInsertRows({}, index, index);
        m_list.rows().appendRow(texts);
        m_numbers.append(index + 1);
        endInsertRows();
    }
    void setTexts(int index, const QStringList& texts) {
        if (!contains(index))
            return;
        for (int c = 0; c < texts.size() && c < columnCount(); ++c)
            m_list.rows().setText(index, c, texts.at(c));
        Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
    }
    void remove(int index) {
        if (!contains(index))
            return;
        beginRemoveRows({}, index, index);
        m_list.remove(index);
        m_numbers.removeAt(index);
        endRemoveRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : size();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_list.rows().columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
            !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_titles.value(section);
        return contains(section) ? QString::number(m_numbers.at(section)) : QVariant();
    }
    // Moves whole rows, numbers included, as the grid's own rows sort.
    void sort(int column, Qt::SortOrder order) override {
        if (column < 0 || column >= columnCount())
            return;
        const QList<qsizetype> placed = sortedRowOrder(
            size(), [this, column](qsizetype r) { return text(int(r), column); },
            order == Qt::AscendingOrder);
        this->reorderRows(placed, [&] {
            m_list.rows().reorderRows(placed);
            QList<int> numbers;
            numbers.reserve(size());
            for (const qsizetype from : placed)
                numbers.append(m_numbers.at(from));
            m_numbers = std::move(numbers);
        });
    }

private:
    QStringList m_titles;
    List m_list;
    QList<int> m_numbers;
};

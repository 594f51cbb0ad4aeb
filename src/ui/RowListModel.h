#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The rows of a list dialog as a typed list, for a CGridCtrl to show: one
// grid column per field, and the number column holding each row's number as
// it was when the row came in (a removal renumbers nothing). The dialog reads
// its rows back from here, never from the grid's cells.
template <typename Row> class RowListModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const Row&)> text;
    };

    explicit RowListModel(QList<Column> columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

    const QList<Row>& rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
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
    void append(Row row) {
        const int index = size();
        beginInsertRows({}, index, index);
        m_rows.append(std::move(row));
        m_numbers.append(index + 1);
        endInsertRows();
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
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : size();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return m_columns.at(index.column()).text(m_rows.at(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < columnCount() ? m_columns.at(section).title
                                                           : QVariant();
        return contains(section) ? QString::number(m_numbers.at(section)) : QVariant();
    }

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
    QList<int> m_numbers;
};

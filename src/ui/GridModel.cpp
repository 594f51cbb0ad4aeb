/*
 * Serves a flat table to a Qt view from two text tables, one for the row headings and one for the
 * cells. The titles fix the column count and the headings table fixes the row count, so both
 * tables must change together, between the begin and end calls that tell the view. Titles come
 * first, since setting them empties the rows; inserting, editing and sorting follow.
 */
#include "ui/GridModel.h"

#include "ui/TextOrder.h"

#include <algorithm>

int GridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : rows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_cells.text(index.row(), index.column());
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return m_headings.text(section, 0);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The grid's own rows are written by the program only; a screen whose
    // rows are edited in place shows a model of its own.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void GridModel::setTitles(const QStringList& titles) {
    // A full reset, because the column count may change. The titles are assigned before the cell
    // table is built, since columns() reads their number.
    beginResetModel();
    m_titles = titles;
    m_headings.clear();
    m_cells = TextTable(columns());
    endResetModel();
}

void GridModel::setTitle(int column, const QString& text) {
    if (column < 0 || column >= m_titles.size())
        return;
    m_titles[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setHeading(int row, const QString& text) {
    if (row < 0 || row >= rows())
        return;
    m_headings.setText(row, 0, text);
    emit headerDataChanged(Qt::Vertical, row, row);
}

QString GridModel::cell(int row, int column) const {
    return m_cells.text(row, column);
}

void GridModel::setCell(int row, int column, const QString& text) {
    // Writing the text a cell already holds sends no signal, which spares the view a repaint.
    if (!contains(row, column) || m_cells.text(row, column) == text)
        return;
    m_cells.setText(row, column, text);
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::insert(int position, const QList<std::pair<QString, QStringList>>& rows) {
    TextTable headings(1);
    TextTable cells(columns());
    for (const auto& [heading, texts] : rows) {
        headings.appendRow({heading});
        cells.appendRow(texts);
    }
    // std::move selects the overload that takes tables, where the position is clamped and the view
    // is told.
    insert(position, std::move(headings), std::move(cells));
}

void GridModel::insert(int position, TextTable&& headings, TextTable&& cells) {
    const int count = int(headings.rowCount());
    Q_ASSERT(cells.rowCount() == count);
    if (count == 0)
        return;
    // With 3 rows, position 10 becomes 3 (append) and -1 becomes 0.
    position = std::clamp(position, 0, rows());
    // Qt expects the last row inclusively: 2 rows at position 3 are announced as 3 to 4. An empty
    // insert would announce an end before its start, hence the early return above.
    beginInsertRows({}, position, position + count - 1);
    // The tables can be taken over whole only when no rows would be lost and the cell table has
    // the model's column count; otherwise the rows are inserted into the existing tables.
    if (rows() == 0 && cells.columnCount() == columns()) {
        m_headings = std::move(headings);
        m_cells = std::move(cells);
    } else {
        m_headings.insertRows(position, headings);
        m_cells.insertRows(position, cells);
    }
    endInsertRows();
}

void GridModel::clearRows() {
    if (rows() == 0)
        return;
    beginRemoveRows({}, 0, rows() - 1);
    m_headings.clear();
    m_cells.clear();
    endRemoveRows();
}

void GridModel::sortRows(int column, bool ascending) {
    if (column < 0 || column >= columns())
        return;
    const QList<qsizetype> order = sortedRowOrder(
        rows(), [this, column](qsizetype r) { return m_cells.text(r, column); }, ascending);
    // Both tables get the same order, so each heading stays with its cells.
    reorderRows(order, [&] {
        m_headings.reorderRows(order);
        m_cells.reorderRows(order);
    });
}

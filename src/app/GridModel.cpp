/*
 * Holds a table of texts for Qt's views: column titles, row headings and one flat list of cells,
 * row after row. The headings give the row count and the titles the column count, so m_cells must
 * hold exactly rows times columns texts. Changes to the rows therefore update headings and cells
 * together, between the begin and end calls that keep views and their indexes in step.
 */
#include "app/GridModel.h"

#include <algorithm>
#include <numeric>

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headings.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return at(index.row(), index.column());
    return {};
}

// The path for edits made in a view. m_edited runs last, when the new text is stored and the views
// have been told, so it can read the cell back.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const QString text = value.toString();
    QString& stored = at(index.row(), index.column());
    // Only a text that really differs is an edit.
    if (stored == text)
        return true;
    stored = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    if (m_edited)
        m_edited(index.row(), index.column());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return m_headings.value(section);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a cell can really be edited is up to the view's edit triggers.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// The rows go too: the title count is the row width of m_cells, and a new count would cut the old
// cells at the wrong places.
void GridModel::setTitles(const QStringList& titles) {
    beginResetModel();
    m_titles = titles;
    m_headings.clear();
    m_cells.clear();
    endResetModel();
}

void GridModel::setTitle(int column, const QString& text) {
    if (column < 0 || column >= m_titles.size())
        return;
    m_titles[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setHeading(int row, const QString& text) {
    if (row < 0 || row >= m_headings.size())
        return;
    m_headings[row] = text;
    emit headerDataChanged(Qt::Vertical, row, row);
}

QString GridModel::cell(int row, int column) const {
    if (row < 0 || row >= m_headings.size() || column < 0 || column >= columns())
        return {};
    return at(row, column);
}

// For writes by the program itself: the views are told, but unlike setData() this does not call
// m_edited.
void GridModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_headings.size() || column < 0 || column >= columns())
        return;
    QString& stored = at(row, column);
    if (stored == text)
        return;
    stored = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::insert(int position, const QList<std::pair<QString, QStringList>>& rows) {
    if (rows.isEmpty())
        return;
    position = std::clamp(position, 0, int(m_headings.size()));
    const qsizetype width = columns();
    beginInsertRows({}, position, position + int(rows.size()) - 1);
    // Makes each row exactly `width` cells: a short list is padded with empty texts and surplus
    // texts are dropped.
    const auto cellsOf = [width](const QStringList& texts, QStringList& into) {
        for (qsizetype c = 0; c < width; ++c)
            into.append(texts.value(c));
    };
    if (position == m_headings.size()) {
        m_headings.reserve(m_headings.size() + rows.size());
        m_cells.reserve(m_cells.size() + rows.size() * width);
        for (const auto& [heading, texts] : rows) {
            m_headings.append(heading);
            cellsOf(texts, m_cells);
        }
    } else {
        // Inside the table the texts are gathered first and one gap is opened for them, so the
        // rows behind move once. With 3 columns, two rows inserted at position 1 fill cells 3 to
        // 8.
        QStringList headings;
        QStringList cells;
        for (const auto& [heading, texts] : rows) {
            headings.append(heading);
            cellsOf(texts, cells);
        }
        m_headings.insert(position, headings.size(), QString());
        std::move(headings.begin(), headings.end(), m_headings.begin() + position);
        const qsizetype first = position * width;
        m_cells.insert(first, cells.size(), QString());
        std::move(cells.begin(), cells.end(), m_cells.begin() + first);
    }
    endInsertRows();
}

void GridModel::remove(int row) {
    if (row < 0 || row >= m_headings.size())
        return;
    beginRemoveRows({}, row, row);
    m_headings.removeAt(row);
    m_cells.remove(qsizetype(row) * columns(), columns());
    endRemoveRows();
}

void GridModel::clearRows() {
    // Without rows the last row to announce would be -1, which is not a valid range.
    if (m_headings.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_headings.size()) - 1);
    m_headings.clear();
    m_cells.clear();
    endRemoveRows();
}

void GridModel::clearAll() {
    beginResetModel();
    m_titles.clear();
    m_headings.clear();
    m_cells.clear();
    endResetModel();
}

void GridModel::sortRows(int column, bool ascending) {
    if (column < 0 || column >= columns())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> order(m_headings.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers, not rows. Texts are compared by character code, so "10" comes before "9".
    // Descending order swaps the operands; negating the result instead would rank equal texts
    // before each other and break the sort. Equal rows keep their order both ways.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString& left = at(a, column);
        const QString& right = at(b, column);
        return ascending ? left < right : right < left;
    });
    QStringList headings;
    QStringList cells;
    headings.reserve(m_headings.size());
    cells.reserve(m_cells.size());
    for (int from : std::as_const(order)) {
        headings.append(m_headings.at(from));
        for (int c = 0; c < columns(); ++c)
            cells.append(at(from, c));
    }
    // Persistent indexes (the current cell, the selection) follow their rows.
    const QModelIndexList before = persistentIndexList();
    // `order` gives the old row for each new place, but an index needs the reverse. Texts c, a, b
    // sorted ascending give order 1, 2, 0 and newRow 2, 0, 1: old row 0 moves to row 2.
    QList<int> newRow(order.size());
    for (int to = 0; to < order.size(); ++to)
        newRow[order[to]] = to;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRow.at(old.row()), old.column()));
    // The storage is replaced only now, since the comparison and the copying above read the old
    // cells through at().
    m_headings = std::move(headings);
    m_cells = std::move(cells);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

#include "ui/GridModel.h"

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

int GridModel::rowCount(const QModelIndex& parent) const {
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

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const QString text = value.toString();
    // Only a text that really differs is an edit.
    if (m_cells.text(index.row(), index.column()) == text)
        return true;
    m_cells.setText(index.row(), index.column(), text);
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
    return m_headings.text(section, 0);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a cell can really be edited is up to the view's edit triggers.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void GridModel::setTitles(const QStringList& titles) {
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
    insert(position, std::move(headings), std::move(cells));
}

void GridModel::insert(int position, TextTable&& headings, TextTable&& cells) {
    const int count = int(headings.rowCount());
    Q_ASSERT(cells.rowCount() == count);
    if (count == 0)
        return;
    position = std::clamp(position, 0, rows());
    beginInsertRows({}, position, position + count - 1);
    if (rows() == 0 && cells.columnCount() == columns()) {
        m_headings = std::move(headings);
        m_cells = std::move(cells);
    } else {
        m_headings.insertRows(position, headings);
        m_cells.insertRows(position, cells);
    }
    endInsertRows();
}

void GridModel::remove(int row) {
    if (row < 0 || row >= rows())
        return;
    beginRemoveRows({}, row, row);
    m_headings.removeRows(row);
    m_cells.removeRows(row);
    endRemoveRows();
}

void GridModel::clearRows() {
    if (rows() == 0)
        return;
    beginRemoveRows({}, 0, rows() - 1);
    m_headings.clear();
    m_cells.clear();
    endRemoveRows();
}

void GridModel::clearAll() {
    beginResetModel();
    m_titles.clear();
    m_headings.clear();
    m_cells = TextTable();
    endResetModel();
}

void GridModel::sortRows(int column, bool ascending) {
    if (column < 0 || column >= columns())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Compared as the texts the view shows, not as their bytes; a column of
    // figures (money, quantities, areas) as numbers, so 102.00 comes after
    // 20.00, an empty cell as the smallest of them.
    QStringList keys;
    keys.reserve(rows());
    for (int r = 0; r < rows(); ++r)
        keys.append(m_cells.text(r, column));
    QList<double> figures;
    figures.reserve(rows());
    for (const QString& key : std::as_const(keys)) {
        const std::optional<double> figure = plainFigure(key);
        if (!figure && !key.isEmpty()) {
            figures.clear();
            break;
        }
        figures.append(figure.value_or(-std::numeric_limits<double>::infinity()));
    }
    const bool numeric = !keys.isEmpty() && figures.size() == keys.size();
    QList<qsizetype> order(rows());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (!ascending)
            std::swap(a, b);
        return numeric ? figures.at(a) < figures.at(b) : keys.at(a) < keys.at(b);
    });
    // Persistent indexes (the current cell, the selection) follow their rows.
    const QModelIndexList before = persistentIndexList();
    QList<int> newRow(order.size());
    for (int to = 0; to < order.size(); ++to)
        newRow[order[to]] = to;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRow.at(old.row()), old.column()));
    m_headings.reorderRows(order);
    m_cells.reorderRows(order);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

/*
 * Shows a CustomerList as a flat table and keeps a number for each row beside it, which the
 * vertical header displays. The rows and m_numbers are parallel lists, so whatever adds, removes
 * or moves a row must do the same to both. Those changes happen between the model's begin and end
 * calls, or inside reorderRows(), so that views do not read the two out of step.
 */
#include "customers/CustomerListModel.h"

#include <numeric>

CustomerListModel::CustomerListModel(const QStringList& titles, QObject* parent)
    : ReorderableTableModel(parent), m_titles(titles) {}

QString CustomerListModel::nameAt(int index) const {
    return contains(index) ? m_list.rows().text(index, CustomerList::Name) : QString();
}

void CustomerListModel::setList(CustomerList&& list) {
    beginResetModel();
    m_list = std::move(list);
    m_numbers.resize(m_list.size());
    std::iota(m_numbers.begin(), m_numbers.end(), 1);
    endResetModel();
}

void CustomerListModel::append(const Customer& customer) {
    // Read before the append, while the old size is still the index of the new row.
    const int index = size();
    beginInsertRows({}, index, index);
    m_list.rows().appendRow(CustomerList::rowOf(customer));
    m_numbers.append(index + 1);
    endInsertRows();
}

void CustomerListModel::replace(int index, const Customer& customer) {
    if (!contains(index))
        return;
    // rowOf() must give one text per column, since the loop reads all ColumnCount of them with
    // at(). The row keeps its place and number even if its new text would sort elsewhere.
    const QStringList texts = CustomerList::rowOf(customer);
    for (int c = 0; c < CustomerList::ColumnCount; ++c)
        m_list.rows().setText(index, c, texts.at(c));
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void CustomerListModel::remove(int index) {
    if (!contains(index))
        return;
    beginRemoveRows({}, index, index);
    m_list.rows().removeRows(index);
    // The other rows keep their numbers: removing the second of 1, 2, 3 leaves 1, 3.
    m_numbers.removeAt(index);
    endRemoveRows();
}

int CustomerListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : size();
}

int CustomerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CustomerList::ColumnCount;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_list.rows().text(index.row(), index.column());
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return contains(section) ? QString::number(m_numbers.at(section)) : QVariant();
}

void CustomerListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    const TextTable& rows = m_list.rows();
    // Each entry of placed is the old index of the row that moves to that position. With placed 2,
    // 0, 1 the numbers 1, 2, 3 become 3, 1, 2, so a number stays with its customer through a sort.
    const QList<qsizetype> placed = sortedRowOrder(
        size(), [&](qsizetype r) { return rows.text(r, column); }, order == Qt::AscendingOrder);
    reorderRows(placed, [&] {
        m_list.rows().reorderRows(placed);
        QList<int> numbers;
        numbers.reserve(size());
        for (const qsizetype from : placed)
            numbers.append(m_numbers.at(from));
        m_numbers = std::move(numbers);
    });
}

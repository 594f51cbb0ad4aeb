/*
 * Presents the lines of one Order to a Qt view without keeping a copy: each read looks the cell up
 * in the order, and each edit is handed to it. The order's paired signals before and after an
 * insertion, removal or reset become the model's begin and end calls, so rows change on both sides
 * together. Without an order the model has no rows, and the row checks then keep the null pointer
 * from being followed.
 */
#include "order/OrderTableModel.h"

#include "order/Order.h"

namespace {

// Model column 0 is the line's first column after its number.
constexpr int kFirstColumn = OrderLine::Material;

} // namespace

OrderTableModel::OrderTableModel(Order& order, QObject* parent)
    : QAbstractTableModel(parent), m_order(&order) {
    connect(m_order, &Order::aboutToInsert, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(m_order, &Order::inserted, this, [this] { endInsertRows(); });
    connect(m_order, &Order::aboutToRemove, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_order, &Order::removed, this, [this] { endRemoveRows(); });
    connect(m_order, &Order::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_order, &Order::reset, this, [this] { endResetModel(); });
    // An edit in one cell can change others in its line, so the whole row is announced.
    connect(m_order, &Order::lineChanged, this, [this](int row) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1),
                           {Qt::DisplayRole, Qt::EditRole});
    });
}

void OrderTableModel::forgetOrder() {
    // The reset brackets the change, so that attached views ask for the row count again and get 0.
    beginResetModel();
    // Null on a second call, which then only resets the model again.
    if (m_order)
        m_order->disconnect(this);
    m_order = nullptr;
    endResetModel();
}

int OrderTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_order ? 0 : m_order->lineCount();
}

int OrderTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : OrderLine::ColumnCount - kFirstColumn;
}

QVariant OrderTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_order->line(index.row()).cells[index.column() + kFirstColumn];
    return {};
}

bool OrderTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int row = index.row();
    switch (m_order->editCell(row, OrderLine::Column(index.column() + kFirstColumn),
                              value.toString())) {
    case Order::Edit::Changed:
        Q_EMIT lineEdited(row);
        break;
    case Order::Edit::Refused:
        Q_EMIT editRefused(row);
        break;
    case Order::Edit::Unchanged:
        break;
    }
    // True even for a refused or unchanged edit; a refusal is told through editRefused().
    return true;
}

QVariant OrderTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount()
                   ? orderColumnHeaders()[section + kFirstColumn]
                   : QVariant();
    return section >= 0 && section < rowCount() ? QString::number(m_order->line(section).number)
                                                : QVariant();
}

Qt::ItemFlags OrderTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a cell can really be edited is up to the view's edit triggers.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

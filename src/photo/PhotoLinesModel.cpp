#include "photo/PhotoLinesModel.h"

#include "photo/PhotoSelection.h"

namespace {

// Grid columns 1 on are the line's fields from the name on.
PhotoLine::Column fieldOf(int column) {
    return PhotoLine::Column(column + PhotoLine::Name);
}

const char* const kTitles[] = {"文件名", "业务类别", "业务名称", "单位",
                               "单价",   "数量",     "小计",     "路径"};
static_assert(std::size(kTitles) == PhotoLine::ColumnCount - PhotoLine::Name);

} // namespace

PhotoLinesModel::PhotoLinesModel(PhotoSelection& selection, QObject* parent)
    : QAbstractTableModel(parent), m_selection(selection) {}

void PhotoLinesModel::reload() {
    beginResetModel();
    endResetModel();
}

int PhotoLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_selection.lineCount();
}

int PhotoLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : PhotoLine::ColumnCount - PhotoLine::Name;
}

QVariant PhotoLinesModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_selection.lines().at(index.row()).at(fieldOf(index.column()));
}

bool PhotoLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const QString text = value.toString();
    if (data(index, Qt::EditRole).toString() == text)
        return false;
    m_selection.setCell(index.row(), fieldOf(index.column()), text);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PhotoLinesModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsEditable : flags;
}

QVariant PhotoLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? QString::fromUtf8(kTitles[section])
                                                       : QVariant();
    return section >= 0 && section < rowCount()
               ? m_selection.lines().at(section).at(PhotoLine::Number)
               : QVariant();
}

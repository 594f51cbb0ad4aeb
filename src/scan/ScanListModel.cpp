/*
 * Presents the rows of an AreaScanList as an editable table. The list can grow before the views
 * are told, so row counts, row numbers and change notices go by m_shown, which moves only inside
 * the begin/end pairs that announce a change. Cell text is found through a table from column to
 * ScanRow member. An edit goes to the editor callback, which does the storing, and the model then
 * announces a repaint.
 */
#include "scan/ScanListModel.h"

#include "scan/AreaScan.h"
#include "store/TextNumber.h"

namespace {

// The entries follow the order of the Column enum. Level is null because it is a number, not a
// QString; a column outside the table also gives null, so callers test the result before using it.
QString ScanRow::*fieldOf(int column) {
    static const QList<QString ScanRow::*> fields{
        &ScanRow::type,  &ScanRow::length, &ScanRow::width,  &ScanRow::price, &ScanRow::quantity,
        &ScanRow::area,  &ScanRow::money,  &ScanRow::remark, nullptr,         &ScanRow::fullPath,
        &ScanRow::folder};
    return fields.value(column);
}

const char* const kTitles[] = {"加工类型", "长度", "宽度", "单价",   "数量",  "面积",
                               "小计",     "备注", "级别", "全路径", "文件夹"};
// A new column needs a title here and an entry in fieldOf(), both at its enum position.
static_assert(std::size(kTitles) == ScanListModel::ColumnCount);

} // namespace

ScanListModel::ScanListModel(AreaScanList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_shown(int(list.rows().size())) {}

QString ScanListModel::text(const ScanRow& row, int column) {
    if (column == Level)
        return QString::number(row.level);
    QString ScanRow::*field = fieldOf(column);
    return field ? row.*field : QString();
}

void ScanListModel::setField(ScanRow& row, int column, const QString& text) {
    if (column == Level)
        row.level = TextNumber::leadingInt(text);
    else if (QString ScanRow::*field = fieldOf(column))
        row.*field = text;
}

void ScanListModel::showNewRows() {
    const int count = int(m_list.rows().size());
    // With 5 lines shown and 8 in the list, rows 5 to 7 are announced. Fewer lines than shown
    // means some went without notice, so the whole view is reset.
    if (count <= m_shown) {
        if (count < m_shown)
            reset({});
        return;
    }
    beginInsertRows({}, m_shown, count - 1);
    m_shown = count;
    endInsertRows();
}

void ScanListModel::showChangedRows(const QList<int>& indexes) {
    // One notice for the span they cover: a batch may merge into hundreds
    // of lines, and the view repaints only what it shows anyway.
    int first = m_shown;
    // These starting values form an empty span, so nothing is emitted when no index is valid.
    // Lines not yet shown are passed over, as the view has no rows for them.
    int last = -1;
    for (const int i : indexes) {
        if (i >= 0 && i < m_shown) {
            first = qMin(first, i);
            last = qMax(last, i);
        }
    }
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

void ScanListModel::showAllChanged() {
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, ColumnCount - 1));
}

// An empty `change` is allowed: the lines have then already changed and only the count is taken
// anew.
void ScanListModel::reset(const std::function<void()>& change) {
    beginResetModel();
    if (change)
        change();
    m_shown = int(m_list.rows().size());
    endResetModel();
}

void ScanListModel::removeLine(int index) {
    if (index < 0 || index >= m_shown)
        return;
    // Qt needs the notice before the row goes, so the list is changed between the two calls.
    // Removing row 1 of 5 leaves 4, and the numbers of rows 1 to 3 are then refreshed.
    beginRemoveRows({}, index, index);
    m_list.removeRow(index);
    --m_shown;
    endRemoveRows();
    // The lines after it move up a place.
    if (index < m_shown)
        emit headerDataChanged(Qt::Vertical, index, m_shown - 1);
}

// `change` must keep the number of lines, since m_shown is not updated here. When it reports a
// reorder, persistent indexes are replaced by invalid ones, so none points at a different line.
// The closing signal is sent either way to match the opening one.
void ScanListModel::rearrange(const std::function<bool()>& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    if (change()) {
        const QModelIndexList before = persistentIndexList();
        changePersistentIndexList(before, QModelIndexList(before.size()));
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ScanListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

int ScanListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScanListModel::data(const QModelIndex& index, int role) const {
    // checkIndex() tests against m_shown, so the list must hold at least that many lines for at()
    // below.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return text(m_list.rows().at(index.row()), index.column());
}

bool ScanListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || !m_editor)
        return false;
    const QString typed = value.toString();
    // Unchanged text ends here, so closing a cell without typing never reaches the editor.
    if (data(index, Qt::EditRole).toString() == typed)
        return false;
    if (!m_editor(index.row(), index.column(), typed))
        return false;
    // Every line's figures may have been worked out again.
    showAllChanged();
    return true;
}

Qt::ItemFlags ScanListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsEditable : flags;
}

QVariant ScanListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section])
                                                     : QVariant();
    return section >= 0 && section < m_shown ? QString::number(section + 1) : QVariant();
}

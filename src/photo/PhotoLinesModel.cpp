/*
 * Presents a PhotoSelection to a table view without keeping a copy: reads go straight to its lines
 * and edits go to its editCell. The selection is held by reference and must outlive the model. An
 * edit made through setData announces its own row; after a change made to the selection directly,
 * reload has to be called or the view keeps stale rows.
 */
#include "photo/PhotoLinesModel.h"

#include "photo/PhotoSelection.h"

namespace {

// Grid columns 1 on are the line's fields from the name on.
PhotoLine::Column fieldOf(int column) {
    // Name is 1, so column 0 is the name and column 7 the folder.
    return PhotoLine::Column(column + PhotoLine::Name);
}

const char* const kTitles[] = {"文件名", "业务类别", "业务名称", "单位",
                               "单价",   "数量",     "小计",     "路径"};
// Nine fields less the number leave eight titles; a field added without a title stops the build.
static_assert(std::size(kTitles) == PhotoLine::ColumnCount - PhotoLine::Name);

} // namespace

PhotoLinesModel::PhotoLinesModel(PhotoSelection& selection, QObject* parent)
    : QAbstractTableModel(parent), m_selection(selection) {}

void PhotoLinesModel::reload() {
    // The selection has already changed by now; the empty reset only makes the views read
    // everything again.
    beginResetModel();
    endResetModel();
}

int PhotoLinesModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_selection.lineCount();
}

int PhotoLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : PhotoLine::ColumnCount - PhotoLine::Name;
}

QVariant PhotoLinesModel::data(const QModelIndex& index, int role) const {
    // checkIndex also refuses rows and columns out of range, which keeps the at() calls below
    // within bounds.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return m_selection.lines().at(index.row()).at(fieldOf(index.column()));
}

bool PhotoLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int row = index.row();
    switch (m_selection.editCell(row, fieldOf(index.column()), value.toString())) {
    case PhotoSelection::Edit::Changed:
        // The whole row is announced because an edited price or quantity changes the subtotal cell
        // as well.
        Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
        Q_EMIT lineEdited(row);
        return true;
    case PhotoSelection::Edit::Refused:
        Q_EMIT editRefused(row);
        return false;
    case PhotoSelection::Edit::Unchanged:
        break;
    }
    return false;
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
    // The row header shows the line's stored number, the one field that fieldOf leaves out.
    return section >= 0 && section < rowCount()
               ? m_selection.lines().at(section).at(PhotoLine::Number)
               : QVariant();
}

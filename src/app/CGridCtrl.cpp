/*
 * Wraps a QTableWidget in a grid whose row 0 and column 0 are the headings, so data cell (r, c) is
 * table cell (r - 1, c - 1). Methods and signals use the grid's numbering and shift by one where
 * they touch the table. The heading at (0, 0) has no table item; it lives in m_cornerTitle and is
 * painted through an event filter on the table's corner button. Text written by the program passes
 * under m_settingText, which keeps onItemChanged from reporting it as an edit by the user.
 */
#include "app/CGridCtrl.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The same colour stands in the style sheet below and the two must change together, or the corner
// will differ from the other headings.
const QColor kHeaderColour(220, 216, 201);

QString headerStyle() {
    return QStringLiteral("QHeaderView::section { background-color: rgb(220, 216, 201);"
                          " border: none; border-right: 1px solid #a8a496;"
                          " border-bottom: 1px solid #a8a496; padding: 0 2px; }"
                          "QTableWidget { background-color: white; gridline-color: #c8c8c8; }");
}

} // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QWidget(parent), m_table(new QTableWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    // Giving the grid the focus gives it to the table, which handles the keys.
    setFocusProxy(m_table);

    m_table->setStyleSheet(headerStyle());
    QHeaderView* top = m_table->horizontalHeader();
    top->setFixedHeight(kHeaderHeight);
    top->setHighlightSections(false);
    top->setSectionsClickable(true);
    QHeaderView* side = m_table->verticalHeader();
    side->setFixedWidth(kNumberColumnWidth);
    side->setMinimumSectionSize(1);
    side->setDefaultSectionSize(kRowHeight);
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setDefaultAlignment(Qt::AlignCenter);
    side->setHighlightSections(false);
    m_table->setWordWrap(false);

    // The table view's corner button is reachable only as a child object. The filter lets
    // eventFilter paint the title on it.
    if (auto* corner = m_table->findChild<QAbstractButton*>())
        corner->installEventFilter(this);

    connect(top, &QHeaderView::sectionClicked, this, &CGridCtrl::onHeaderClicked);
    // A click on a row number is reported as column 0 of that row.
    connect(side, &QHeaderView::sectionClicked, this,
            [this](int section) { emit clicked(section + 1, 0); });
    connect(m_table, &QTableWidget::cellClicked, this,
            [this](int row, int column) { emit clicked(row + 1, column + 1); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { emit doubleClicked(row + 1, column + 1); });
    connect(m_table, &QTableWidget::itemChanged, this, &CGridCtrl::onItemChanged);
    // Brings the table in line with the mode members, since Qt's own defaults allow editing and
    // multiple selection.
    setEditable(false);
    applySelectionMode();
}

CGridCtrl::~CGridCtrl() {
    // An editor still open commits while the table goes away; this object is
    // no longer there to hear it.
    m_table->disconnect(this);
    m_table->horizontalHeader()->disconnect(this);
    m_table->verticalHeader()->disconnect(this);
}

// The first title goes to the corner and the rest head the data columns: four titles make three
// table columns, and columnCount() then returns 4. An empty list gives an empty corner and no
// columns. All rows are dropped, and the sort column is forgotten so that the next heading click
// sorts ascending.
void CGridCtrl::setColumns(const QStringList& titles) {
    m_table->setRowCount(0);
    m_cornerTitle = titles.value(0);
    const int dataColumns = qMax(0, int(titles.size()) - 1);
    m_table->setColumnCount(dataColumns);
    m_table->setHorizontalHeaderLabels(titles.mid(1));
    m_sortColumn = -1;
    m_table->horizontalHeader()->setSortIndicatorShown(false);
}

int CGridCtrl::columnCount() const {
    return m_table->columnCount() + 1;
}
int CGridCtrl::rowCount() const {
    return m_table->rowCount() + 1;
}

int CGridCtrl::appendRow(const QStringList& cells) {
    // The number is taken before the row exists: with three data rows rowCount() is 4, counting
    // the heading, so the new row is headed "4". Cells beyond the last column are ignored by
    // setText.
    const int row = insertRow(QString::number(rowCount()));
    for (int c = 0; c < cells.size(); ++c)
        setText(row, c + 1, cells.at(c));
    return row;
}

int CGridCtrl::insertRow(const QString& heading, int position) {
    // A position outside the data rows appends. With three data rows, position 2 inserts before
    // the second, while 0 or 4 gives row 4. Later rows keep their heading texts and are not
    // renumbered.
    const int row = (position < 1 || position > dataRowCount()) ? rowCount() : position;
    m_settingText = true;
    m_table->insertRow(row - 1);
    m_table->setVerticalHeaderItem(row - 1, new QTableWidgetItem(heading));
    // Every cell gets an item at once, so item() and ensureVisible() find one in rows made here.
    for (int c = 0; c < m_table->columnCount(); ++c)
        m_table->setItem(row - 1, c, new QTableWidgetItem);
    m_settingText = false;
    return row;
}

void CGridCtrl::deleteRow(int row) {
    if (row < 1 || row >= rowCount())
        return;
    // Asked before the removal, because the table then moves its current cell to a neighbouring
    // row. Clearing it afterwards keeps the focus from passing silently to a row nobody chose.
    const bool hadFocus = focusCell().row == row;
    m_table->removeRow(row - 1);
    if (hadFocus) {
        m_table->setCurrentIndex(QModelIndex());
        m_table->clearSelection();
    }
}

void CGridCtrl::deleteNonFixedRows() {
    m_table->setRowCount(0);
}

void CGridCtrl::deleteAll() {
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    m_cornerTitle.clear();
}

// Headings count as cells here; methods meant for data cells only must also rule out row 0 and
// column 0.
bool CGridCtrl::contains(int row, int column) const {
    return row >= 0 && column >= 0 && row < rowCount() && column < columnCount();
}

// The caller must have checked the range and dealt with (0, 0), which would ask the header for
// section -1. The result is null where no item has been set.
QTableWidgetItem* CGridCtrl::item(int row, int column) const {
    if (row == 0)
        return m_table->horizontalHeaderItem(column - 1);
    if (column == 0)
        return m_table->verticalHeaderItem(row - 1);
    return m_table->item(row - 1, column - 1);
}

QString CGridCtrl::text(int row, int column) const {
    if (!contains(row, column))
        return {};
    if (row == 0 && column == 0)
        return m_cornerTitle;
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void CGridCtrl::setText(int row, int column, const QString& text) {
    if (!contains(row, column))
        return;
    // Raised only after the range check, so the early return cannot leave it set and silence later
    // edits by the user.
    m_settingText = true;
    if (row == 0 && column == 0) {
        m_cornerTitle = text;
    } else if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
    } else if (row == 0) {
        m_table->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(text));
    } else if (column == 0) {
        m_table->setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
    } else {
        m_table->setItem(row - 1, column - 1, new QTableWidgetItem(text));
    }
    m_settingText = false;
}

// Leaves out column 0: entry 0 of the list is column 1.
QStringList CGridCtrl::rowTexts(int row) const {
    QStringList texts;
    for (int c = 1; c < columnCount(); ++c)
        texts.append(text(row, c));
    return texts;
}

void CGridCtrl::setRowHeight(int row, int height) {
    if (row == 0)
        m_table->horizontalHeader()->setFixedHeight(height);
    else if (row > 0 && row < rowCount())
        m_table->setRowHeight(row - 1, height);
}

int CGridCtrl::rowHeight(int row) const {
    // The heading row answers with the header's height, and a row outside the grid with 0.
    if (row == 0)
        return m_table->horizontalHeader()->height();
    return (row > 0 && row < rowCount()) ? m_table->rowHeight(row - 1) : 0;
}

void CGridCtrl::setColumnWidth(int column, int width) {
    if (column == 0)
        m_table->verticalHeader()->setFixedWidth(width);
    else if (column > 0 && column < columnCount())
        m_table->setColumnWidth(column - 1, width);
}

int CGridCtrl::columnWidth(int column) const {
    if (column == 0)
        return m_table->verticalHeader()->width();
    return (column > 0 && column < columnCount()) ? m_table->columnWidth(column - 1) : 0;
}

CGridCtrl::Cell CGridCtrl::focusCell() const {
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return {};
    return {current.row() + 1, current.column() + 1};
}

void CGridCtrl::setFocusCell(int row, int column) {
    // A heading or a cell outside the grid takes the focus away altogether instead of being
    // ignored.
    if (row < 1 || column < 1 || !contains(row, column)) {
        m_table->setCurrentIndex(QModelIndex());
        return;
    }
    m_table->setCurrentCell(row - 1, column - 1);
}

void CGridCtrl::selectRows(int first, int last) {
    m_table->clearSelection();
    // The range is cut to the data rows: with five of them, selectRows(0, 9) selects rows 1 to 5.
    // A range that is empty after the cut leaves nothing selected, as the old selection is already
    // gone.
    const int from = qMax(1, first);
    const int to = qMin(last, rowCount() - 1);
    if (from > to || m_table->columnCount() == 0)
        return;
    m_table->setRangeSelected(
        QTableWidgetSelectionRange(from - 1, 0, to - 1, m_table->columnCount() - 1), true);
}

QList<int> CGridCtrl::selectedRows() const {
    QList<int> rows;
    const auto ranges = m_table->selectedRanges();
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            // When single cells are selected, several ranges can cross the same row, so a row is
            // added once. The ranges need not come in row order, hence the sort below.
            if (!rows.contains(r + 1))
                rows.append(r + 1);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

CGridCtrl::Cell CGridCtrl::cellAt(const QPoint& point) const {
    // The point is in the coordinates of cellArea(), not of the grid widget; cellRect() answers in
    // the same coordinates.
    const QModelIndex index = m_table->indexAt(point);
    if (!index.isValid())
        return {};
    return {index.row() + 1, index.column() + 1};
}

QRect CGridCtrl::cellRect(int row, int column) const {
    if (row < 1 || column < 1 || !contains(row, column))
        return {};
    return m_table->visualRect(m_table->model()->index(row - 1, column - 1));
}

QWidget* CGridCtrl::cellArea() const {
    return m_table->viewport();
}

void CGridCtrl::sortByColumn(int column, bool ascending) {
    if (column < 1 || column >= columnCount())
        return;
    m_sortColumn = column;
    m_sortAscending = ascending;
    // The table's own sort would leave the numbers behind, so whole rows are
    // moved, numbers included; rows with equal keys keep their order.
    QList<QStringList> rows;
    for (int r = 1; r < rowCount(); ++r)
        rows.append(QStringList{text(r, 0)} + rowTexts(r));
    // Entry 0 of each list is the row's number, so the grid column indexes the list directly. Keys
    // are compared as text: "10" comes before "9". Descending swaps the operands instead of
    // negating the result, since equal keys must compare false both ways for the sort to be valid.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const auto& a, const auto& b) {
        return ascending ? a.at(column) < b.at(column) : b.at(column) < a.at(column);
    });
    // Only texts move. The items stay in place, so a selection or focus remains at its position
    // and may now cover another row's data.
    for (int r = 1; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            setText(r, c, rows.at(r - 1).at(c));
    }
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // This draws the arrow only; the order comes from the loop above.
    m_table->horizontalHeader()->setSortIndicator(column - 1, order);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
}

void CGridCtrl::ensureVisible(int row, int column) {
    // Column 0 stands for the first data column here, so a caller that cares only about the row
    // can pass 0.
    if (row < 1 || !contains(row, qMax(column, 1)))
        return;
    m_table->scrollToItem(m_table->item(row - 1, qMax(column, 1) - 1));
}

void CGridCtrl::setListMode(bool on) {
    m_listMode = on;
    applySelectionMode();
}

void CGridCtrl::setEditable(bool on) {
    m_editable = on;
    m_table->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

void CGridCtrl::setMultiSelect(bool on) {
    m_multiSelect = on;
    applySelectionMode();
}

// The two settings are independent: list mode decides whether a click takes a whole row or one
// cell, multi-select whether several can be taken. Both are applied together whenever either
// changes.
void CGridCtrl::applySelectionMode() {
    m_table->setSelectionBehavior(m_listMode ? QAbstractItemView::SelectRows
                                             : QAbstractItemView::SelectItems);
    m_table->setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
}

void CGridCtrl::onHeaderClicked(int section) {
    if (!m_listMode || !m_sortable)
        return;
    const int column = section + 1;
    // A new column starts ascending and a repeated click reverses it: clicks on 2, 2, 3 give
    // ascending, descending, ascending.
    sortByColumn(column, column == m_sortColumn ? !m_sortAscending : true);
}

void CGridCtrl::onItemChanged(QTableWidgetItem* changed) {
    // Items only report a change when their text really differs; the screens'
    // own writes are not edits.
    if (m_settingText || !changed || changed->tableWidget() != m_table)
        return;
    // The table answers -1 for an item that is not one of its cells.
    const int row = m_table->row(changed);
    const int column = m_table->column(changed);
    if (row >= 0 && column >= 0)
        emit cellEdited(row + 1, column + 1);
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        paintCorner(static_cast<QWidget*>(watched));
        // Swallowing the paint event keeps the button from drawing its own face over the title.
        // Its other events, such as clicks, go on as usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CGridCtrl::paintCorner(QWidget* corner) {
    QPainter painter(corner);
    const QRect area = corner->rect();
    painter.fillRect(area, kHeaderColour);
    // The same line colour as the section borders in headerStyle(), drawn on the same two sides.
    painter.setPen(QColor(0xa8, 0xa4, 0x96));
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter, m_cornerTitle);
}

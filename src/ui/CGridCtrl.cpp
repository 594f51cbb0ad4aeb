/*
 * Wraps a table view so that callers count the header row and number column, while the view and
 * its models count only data cells from zero; positions shift by one on the way in and out. The
 * view shows m_shown, which is either the grid's own model or one a screen supplied, and writes to
 * rows go through only in the first case. Selection and model signals end in noteFocusRow(), which
 * compares the chosen row with the last one reported and emits on a difference. Removal handlers
 * are connected before the view gets a model, the others after it, once its selection model
 * exists.
 */
#include "ui/CGridCtrl.h"

#include "ui/GridModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QPaintEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <charconv>
#include <functional>
#include <iterator>
#include <utility>

namespace {

// The same colour as the section background in headerStyle(). The corner is painted by hand in
// paintCorner(), so a change to one must be made in the other or the corner stands out from the
// headers.
const QColor kHeaderColour(220, 216, 201);

QString headerStyle() {
    return QStringLiteral("QHeaderView::section { background-color: rgb(220, 216, 201);"
                          " border: none; border-right: 1px solid #a8a496;"
                          " border-bottom: 1px solid #a8a496; padding: 0 2px; }"
                          "QTableView { background-color: white; gridline-color: #c8c8c8; }");
}

// The number column keeps the width it is given. The stock header measures
// up to two hundred headings for its size hint after every fill, which on a
// long list costs as much as filling it.
class NumberColumnHeader : public QHeaderView {
public:
    explicit NumberColumnHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        // A header built by hand is not clickable by default, unlike the one a table view makes
        // for itself; without this sectionClicked would not be emitted for the number column.
        setSectionsClickable(true);
    }
    // setFixedWidth() sets the minimum width too, so the hint follows whatever width the grid last
    // gave column 0.
    QSize sizeHint() const override { return {minimumWidth(), 0}; }
};

// The stock view makes the first cell current when it takes the keyboard
// focus and the list has no current cell yet, without highlighting it; a
// button acting on "the chosen row" would then act on a row nobody chose.
//
// Tab and Shift+Tab leave the grid as they leave any other control; its own
// cell moves stay on the arrow keys. An editor left with Tab keeps its text.
class GridView : public QTableView {
public:
    explicit GridView(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

    // Asked on Enter outside an editor; true when the grid took the key.
    std::function<bool()> enterPressed;

protected:
    // While an editor is open, Enter belongs to the edit, so the callback is not asked. Accepting
    // the event keeps the key from travelling on to the dialog; when the callback declines, the
    // stock handling decides.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && state() != EditingState && enterPressed && enterPressed()) {
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        const bool leave = hint == QAbstractItemDelegate::EditNextItem ||
                           hint == QAbstractItemDelegate::EditPreviousItem;
        // With its hint replaced by NoHint the base class closes the editor without opening one on
        // the neighbouring cell. Only then does the focus move on, forwards for Tab and backwards
        // for Shift+Tab.
        QTableView::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
        if (leave)
            focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    }
    void focusInEvent(QFocusEvent* event) override {
        // Has to be read before the base class runs, since that call is what may set a current
        // cell. A cell that was current already, or one that is highlighted, is left alone.
        const bool hadCurrent = currentIndex().isValid();
        QTableView::focusInEvent(event);
        if (!hadCurrent && currentIndex().isValid() &&
            !selectionModel()->isSelected(currentIndex()))
            selectionModel()->clearCurrentIndex();
    }
};

} // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : CGridCtrl(nullptr, parent) {}

// The grid's own model is created even when a screen brings one, so m_model is never null. The
// initializers build on each other in the order the members are declared: the table, then its
// model, then the choice of what to show.
CGridCtrl::CGridCtrl(QAbstractItemModel* rows, QWidget* parent)
    : QWidget(parent), m_table(new GridView(this)), m_model(new GridModel(m_table)),
      m_shown(rows ? rows : m_model) {
    if (rows)
        rows->setParent(m_table);
    static_cast<GridView*>(m_table)->enterPressed = [this] { return takeEnter(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    setFocusProxy(m_table);
    // The own header goes in before the model: the stock one would be tied
    // to the model first, only to be thrown away.
    m_table->setVerticalHeader(new NumberColumnHeader(m_table));
    watchRemovals();
    m_table->setModel(m_shown);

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

    // The view's corner is a button it keeps to itself, so it is looked up by type; the filter
    // lets eventFilter() draw the corner title on it.
    if (auto* corner = m_table->findChild<QAbstractButton*>())
        corner->installEventFilter(this);

    connect(top, &QHeaderView::sectionClicked, this, &CGridCtrl::onHeaderClicked);
    // A click on the number column arrives as column 0, while the first data cell, (0, 0) in the
    // model, arrives as (1, 1).
    connect(side, &QHeaderView::sectionClicked, this,
            [this](int section) { emit clicked(section + 1, 0); });
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& at) { emit clicked(at.row() + 1, at.column() + 1); });
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& at) { emit doubleClicked(at.row() + 1, at.column() + 1); });
    watchModel();
    setEditable(false);
    applySelectionMode();
}

void CGridCtrl::watchRemovals() {
    // A chosen row that goes away takes the choice with it: the row that
    // moves up into its place was chosen by nobody. Connected before the
    // view is given the model, so that the choice is seen before the view
    // moves it on.
    connect(m_shown, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // With nothing chosen focusCell() gives row -1, so this becomes -2 and matches no
                // removal. With grid row 5 chosen it is 4, which a removal of model rows 3 to 6
                // covers.
                const int row = focusCell().row - 1;
                m_choiceGoing = row >= first && row <= last;
            });
    connect(m_shown, &QAbstractItemModel::rowsRemoved, this, [this] {
        // The flag is cleared before the selection is touched, because noteFocusRow() stays silent
        // while it is set and would then miss the change to "no row".
        if (std::exchange(m_choiceGoing, false)) {
            m_table->setCurrentIndex(QModelIndex());
            m_table->clearSelection();
        }
        // Removing rows above the choice moves it up without a new current cell: take one row out
        // above row 5 and it is row 4, which is reported here.
        noteFocusRow();
    });
}

// Selection signals alone are not enough. Inserting or reordering rows can shift the chosen row
// while the same cell stays current, and a model reset clears the selection model without any
// signal from it. Needs the view to have its model already, and must be called again whenever that
// model is replaced.
void CGridCtrl::watchModel() {
    QItemSelectionModel* selection = m_table->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this, &CGridCtrl::noteFocusRow);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &CGridCtrl::noteFocusRow);
    connect(m_shown, &QAbstractItemModel::modelReset, this, &CGridCtrl::noteFocusRow);
    connect(m_shown, &QAbstractItemModel::rowsInserted, this, &CGridCtrl::noteFocusRow);
    connect(m_shown, &QAbstractItemModel::layoutChanged, this, &CGridCtrl::noteFocusRow);
}

bool CGridCtrl::ownRows() const {
    return m_shown == m_model;
}

// Passing null or the model already shown changes nothing. A replaced model is disconnected but
// not deleted here; it stays a child of the table.
void CGridCtrl::setModel(QAbstractItemModel* model) {
    if (!model || model == m_shown)
        return;
    // Read before the switch, because the header builds its sections anew for the new model.
    // Columns the new model has beyond the old count keep their default width.
    QList<int> widths;
    for (int c = 0; c < m_shown->columnCount(); ++c)
        widths.append(m_table->columnWidth(c));
    QItemSelectionModel* oldSelection = m_table->selectionModel();
    oldSelection->disconnect(this);
    m_shown->disconnect(this);
    m_shown = model;
    model->setParent(m_table);
    watchRemovals();
    m_table->setModel(model);
    // The view makes a new selection model for the new model.
    delete oldSelection;
    watchModel();
    for (int c = 0; c < widths.size() && c < model->columnCount(); ++c)
        m_table->setColumnWidth(c, widths.at(c));
    // The remembered sort described the old model's rows; left in place, the first click on that
    // header would reverse an order the new rows never had.
    m_sortColumn = -1;
    m_table->horizontalHeader()->setSortIndicatorShown(false);
    // Reports 0 if a row was chosen in the old model, since its selection model was disconnected
    // before it went.
    noteFocusRow();
}

// The table and models are children, destroyed by the base class after this class's members are
// gone. Cutting the connections first keeps their last signals from running handlers on a
// half-destroyed grid.
CGridCtrl::~CGridCtrl() {
    m_table->disconnect(this);
    m_table->selectionModel()->disconnect(this);
    m_shown->disconnect(this);
    m_model->disconnect(this);
    m_table->horizontalHeader()->disconnect(this);
    m_table->verticalHeader()->disconnect(this);
}

void CGridCtrl::setColumns(const QStringList& titles) {
    // An empty list gives an empty corner title. With three titles, the first goes to the corner
    // and the other two become the model's columns 0 and 1.
    m_cornerTitle = titles.value(0);
    if (!ownRows())
        return;
    m_model->setTitles(titles.mid(1));
    m_sortColumn = -1;
    m_table->horizontalHeader()->setSortIndicatorShown(false);
}

int CGridCtrl::columnCount() const {
    return m_shown->columnCount() + 1;
}
int CGridCtrl::rowCount() const {
    return m_shown->rowCount() + 1;
}

int CGridCtrl::appendRow(const QStringList& cells) {
    if (!ownRows())
        return -1;
    // Since rowCount() includes the header, it is also the index the new row will have: with three
    // data rows it is 4, so the row goes in at model row 3 under the heading "4".
    const int row = rowCount();
    m_model->insert(row - 1, {{QString::number(row), cells}});
    return row;
}

void CGridCtrl::appendRows(const QList<QStringList>& rows) {
    // Shaped to the grid's columns up front, so longer rows are cut and shorter ones filled with
    // empty cells as they are added.
    TextTable cells(m_model->columnCount());
    for (const QStringList& texts : rows)
        cells.appendRow(texts);
    appendRows(std::move(cells));
}

void CGridCtrl::appendRows(TextTable&& rows) {
    if (!ownRows())
        return;
    TextTable headings(1);
    char digits[24];
    // Numbering continues from the present row count: two data rows and three new ones give the
    // headings 3, 4 and 5. The digits are written straight to UTF-8, without a QString per row,
    // and 24 characters hold any 64-bit number.
    for (qsizetype number = rowCount(), last = number + rows.rowCount(); number < last; ++number) {
        const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        headings.setUtf8(headings.appendRow(), 0, QByteArrayView(digits, end - digits));
    }
    m_model->insert(m_model->rowCount(), std::move(headings), std::move(rows));
}

void CGridCtrl::deleteNonFixedRows() {
    if (ownRows())
        m_model->clearRows();
}

bool CGridCtrl::contains(int row, int column) const {
    return row >= 0 && column >= 0 && row < rowCount() && column < columnCount();
}

QString CGridCtrl::text(int row, int column) const {
    if (!contains(row, column))
        return {};
    // The corner belongs to neither model, so it is answered before the two kinds of model part
    // ways.
    if (row == 0 && column == 0)
        return m_cornerTitle;
    if (!ownRows()) {
        if (row == 0)
            return m_shown->headerData(column - 1, Qt::Horizontal).toString();
        if (column == 0)
            return m_shown->headerData(row - 1, Qt::Vertical).toString();
        return m_shown->index(row - 1, column - 1).data().toString();
    }
    if (row == 0)
        return m_model->title(column - 1);
    if (column == 0)
        return m_model->heading(row - 1);
    return m_model->cell(row - 1, column - 1);
}

void CGridCtrl::setText(int row, int column, const QString& text) {
    if (!contains(row, column))
        return;
    // Tested ahead of ownRows(), so the corner title can be changed even when a screen's model
    // supplies the rows.
    if (row == 0 && column == 0)
        m_cornerTitle = text;
    else if (!ownRows())
        return;
    else if (row == 0)
        m_model->setTitle(column - 1, text);
    else if (column == 0)
        m_model->setHeading(row - 1, text);
    else
        m_model->setCell(row - 1, column - 1, text);
}

// Row 0 gives the column titles, and a row outside the grid gives a full-length list of empty
// texts, as text() does for each cell.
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
    if (row == 0)
        return m_table->horizontalHeader()->height();
    return (row > 0 && row < rowCount()) ? m_table->rowHeight(row - 1) : 0;
}

void CGridCtrl::setColumnWidth(int column, int width) {
    // The number column is the vertical header, not a column of the view. Its fixed width is also
    // what NumberColumnHeader::sizeHint() returns.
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

void CGridCtrl::widenColumnFor(int column, const QString& sample) {
    // The cell's text margins on either side, and a pixel of grid line.
    const int needed = m_table->fontMetrics().horizontalAdvance(sample) + 2 * 4 + 1;
    // Only ever widens: a sample 100 pixels wide needs 109, and a column of 120 stays as it is. A
    // column outside the grid measures 0 here, and setColumnWidth() then ignores it.
    if (columnWidth(column) < needed)
        setColumnWidth(column, needed);
}

CGridCtrl::Cell CGridCtrl::focusCell() const {
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return {};
    // A cell can stay current after its row has lost the highlight; in list mode that no longer
    // counts as a choice.
    if (m_listMode && !m_table->selectionModel()->isSelected(current))
        return {};
    return {current.row() + 1, current.column() + 1};
}

void CGridCtrl::noteFocusRow() {
    // While the chosen row is being removed, the view passes the choice on
    // to a neighbour for a moment; nobody is told of that.
    if (m_choiceGoing)
        return;
    const int row = qMax(focusCell().row, 0);
    if (row == m_focusRow)
        return;
    // Stored before the signal goes out, so a listener that moves the choice again is compared
    // with the new row, not the old one.
    m_focusRow = row;
    emit focusRowChanged(row);
}

bool CGridCtrl::takeEnter() {
    // A grid nobody asked for Enter leaves it to its dialog's default button.
    if (!isSignalConnected(QMetaMethod::fromSignal(&CGridCtrl::activated)))
        return false;
    const Cell cell = focusCell();
    // With no cell chosen the key is not taken, even when somebody listens for it.
    if (!cell.isValid())
        return false;
    emit activated(cell.row, cell.column);
    return true;
}

void CGridCtrl::setFocusCell(int row, int column) {
    if (row < 1 || column < 1 || !contains(row, column)) {
        m_table->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex cell = m_shown->index(row - 1, column - 1);
    m_table->setCurrentIndex(cell);
    // The program's choice is as visible as the operator's.
    if (m_listMode && !m_table->selectionModel()->isSelected(cell))
        m_table->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
}

// The old selection goes even when the new range is empty. Bounds are cut to the data rows: 0 to
// 99 on a grid of five selects rows 1 to 5. The current cell does not move, so focusCell() may
// still point elsewhere.
void CGridCtrl::selectRows(int first, int last) {
    m_table->clearSelection();
    const int from = qMax(1, first);
    const int to = qMin(last, rowCount() - 1);
    if (from > to || m_shown->columnCount() == 0)
        return;
    const QItemSelection range(m_shown->index(from - 1, 0),
                               m_shown->index(to - 1, m_shown->columnCount() - 1));
    m_table->selectionModel()->select(range, QItemSelectionModel::Select);
}

QList<int> CGridCtrl::selectedRows() const {
    QList<int> rows;
    const QItemSelection selection = m_table->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            // Separate ranges can touch the same row, for instance two cells picked apart in one
            // row, and each row is to be listed once. Ranges come in no row order, hence the sort
            // afterwards.
            if (!rows.contains(r + 1))
                rows.append(r + 1);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

CGridCtrl::Cell CGridCtrl::cellAt(const QPoint& point) const {
    const QModelIndex index = m_table->indexAt(point);
    if (!index.isValid())
        return {};
    return {index.row() + 1, index.column() + 1};
}

QRect CGridCtrl::cellRect(int row, int column) const {
    // Headers have no rectangle here, because they lie outside the viewport whose coordinates are
    // used.
    if (row < 1 || column < 1 || !contains(row, column))
        return {};
    return m_table->visualRect(m_shown->index(row - 1, column - 1));
}

QWidget* CGridCtrl::cellArea() const {
    return m_table->viewport();
}

void CGridCtrl::sortByColumn(int column, bool ascending) {
    if (column < 1 || column >= columnCount())
        return;
    // Recorded for calls from the program too, so a header click on the same column afterwards
    // reverses the order instead of repeating it.
    m_sortColumn = column;
    m_sortAscending = ascending;
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // The view's own sort would leave the numbers behind, so whole rows are
    // moved, numbers included; a screen's own model sorts itself.
    if (ownRows())
        m_model->sortRows(column - 1, ascending);
    else
        m_shown->sort(column - 1, order);
    m_table->horizontalHeader()->setSortIndicator(column - 1, order);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
}

void CGridCtrl::ensureVisible(int row, int column) {
    // Column 0 stands for the row as a whole and is treated as column 1: (7, 0) scrolls to model
    // cell (6, 0).
    if (row < 1 || !contains(row, qMax(column, 1)))
        return;
    m_table->scrollTo(m_shown->index(row - 1, qMax(column, 1) - 1));
}

void CGridCtrl::setListMode(bool on) {
    m_listMode = on;
    applySelectionMode();
}

// Governs only how the operator may open an editor; setText() writes either way.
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

// Takes both settings from the flags each time, so setListMode() and setMultiSelect() can be
// called in either order.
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
    // A column not sorted last starts ascending, and further clicks on it alternate. Section 2 is
    // grid column 3.
    sortByColumn(column, column == m_sortColumn ? !m_sortAscending : true);
}

bool CGridCtrl::eventFilter(QObject* watched, QEvent* event) {
    // Only the paint event is swallowed, or the button would draw itself over the title; clicks on
    // the corner still reach it.
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        paintCorner(static_cast<QWidget*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CGridCtrl::paintCorner(QWidget* corner) {
    QPainter painter(corner);
    const QRect area = corner->rect();
    painter.fillRect(area, kHeaderColour);
    // The right and bottom lines use the border colour of the header sections in headerStyle(),
    // written there as #a8a496, so the corner joins them without a seam.
    painter.setPen(QColor(0xa8, 0xa4, 0x96));
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter, m_cornerTitle);
}

/*
 * Sets the special prices of one customer, for businesses or, in the other mode, for materials.
 * Each mode has its own row list, and rows() gives the one in use, so ticking, discounting and
 * saving share one path. Typed prices change only the rows in memory until they are saved, while a
 * batch discount is worked out from the base prices of the ticked rows, stored and then shown.
 * Both end in store(), which picks the table by mode. The cell editor has to be committed before
 * the rows are read for storing and cancelled before they are replaced.
 */
#include "pricing/CCustomPriceDlg.h"

#include "pricing/PriceAdjust.h"
#include "pricing/PriceDialogParts.h"
#include "pricing/PriceRepository.h"
#include "pricing/SpecialPriceEditor.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace PriceDialogParts;

namespace {

// These numbers serve both as the ctrlId property and as ids in the button group, which is how
// connectControls tells the modes apart.
constexpr int kBusinessMode = 1026;
constexpr int kMaterialMode = 1094;

const QString kWayOne = QStringLiteral("方式一，批量调价：输入折扣，在表格中勾选需要调价的业务"
                                       "（只对选中业务调价），执行批量调价。");
const QString kWayTwo = QStringLiteral("方式二，表格输入调价：在表格中直接输入价格，保存调价。");

QRadioButton* modeRadio(const QString& text, int ctrlId, QButtonGroup* group, QWidget* parent) {
    auto* radio = new QRadioButton(text, parent);
    radio->setProperty("ctrlId", ctrlId);
    group->addButton(radio, ctrlId);
    return radio;
}

} // namespace

CCustomPriceDlg::CCustomPriceDlg(AppContext& context, const QString& customer, QWidget* parent)
    : QDialog(parent), m_context(context), m_customer(customer), m_type(QStringLiteral("制作")) {
    setWindowTitle(QStringLiteral("独立定价"));
    setProperty("ctrlId", 145);

    m_customerLabel = new QLabel(QStringLiteral("客户名：") + m_customer, this);
    m_customerLabel->setProperty("ctrlId", 1025);
    QFont font = m_customerLabel->font();
    font.setPixelSize(18);
    font.setBold(true);
    m_customerLabel->setFont(font);
    m_customerLabel->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));

    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("customPriceGrid"));
    m_grid->setProperty("ctrlId", 1093);
    m_grid->setMinimumSize(760, 320);
    m_editor = new SpecialPriceEditor(m_grid, this);
    buildLists();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_customerLabel);
    layout->addWidget(buildSelectors());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildAdjustArea());
    // This comes after both areas are built, since it looks for the command buttons among the
    // dialog's children.
    connectControls();

    // setChecked does not emit idClicked, so switchMode does not run here and the first list is
    // loaded explicitly. setUpGrid relies on the row lists made by buildLists.
    m_modes->button(kBusinessMode)->setChecked(true);
    m_types->button(typeRadioId(m_type))->setChecked(true);
    setUpGrid();
    loadBusinessList(m_type);
}

CCustomPriceDlg::~CCustomPriceDlg() {
    // The box watches the grid: it goes before the grid does.
    delete m_editor;
}

QWidget* CCustomPriceDlg::buildSelectors() {
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_modes = new QButtonGroup(area);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(modeRadio(QStringLiteral("业务价调整"), kBusinessMode, m_modes, area));
    modeRow->addWidget(modeRadio(QStringLiteral("平米价调整"), kMaterialMode, m_modes, area));
    modeRow->addStretch();

    auto* typeRow = new QHBoxLayout;
    m_types = businessTypeRadios(area, typeRow);
    m_category = new QComboBox(area);
    m_category->setObjectName(QStringLiteral("categoryBox"));
    m_category->setProperty("ctrlId", 1011);
    m_category->setMinimumWidth(160);
    auto* categoryLabel = new QLabel(QStringLiteral("选择业务类别"), area);
    categoryLabel->setBuddy(m_category);
    m_category->setAccessibleName(categoryLabel->text());
    typeRow->addSpacing(20);
    typeRow->addWidget(categoryLabel);
    typeRow->addWidget(m_category);
    typeRow->addStretch();

    layout->addLayout(modeRow);
    layout->addLayout(typeRow);
    return area;
}

QWidget* CCustomPriceDlg::buildAdjustArea() {
    auto* area = new QWidget(this);
    auto* layout = new QGridLayout(area);
    m_discount = new QLineEdit(area);
    m_discount->setProperty("ctrlId", 1010);
    m_selectAll = new QCheckBox(QStringLiteral("全选"), area);
    m_selectAll->setProperty("ctrlId", 1018);
    layout->addWidget(new QLabel(kWayOne, area), 0, 0, 1, 5);
    addLabelled(layout, 1, 0, QStringLiteral("折扣优惠(%)"), m_discount);
    layout->addWidget(m_selectAll, 1, 2);
    layout->addWidget(WidgetLook::commandButton(QStringLiteral("批量调价"), 1005, area), 1, 3);
    layout->addWidget(new QLabel(kWayTwo, area), 2, 0, 1, 3);
    layout->addWidget(WidgetLook::commandButton(QStringLiteral("保存调价"), 1006, area), 2, 3);
    layout->setColumnStretch(4, 1);
    return area;
}

void CCustomPriceDlg::connectControls() {
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int id) { switchMode(id == kMaterialMode ? Mode::Material : Mode::Business); });
    connect(m_types, &QButtonGroup::idClicked, this, &CCustomPriceDlg::onTypeClicked);
    connect(m_category, &QComboBox::activated, this, &CCustomPriceDlg::onCategoryChosen);
    // clicked comes from the user alone: when other methods clear this box with setChecked(false),
    // tickAll does not run and no ticks change.
    connect(m_selectAll, &QCheckBox::clicked, this, &CCustomPriceDlg::tickAll);
    connect(m_grid, &CGridCtrl::clicked, this, &CCustomPriceDlg::onGridClicked);
    // buildAdjustArea keeps no pointers to its two buttons, so they are found again by ctrlId. Any
    // other push button in the dialog with 1005 or 1006 would be connected too.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const int id = button->property("ctrlId").toInt();
        if (id == 1005)
            connect(button, &QPushButton::clicked, this, &CCustomPriceDlg::batchAdjust);
        else if (id == 1006)
            connect(button, &QPushButton::clicked, this, &CCustomPriceDlg::saveTypedPrices);
    }
}

// Both lists are made once and belong to the dialog; a change of mode only changes which one the
// grid is given.
void CCustomPriceDlg::buildLists() {
    using Row = PricedRow;
    // The tick has to stay the first column of both lists, because onGridClicked takes a click in
    // grid column 1 as a tick.
    const PricedRows::Column tick{QStringLiteral("选择"),
                                  [](const Row& r) { return r.ticked ? tickMark() : QString(); }};
    // It has no heading because the two modes name this price differently; titled() puts the right
    // one on a copy.
    const PricedRows::Column base{QString(), [](const Row& r) { return r.base; }};
    const PricedRows::Column special{QStringLiteral("特殊价"),
                                     [](const Row& r) { return r.special; }};
    const auto titled = [](PricedRows::Column column, const QString& title) {
        column.title = title;
        return column;
    };
    m_businessRows =
        new PricedRows({tick,
                        {QStringLiteral("业务类型"), [](const Row& r) { return r.type; }},
                        {QStringLiteral("业务类别"), [](const Row& r) { return r.category; }},
                        {QStringLiteral("业务名称"), [](const Row& r) { return r.name; }},
                        {QStringLiteral("单位"), [](const Row& r) { return r.unit; }},
                        titled(base, QStringLiteral("单价")),
                        special},
                       this);
    m_materialRows =
        new PricedRows({tick,
                        {QStringLiteral("加工类型/相纸"), [](const Row& r) { return r.name; }},
                        titled(base, QStringLiteral("平米价")),
                        special},
                       this);
}

CCustomPriceDlg::PricedRows* CCustomPriceDlg::rows() const {
    return m_mode == Mode::Business ? m_businessRows : m_materialRows;
}

// There is one width more than the list has columns: eight for the seven business columns, five
// for the four material columns. The extra one at the front is for grid column 0, which lies
// before the list's own.
void CCustomPriceDlg::setUpGrid() {
    setUpListGrid(m_grid, rows(),
                  m_mode == Mode::Business ? QList<int>{40, 50, 100, 180, 180, 55, 75, 75}
                                           : QList<int>{40, 50, 200, 100, 100});
}

// An open cell editor belongs to a row that is about to go, so it is cancelled first. Prices typed
// but not yet saved are dropped with the rows.
void CCustomPriceDlg::startList() {
    m_editor->cancel();
    rows()->clear();
}

void CCustomPriceDlg::loadBusinessList(const QString& type) {
    startList();
    m_category->clear();
    m_category->addItem(chooseEntry());
    try {
        PriceRepository prices(m_context.db);
        const QStringList categories = prices.categoriesOfType(m_customer, type);
        // Without categories the box keeps just its first entry and the grid stays empty.
        if (categories.isEmpty())
            return;
        m_category->addItems(categories);
        m_category->setCurrentIndex(0);
        showBusinessRows(prices.pricesOfTypeInStoredOrder(m_customer, type));
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
    }
}

// Each load starts with no row ticked, so the slots that reload the list also clear the select-all
// box. The row id is carried along as the key for writing prices back.
void CCustomPriceDlg::showBusinessRows(const QList<BusinessPrice>& prices) {
    QList<PricedRow> rows;
    rows.reserve(prices.size());
    for (const BusinessPrice& p : prices)
        rows.append({p.rowId, false, p.type, p.category, p.name, p.unit, p.price, p.special});
    m_businessRows->setRows(std::move(rows));
}

void CCustomPriceDlg::onTypeClicked(int ctrlId) {
    m_selectAll->setChecked(false);
    m_type = m_types->button(ctrlId)->text();
    loadBusinessList(m_type);
}

void CCustomPriceDlg::onCategoryChosen(int index) {
    startList();
    m_selectAll->setChecked(false);
    try {
        showBusinessRows(
            PriceRepository(m_context.db)
                .pricesOfTypeAndCategory(m_customer, m_type, m_category->itemText(index)));
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
    }
}

void CCustomPriceDlg::switchMode(Mode mode) {
    m_selectAll->setChecked(false);
    // The mode has to change first: startList and setUpGrid work through rows(), which follows it.
    // The list left behind keeps its rows until its mode returns, when it is cleared and read
    // afresh.
    m_mode = mode;
    const bool business = mode == Mode::Business;
    for (QAbstractButton* type : m_types->buttons())
        type->setEnabled(business);
    m_category->setEnabled(business);
    startList();
    setUpGrid();
    if (business) {
        // Coming back to the business mode starts at this type again, whichever was chosen before,
        // and the radio button is set to match.
        m_type = QStringLiteral("制作");
        m_types->button(typeRadioId(m_type))->setChecked(true);
        loadBusinessList(m_type);
        return;
    }
    try {
        // A material has no type, category or unit here, so these stay empty and the material
        // itself goes into the name field, which the material list shows.
        QList<PricedRow> rows;
        for (const MaterialPrice& p : PriceRepository(m_context.db).materialRows(m_customer))
            rows.append({p.rowId, false, {}, {}, p.material, {}, p.price, p.special});
        m_materialRows->setRows(std::move(rows));
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
    }
}

// A click in grid row 4 concerns index 3, as the heading takes row 0. Column 1 flips the tick, the
// special price column opens the editor, and the others do nothing.
void CCustomPriceDlg::onGridClicked(int row, int column) {
    const int index = row - 1;
    if (!rows()->contains(index))
        return;
    if (column == 1) {
        rows()->update(index, [](PricedRow& r) { r.ticked = !r.ticked; });
    } else if (column == specialColumn()) {
        // The callback can run after this method has returned, so it keeps the list and the row id
        // instead of asking rows() again or trusting the index. The new price reaches only the row
        // in memory; saveTypedPrices stores it.
        const qint64 rowId = rows()->at(index).rowId;
        m_editor->open(
            row, column, rows()->at(index).special, [list = rows(), rowId](const QString& price) {
                list->update(list->find([&](const PricedRow& r) { return r.rowId == rowId; }),
                             [&](PricedRow& r) { r.special = price; });
            });
    }
}

void CCustomPriceDlg::tickAll(bool on) {
    rows()->updateAll([on](PricedRow& r) { r.ticked = on; });
}

void CCustomPriceDlg::batchAdjust() {
    // An edit still open is finished first, so that it cannot later overwrite a discounted price.
    m_editor->commit();
    QList<TickedPrice> ticked;
    // The base price is handed on, not the special one. Nothing here changes the base, so
    // repeating a discount starts from the same figure and does not add to the earlier one.
    for (const PricedRow& r : rows()->rows()) {
        if (r.ticked)
            ticked.append({r.rowId, r.base});
    }
    const std::optional<BatchAdjustment> adjustment =
        AdjustTickedPrices(ticked, m_discount->text());
    // The order of the tests matters: store() runs only when there is an adjustment, and the grid
    // takes the new prices only once the database has them. A failed store() has already shown its
    // error.
    if (!adjustment || !store(adjustment->pricesByRow))
        return;
    showSpecialPrices(adjustment->pricesByRow);
    showDone(m_context, this, QStringLiteral("调价成功！"));
    // The skipped rows are reported after the success message, since the remaining ticked rows
    // have been stored by then.
    if (adjustment->skipped > 0) {
        m_context.prompter.notice(
            this,
            QStringLiteral("勾选的行中有%1行的单价不是数字，未调价。").arg(adjustment->skipped));
    }
}

void CCustomPriceDlg::saveTypedPrices() {
    // Without the commit, a price in a cell still open would be missing from the rows read below.
    m_editor->commit();
    QList<QPair<qint64, QString>> prices;
    // Every listed row is written, ticked or not, changed or not. Rows left out by the category
    // choice are not in the list and so are not touched.
    for (const PricedRow& r : rows()->rows())
        prices.append({r.rowId, r.special});
    if (store(prices))
        showDone(m_context, this, QStringLiteral("调价成功！"));
}

bool CCustomPriceDlg::store(const QList<QPair<qint64, QString>>& pricesByRow) {
    // A row id alone does not say which table it belongs to. The ids come from the list of the
    // current mode, so the same mode has to pick the table.
    const auto table = m_mode == Mode::Business ? PriceRepository::Table::Business
                                                : PriceRepository::Table::Material;
    try {
        PriceRepository(m_context.db).setSpecialPrices(table, pricesByRow);
        return true;
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
        return false;
    }
}

void CCustomPriceDlg::showSpecialPrices(const QList<QPair<qint64, QString>>& pricesByRow) {
    QHash<qint64, QString> byRow;
    for (const auto& [rowId, price] : pricesByRow)
        byRow.insert(rowId, price);
    // A row missing from the map falls back to the price it has: if only rows 7 and 9 were
    // adjusted, row 8 keeps its own.
    rows()->updateAll([&](PricedRow& r) { r.special = byRow.value(r.rowId, r.special); });
}

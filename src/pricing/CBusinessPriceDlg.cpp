/*
 * Edits the default business prices, one business type at a time. Choosing a type loads its
 * categories and rows, the filter narrows the rows to one category, and a chosen row fills the
 * entry fields. Adding, deleting and changing write to the database first and touch m_rows only
 * when that succeeded, so after an error the grid still shows what it did. A business is known by
 * type, category and name, which is why adding and renaming first look for one with the same
 * three.
 */
#include "pricing/CBusinessPriceDlg.h"

#include "customers/Customer.h"
#include "pricing/PriceDialogParts.h"
#include "pricing/PriceRepository.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PriceDialogParts;

// Adding and changing do nothing, without a message, while one of the four is empty. Only
// emptiness counts here; the price has its own rule, set on the field in buildEntryArea.
bool CBusinessPriceDlg::Entry::complete() const {
    return !category.isEmpty() && !name.isEmpty() && !unit.isEmpty() && !price.isEmpty();
}

CBusinessPriceDlg::CBusinessPriceDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_type(QStringLiteral("制作")) {
    setWindowTitle(QStringLiteral("业务定价设置"));
    setProperty("ctrlId", 130);
    buildWindow();
    using Price = BusinessPrice;
    m_rows = new RowListModel<BusinessPrice>(
        {{QStringLiteral("业务类型"), [](const Price& p) { return p.type; }},
         {QStringLiteral("业务类别"), [](const Price& p) { return p.category; }},
         {QStringLiteral("业务名称"), [](const Price& p) { return p.name; }},
         {QStringLiteral("单位"), [](const Price& p) { return p.unit; }},
         {QStringLiteral("单价"), [](const Price& p) { return p.price; }}});
    setUpListGrid(m_grid, m_rows, {40, 100, 180, 180, 45});
    // Checking a button from code does not emit idClicked, so the first list has to be loaded by
    // the call below.
    m_types->button(typeRadioId(m_type))->setChecked(true);
    loadType(m_type);
}

void CBusinessPriceDlg::buildWindow() {
    auto* typeRow = new QHBoxLayout;
    m_types = businessTypeRadios(this, typeRow);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filterBox"));
    m_filter->setProperty("ctrlId", 1011);
    m_filter->setMinimumWidth(160);
    auto* filterLabel = new QLabel(QStringLiteral("选择业务类别"), this);
    filterLabel->setBuddy(m_filter);
    m_filter->setAccessibleName(filterLabel->text());
    typeRow->addSpacing(20);
    typeRow->addWidget(filterLabel);
    typeRow->addWidget(m_filter);
    typeRow->addStretch();

    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("priceGrid"));
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setMinimumSize(640, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(typeRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildEntryArea());

    // idClicked and activated come only from the user, so loadType can fill and reset the boxes
    // without starting a query through these slots.
    connect(m_types, &QButtonGroup::idClicked, this, &CBusinessPriceDlg::onTypeClicked);
    connect(m_filter, &QComboBox::activated, this, &CBusinessPriceDlg::onFilterChosen);
    // Both signals lead to one slot, which reads the focus cell itself and takes no row from them.
    // If one click raises both, the fields are filled twice with the same text.
    connect(m_grid, &CGridCtrl::clicked, this, &CBusinessPriceDlg::onRowClicked);
    connect(m_grid, &CGridCtrl::focusRowChanged, this, &CBusinessPriceDlg::onRowClicked);
}

QWidget* CBusinessPriceDlg::buildEntryArea() {
    auto* area = new QWidget(this);
    auto* fields = new QGridLayout(area);
    m_category = new QComboBox(area);
    m_category->setObjectName(QStringLiteral("categoryBox"));
    m_category->setProperty("ctrlId", 1012);
    m_category->setEditable(true);
    // Pressing Enter on a typed category does not add it to the drop-down; the text counts only
    // when add or change reads it.
    m_category->setInsertPolicy(QComboBox::NoInsert);
    m_name = new QLineEdit(area);
    m_name->setProperty("ctrlId", 1010);
    m_unit = new QLineEdit(area);
    m_unit->setProperty("ctrlId", 1013);
    m_price = new QLineEdit(area);
    m_price->setProperty("ctrlId", 1015);
    WidgetLook::applyPriceRule(m_price);
    addLabelled(fields, 0, 0, QStringLiteral("选择业务类别"), m_category);
    addLabelled(fields, 0, 2, QStringLiteral("选择业务名称"), m_name);
    addLabelled(fields, 1, 0, QStringLiteral("单位"), m_unit);
    addLabelled(fields, 1, 2, QStringLiteral("门市价"), m_price);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = WidgetLook::commandButton(QStringLiteral("新增"), 1005, area);
    QPushButton* remove = WidgetLook::commandButton(QStringLiteral("删除"), 1016, area);
    QPushButton* change = WidgetLook::commandButton(QStringLiteral("修改"), 1017, area);
    buttons->addStretch();
    for (QPushButton* button : {add, remove, change})
        buttons->addWidget(button);
    fields->addLayout(buttons, 2, 0, 1, 4);

    connect(add, &QPushButton::clicked, this, &CBusinessPriceDlg::addBusiness);
    connect(remove, &QPushButton::clicked, this, &CBusinessPriceDlg::deleteBusiness);
    connect(change, &QPushButton::clicked, this, &CBusinessPriceDlg::changeBusiness);
    return area;
}

// Everything is emptied before the query, so neither a type without categories nor a database
// error leaves rows of the previous type on show.
void CBusinessPriceDlg::loadType(const QString& type) {
    m_rows->clear();
    m_filter->clear();
    m_filter->addItem(chooseEntry());
    // Adding the first item to an empty box selects it. The selection is taken back so that a type
    // without categories shows a blank filter; it returns below once categories exist.
    m_filter->setCurrentIndex(-1);
    m_category->clear();
    try {
        PriceRepository prices(m_context.db);
        const QStringList categories = prices.categoriesOfType(defaultPriceOwner(), type);
        if (categories.isEmpty())
            return;
        m_filter->addItems(categories);
        m_filter->setCurrentIndex(0);
        m_category->addItems(categories);
        m_category->setCurrentIndex(0);
        showRows(prices.pricesOfType(defaultPriceOwner(), type));
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
    }
}

void CBusinessPriceDlg::showRows(QList<BusinessPrice> rows) {
    m_rows->setRows(std::move(rows));
}

void CBusinessPriceDlg::onTypeClicked(int ctrlId) {
    // The button's caption is itself the type used in the queries, so changing a caption would
    // change what is looked up.
    m_type = m_types->button(ctrlId)->text();
    loadType(m_type);
}

void CBusinessPriceDlg::onFilterChosen(int index) {
    m_rows->clear();
    try {
        showRows(
            PriceRepository(m_context.db)
                .pricesOfTypeAndCategory(defaultPriceOwner(), m_type, m_filter->itemText(index)));
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
    }
}

// Grid rows run one ahead of list indexes because row 0 is the heading: focus in row 3 means index
// 2, and focus in row 0 gives -1.
int CBusinessPriceDlg::chosenIndex() const {
    const int index = m_grid->focusCell().row - 1;
    return m_rows->contains(index) ? index : -1;
}

void CBusinessPriceDlg::onRowClicked() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    const BusinessPrice& p = m_rows->at(index);
    // The edit text is set instead of selecting an item, so a category missing from the drop-down
    // still shows.
    m_category->setEditText(p.category);
    m_name->setText(p.name);
    m_unit->setText(p.unit);
    m_price->setText(p.price);
}

CBusinessPriceDlg::Entry CBusinessPriceDlg::entry() const {
    return {m_category->currentText(), m_name->text(), m_unit->text(), m_price->text()};
}

void CBusinessPriceDlg::refuseDuplicate() {
    m_context.prompter.notice(this, QStringLiteral("已有此业务，请重新输入！"));
}

void CBusinessPriceDlg::addBusiness() {
    const Entry e = entry();
    if (!e.complete())
        return;
    try {
        PriceRepository prices(m_context.db);
        if (prices.defaultBusinessExists(m_type, e.category, e.name)) {
            refuseDuplicate();
            return;
        }
        prices.addDefaultBusiness(m_type, e.category, e.name, e.unit, e.price);
    } catch (const DbError& error) {
        showDatabaseError(m_context, this, error.text());
        return;
    }
    m_rows->append({0, defaultPriceOwner(), m_type, e.category, e.name, e.unit, e.price, e.price});
    // The heading takes grid row 0, so the size of the list is the grid row of its last entry:
    // with five prices, index 4 sits in row 5.
    m_grid->ensureVisible(m_rows->size(), 1);
}

void CBusinessPriceDlg::deleteBusiness() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    if (!m_context.prompter.ask(
            this, QStringLiteral("确认"),
            QStringLiteral("确定删除当前选中记录吗？所有客户都将删除这项业务。")))
        return;
    try {
        // The reference points into m_rows, so the row may be removed only after the database call
        // has used it.
        const BusinessPrice& p = m_rows->at(index);
        PriceRepository(m_context.db).deleteBusiness(p.type, p.category, p.name);
    } catch (const DbError& error) {
        showDatabaseError(m_context, this, error.text());
        return;
    }
    m_rows->remove(index);
}

void CBusinessPriceDlg::changeBusiness() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    // The business to change is found by the values of the row, not of the fields, which may
    // already hold a new category and name.
    const QString type = m_rows->at(index).type;
    const QString oldCategory = m_rows->at(index).category;
    const QString oldName = m_rows->at(index).name;
    const Entry e = entry();
    if (!e.complete())
        return;
    try {
        PriceRepository prices(m_context.db);
        // Renaming onto another business would leave two rows that no later
        // change or delete can tell apart.
        const bool renamed = e.category != oldCategory || e.name != oldName;
        // The lookup is skipped when category and name stay as they are: a change of price alone,
        // say from 10 to 12, would otherwise find the business itself and be refused as a
        // duplicate.
        if (renamed && prices.defaultBusinessExists(type, e.category, e.name)) {
            refuseDuplicate();
            return;
        }
        prices.changeBusiness(type, oldCategory, oldName, e.category, e.name, e.unit, e.price);
    } catch (const DbError& error) {
        showDatabaseError(m_context, this, error.text());
        return;
    }
    m_rows->update(index, [&](BusinessPrice& p) {
        p.category = e.category;
        p.name = e.name;
        p.unit = e.unit;
        p.price = e.price;
    });
    showDone(m_context, this, QStringLiteral("修改成功！"));
}

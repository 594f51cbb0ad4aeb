#include "pricing/CSqmPriceDlg.h"

#include "customers/Customer.h"
#include "pricing/PriceDialogParts.h"
#include "pricing/PriceRepository.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PriceDialogParts;

CSqmPriceDlg::CSqmPriceDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("加工类型定价"));
    setProperty("ctrlId", 131);
    buildWindow();
    m_rows = new RowListModel<MaterialPrice>(
        {{QStringLiteral("加工类型/相纸"), [](const MaterialPrice& p) { return p.material; }},
         {QStringLiteral("平米价（元/m2）"), [](const MaterialPrice& p) { return p.price; }}});
    setUpListGrid(m_grid, m_rows, {40, 200, 280});
    load();
}

void CSqmPriceDlg::buildWindow() {
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("materialGrid"));
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setMinimumSize(540, 300);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildEntryArea());
    connect(m_grid, &CGridCtrl::clicked, this, &CSqmPriceDlg::onRowClicked);
    connect(m_grid, &CGridCtrl::focusRowChanged, this, &CSqmPriceDlg::onRowClicked);
}

QWidget* CSqmPriceDlg::buildEntryArea() {
    auto* area = new QWidget(this);
    auto* fields = new QGridLayout(area);
    m_material = new QComboBox(area);
    m_material->setObjectName(QStringLiteral("materialBox"));
    m_material->setProperty("ctrlId", 1011);
    m_material->setEditable(true);
    m_material->setInsertPolicy(QComboBox::NoInsert);
    m_material->setMinimumWidth(180);
    m_price = new QLineEdit(area);
    m_price->setProperty("ctrlId", 1010);
    WidgetLook::applyPriceRule(m_price);
    addLabelled(fields, 0, 0, QStringLiteral("加工类型/材料"), m_material);
    addLabelled(fields, 0, 2, QStringLiteral("平米价"), m_price);
    fields->addWidget(new QLabel(QStringLiteral("元/m2"), area), 0, 4);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = WidgetLook::commandButton(QStringLiteral("新增"), 1005, area);
    QPushButton* remove = WidgetLook::commandButton(QStringLiteral("删除"), 1016, area);
    QPushButton* change = WidgetLook::commandButton(QStringLiteral("修改"), 1006, area);
    buttons->addStretch();
    for (QPushButton* button : {add, remove, change})
        buttons->addWidget(button);
    fields->addLayout(buttons, 1, 0, 1, 5);

    connect(add, &QPushButton::clicked, this, &CSqmPriceDlg::addMaterial);
    connect(remove, &QPushButton::clicked, this, &CSqmPriceDlg::deleteMaterial);
    connect(change, &QPushButton::clicked, this, &CSqmPriceDlg::changeMaterial);
    return area;
}

void CSqmPriceDlg::load() {
    m_material->clear();
    try {
        PriceRepository prices(m_context.db);
        const QStringList names = prices.defaultMaterialNames();
        if (names.isEmpty())
            return;
        m_material->addItems(names);
        m_material->setCurrentIndex(0);
        m_rows->setRows(prices.materialRows(defaultPriceOwner()));
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
    }
}

int CSqmPriceDlg::chosenIndex() const {
    const int index = m_grid->focusCell().row - 1;
    return m_rows->contains(index) ? index : -1;
}

void CSqmPriceDlg::onRowClicked() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    m_material->setEditText(m_rows->at(index).material);
    m_price->setText(m_rows->at(index).price);
}

void CSqmPriceDlg::refuseDuplicate() {
    m_context.prompter.notice(this, QStringLiteral("已有此加工类型，请重新输入！"));
}

void CSqmPriceDlg::addMaterial() {
    const QString material = m_material->currentText();
    const QString price = m_price->text();
    if (material.isEmpty() || price.isEmpty())
        return;
    try {
        PriceRepository prices(m_context.db);
        if (prices.defaultMaterialExists(material)) {
            refuseDuplicate();
            return;
        }
        prices.addDefaultMaterial(material, price);
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
        return;
    }
    m_rows->append({0, defaultPriceOwner(), material, price, price});
    m_grid->ensureVisible(m_rows->size(), 1);
}

void CSqmPriceDlg::deleteMaterial() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    if (!m_context.prompter.ask(this, QStringLiteral("确认"),
                                QStringLiteral("确定删除当前选中记录吗？")))
        return;
    try {
        PriceRepository(m_context.db).deleteMaterial(m_rows->at(index).material);
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
        return;
    }
    m_rows->remove(index);
}

void CSqmPriceDlg::changeMaterial() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    const QString oldMaterial = m_rows->at(index).material;
    const QString material = m_material->currentText();
    const QString price = m_price->text();
    if (material.isEmpty() || price.isEmpty())
        return;
    try {
        PriceRepository prices(m_context.db);
        // Renaming onto another material would merge two rows that no later
        // change or delete can tell apart.
        if (material != oldMaterial && prices.defaultMaterialExists(material)) {
            refuseDuplicate();
            return;
        }
        prices.changeMaterial(oldMaterial, material, price);
    } catch (const DbError& e) {
        showDatabaseError(m_context, this, e.text());
        return;
    }
    m_rows->update(index, [&](MaterialPrice& p) {
        p.material = material;
        p.price = price;
    });
    showDone(m_context, this, QStringLiteral("修改成功！"));
}

/*
 * Builds the price list area and turns the different ways of choosing a business type into one
 * typeChosen() signal. The constructor lays out type row, hint, grid and command buttons, then
 * connects the button group. m_pressed and m_settingType decide whether a toggle is reported: one
 * within a click waits for the click, and one made by setBusinessType() is swallowed. The grid's
 * rows live in m_prices, which the panel creates and hands out through prices().
 */
#include "order/PriceListPanel.h"

#include "pricing/PriceRepository.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

struct TypeRadio {
    int ctrlId;
    const char* text;
};

// The number serves both as ctrlId property and as button group id, so it is what typeChosen()
// carries. The order here is the order on screen.
const TypeRadio kTypes[] = {{1003, "制作"}, {1000, "数码"}, {1001, "照相"}, {1002, "零售"}};

} // namespace

PriceListPanel::PriceListPanel(QWidget* parent)
    : QWidget(parent), m_types(new QButtonGroup(this)), m_categories(new QComboBox(this)),
      m_hint(new QLabel(QStringLiteral("提示：双击下表中的业务加入订单"), this)),
      m_grid(new CGridCtrl(this)) {
    m_grid->setObjectName(QStringLiteral("priceGrid"));
    m_grid->setProperty("ctrlId", 1004);
    m_grid->setFixedHeight(240);
    m_hint->setProperty("ctrlId", 1077);

    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(buildOperationGroup());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTypeRow());
    // On a line of its own, so that it shows whole on a small display.
    layout->addWidget(m_hint);
    layout->addLayout(gridRow);
    setUpPriceGrid();

    // A click (mouse, Space, or click()) presses, toggles, releases, clicks;
    // assistive technology may toggle alone; a click on the checked type
    // does not toggle. Each choice is told once.
    connect(m_types, &QButtonGroup::idPressed, this, [this](int id) { m_pressed = id; });
    connect(m_types, &QButtonGroup::idReleased, this, [this](int) { m_pressed = 0; });
    // Clicking the unchecked 1000 sets m_pressed to 1000, so its toggle is skipped here and
    // idClicked reports it. With m_pressed at 0 the toggle itself is reported. The button that
    // loses its check arrives with checked false and is ignored.
    connect(m_types, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_settingType && m_pressed != id)
            emit typeChosen(id);
    });
    connect(m_types, &QButtonGroup::idClicked, this, &PriceListPanel::typeChosen);
}

QWidget* PriceListPanel::buildTypeRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TypeRadio& type : kTypes) {
        auto* radio = new QRadioButton(QString::fromUtf8(type.text), row);
        radio->setProperty("ctrlId", type.ctrlId);
        m_types->addButton(radio, type.ctrlId);
        layout->addWidget(radio);
    }
    m_categories->setObjectName(QStringLiteral("categoryBox"));
    m_categories->setProperty("ctrlId", 1011);
    m_categories->setEditable(true);
    // Typed text stays in the edit field and does not become a list entry.
    m_categories->setInsertPolicy(QComboBox::NoInsert);
    m_categories->setMinimumWidth(140);
    m_categories->setAccessibleName(QStringLiteral("业务类别"));
    m_categories->addItem(QStringLiteral("请选择..."));
    auto* label = new QLabel(QStringLiteral("业务类别"), row);
    label->setBuddy(m_categories);
    layout->addSpacing(16);
    layout->addWidget(label);
    // The box was made as a child of the panel; adding it to this layout moves it under row.
    layout->addWidget(m_categories);
    layout->addStretch();
    return row;
}

QWidget* PriceListPanel::buildOperationGroup() {
    auto* group = new QGroupBox(QStringLiteral("操作"), this);
    auto* layout = new QVBoxLayout(group);
    const QList<QPair<int, QString>> buttons = {{1015, QStringLiteral("扫描面积")},
                                                {1008, QStringLiteral("选片")},
                                                {1020, QStringLiteral("不规则面积")},
                                                {1103, QStringLiteral("扫描业务")}};
    for (const auto& [id, text] : buttons)
        layout->addWidget(WidgetLook::commandButton(text, id, group));
    layout->addStretch();
    return group;
}

void PriceListPanel::setBusinessType(const QString& type) {
    // The toggle signals run inside setChecked(), so the flag is still set when they arrive; it is
    // restored when the method ends. A text that matches no button leaves the choice as it was.
    const QScopedValueRollback setting(m_settingType, true);
    const auto buttons = m_types->buttons();
    for (QAbstractButton* button : buttons) {
        if (button->text() == type)
            button->setChecked(true);
    }
}

void PriceListPanel::setUpPriceGrid() {
    using Price = BusinessPrice;
    m_grid->setColumns({QStringLiteral("序号")});
    m_prices = new RowListModel<BusinessPrice>(
        {{QStringLiteral("业务类别"), [](const Price& p) { return p.category; }},
         {QStringLiteral("业务名称"), [](const Price& p) { return p.name; }},
         {QStringLiteral("单位"), [](const Price& p) { return p.unit; }},
         {QStringLiteral("特殊价"), [](const Price& p) { return p.special; }},
         {QStringLiteral("单价"), [](const Price& p) { return p.price; }}});
    m_grid->setModel(m_prices);
    // One width for the number column and five for the model's columns, in the order given above.
    // Adding a column means changing this list and the loop bound too.
    const int widths[] = {40, 145, 145, 40, 65, 65};
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setListMode(true);
    m_grid->setEditable(false);
}

/*
 * Builds the order grid with its row of buttons and the hidden combo boxes that serve as cell
 * editors. The constructor creates the grid first, since the layout, the editors and the column
 * setup all use it. Other code reaches the editors through gridEditor by their ctrlId property,
 * and the column widths can be read out and set again as a list.
 */
#include "order/OrderPanel.h"

#include "order/OrderColumnWidths.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OrderPanel::OrderPanel(QWidget* parent) : QWidget(parent), m_grid(new CGridCtrl(this)) {
    m_grid->setObjectName(QStringLiteral("orderGrid"));
    m_grid->setProperty("ctrlId", 1009);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildButtonRow());
    // The stretch of 1 gives the grid the spare height, while the button row keeps its own.
    layout->addWidget(m_grid, 1);

    // The choice editors live over the grid's cells, so they belong to it.
    const QList<QPair<int, QString>> editors = {{1111, QStringLiteral("加工类型")},
                                                {1113, QStringLiteral("业务类别")},
                                                {1114, QStringLiteral("业务名称")}};
    for (const auto& [id, column] : editors) {
        auto* editor = new QComboBox(m_grid->cellArea());
        editor->setProperty("ctrlId", id);
        editor->setAccessibleName(column);
        editor->setEditable(true);
        editor->hide();
        m_editors.append(editor);
    }
    setUpOrderGrid();
}

QWidget* OrderPanel::buildButtonRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("订单明细："), row);
    title->setProperty("ctrlId", 1089);
    layout->addWidget(title);
    layout->addWidget(WidgetLook::commandButton(QStringLiteral("删除选中"), 1012, row));
    layout->addWidget(WidgetLook::commandButton(QStringLiteral("清空明细"), 1013, row));
    layout->addWidget(WidgetLook::commandButton(QStringLiteral("导出Excel"), 1023, row));
    m_merge = new QCheckBox(QStringLiteral("双击添加业务时相同业务合并数量"), row);
    m_merge->setProperty("ctrlId", 1045);
    layout->addWidget(m_merge);
    layout->addStretch();
    return row;
}

void OrderPanel::setUpOrderGrid() {
    // The columns must stand in the order of OrderLine::Column, because OrderGridBinder writes
    // cell c of a line into grid column c.
    m_grid->setColumns({QStringLiteral("序号"), QStringLiteral("加工类型"),
                        QStringLiteral("业务类别"), QStringLiteral("业务名称"),
                        QStringLiteral("单位"), QStringLiteral("长度"), QStringLiteral("宽度"),
                        QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("面积"),
                        QStringLiteral("输出费"), QStringLiteral("制作费"), QStringLiteral("小计"),
                        QStringLiteral("备注")});
    m_grid->setColumnWidth(0, CGridCtrl::kNumberColumnWidth);
    m_grid->setListMode(true);
    m_grid->setEditable(true);
    setColumnWidths(OrderColumnWidths::defaultWidths());
}

QComboBox* OrderPanel::gridEditor(int ctrlId) const {
    // The ids are compared with the property set in the constructor; an id without an editor gives
    // nullptr, so callers have to check for it.
    for (QComboBox* editor : m_editors) {
        if (editor->property("ctrlId").toInt() == ctrlId)
            return editor;
    }
    return nullptr;
}

QList<int> OrderPanel::columnWidths() const {
    QList<int> widths;
    // Column 0 is left out, so entry 0 of the list is the width of column 1. setColumnWidths
    // applies the same shift, which lets a list from here be handed straight back to it.
    for (int c = 1; c < m_grid->columnCount(); ++c)
        widths.append(m_grid->columnWidth(c));
    return widths;
}

void OrderPanel::setColumnWidths(const QList<int>& widths) {
    // A list shorter than the columns leaves the remaining widths as they are.
    for (int i = 0; i < widths.size(); ++i)
        m_grid->setColumnWidth(i + 1, widths.at(i));
}

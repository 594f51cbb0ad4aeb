#include "scan/CIrregularAreaDlg.h"

#include "order/Order.h"
#include "order/OrderMath.h"
#include "pricing/PriceRepository.h"
#include "scan/CAddSizeDlg.h"
#include "store/DbError.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum Column { Number, Type, Length, Width, Price, Quantity, Area, OutputFee, Subtotal, Remark };

} // namespace

CIrregularAreaDlg::CIrregularAreaDlg(AppContext& context, const QString& priceOwner, Order& order,
                                     QWidget* parent)
    : QDialog(parent), m_context(context), m_owner(priceOwner), m_order(order) {
    setWindowTitle(QStringLiteral("不规则面积"));
    setProperty("ctrlId", 139);
    buildControls();
    loadTypes();
    loadSizes();
}

void CIrregularAreaDlg::buildControls() {
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setColumns({QStringLiteral("序号"), QStringLiteral("加工类型"), QStringLiteral("长度"),
                        QStringLiteral("宽度"), QStringLiteral("单价"), QStringLiteral("数量"),
                        QStringLiteral("面积"), QStringLiteral("输出费"), QStringLiteral("小计"),
                        QStringLiteral("备注")});
    m_grid->setListMode(true);
    m_grid->setSortable(false);
    const QList<QPair<int, int>> widths{{Number, 40}, {Type, 100}, {Length, 100},
                                        {Width, 100}, {Price, 45}, {Subtotal, 90}};
    for (const auto& [column, width] : widths)
        m_grid->setColumnWidth(column, width);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildEntryRow());
    layout->addWidget(m_grid, 1);
    auto buttons = WidgetLook::dialogButtons(QStringLiteral("确定"), this);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &CIrregularAreaDlg::returnLines);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 480);
}

QWidget* CIrregularAreaDlg::buildEntryRow() {
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto labelled = [box, layout](QWidget* control, const QString& text, int ctrlId, int row,
                                        int column) {
        control->setProperty("ctrlId", ctrlId);
        auto* label = new QLabel(text, box);
        label->setBuddy(control);
        layout->addWidget(label, row, column);
        layout->addWidget(control, row, column + 1);
    };
    m_types = new QComboBox(box);
    labelled(m_types, QStringLiteral("加工类型/材料"), 1011, 0, 0);
    m_price = new QLabel(QStringLiteral("0"), box);
    labelled(m_price, QStringLiteral("平米价："), 1020, 0, 2);
    m_sizeBox = new QComboBox(box);
    labelled(m_sizeBox, QStringLiteral("常见尺寸："), 1040, 0, 4);
    m_length = new QLineEdit(box);
    labelled(m_length, QStringLiteral("长度(cm)："), 1013, 1, 0);
    m_width = new QLineEdit(box);
    labelled(m_width, QStringLiteral("宽度(cm)："), 1014, 1, 2);
    m_quantity = new QLineEdit(QStringLiteral("1"), box);
    labelled(m_quantity, QStringLiteral("数量："), 1015, 1, 4);
    m_remark = new QLineEdit(box);
    labelled(m_remark, QStringLiteral("备注："), 1027, 2, 0);
    auto* areaEdit = new QLineEdit(box);
    labelled(areaEdit, QStringLiteral("面积(平米)："), 1010, 2, 2);
    areaEdit->hide();
    layout->itemAtPosition(2, 2)->widget()->hide();
    auto* add = WidgetLook::commandButton(QStringLiteral("添加"), 1005, box);
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除"), 1006, box);
    layout->addWidget(add, 2, 4);
    layout->addWidget(remove, 2, 5);
    connect(add, &QPushButton::clicked, this, &CIrregularAreaDlg::addLine);
    connect(remove, &QPushButton::clicked, this, &CIrregularAreaDlg::deleteLine);
    connect(m_types, &QComboBox::activated, this, &CIrregularAreaDlg::onTypeChosen);
    connect(m_sizeBox, &QComboBox::activated, this, &CIrregularAreaDlg::onSizeChosen);
    return box;
}

void CIrregularAreaDlg::loadTypes() {
    try {
        const QList<MaterialPrice> types = PriceRepository(m_context.db).materials(m_owner);
        for (const MaterialPrice& t : types)
            m_types->addItem(t.material);
        if (!types.isEmpty())
            m_price->setText(types.first().special);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    m_types->setCurrentIndex(m_types->count() > 0 ? 0 : -1);
}

void CIrregularAreaDlg::onTypeChosen(int index) {
    const QString type = m_types->itemText(index);
    try {
        // The last row of the type counts; without one the price stays.
        const QList<MaterialPrice> rows = PriceRepository(m_context.db).materialRows(m_owner);
        for (const MaterialPrice& row : rows) {
            if (row.material == type)
                m_price->setText(row.special);
        }
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

void CIrregularAreaDlg::loadSizes() {
    m_sizes = LoadStandardSizes(m_context.files.sizeFile());
    m_sizeBox->clear();
    for (const StandardSize& size : std::as_const(m_sizes))
        m_sizeBox->addItem(size.name);
    m_sizeBox->addItem(addSizeEntry());
}

void CIrregularAreaDlg::onSizeChosen(int index) {
    if (index == m_sizeBox->count() - 1) {
        CAddSizeDlg dialog(m_context, this);
        m_context.runModal(dialog);
        loadSizes();
        return;
    }
    if (index < 0 || index >= m_sizes.size())
        return;
    m_length->setText(m_sizes[index].length);
    m_width->setText(m_sizes[index].width);
}

void CIrregularAreaDlg::addLine() {
    if (m_length->text().isEmpty() || m_width->text().isEmpty() || m_quantity->text().isEmpty())
        return;
    const IrregularFigures figures = IrregularAreaFigures(m_length->text(), m_width->text(),
                                                          m_quantity->text(), m_price->text());
    const QString figuresOfLine[] = {m_length->text(), m_width->text(), m_quantity->text(),
                                     m_price->text(), figures.area, figures.money};
    for (const QString& figure : figuresOfLine) {
        if (!TextNumber::isSaneFigure(TextNumber::leadingDouble(figure))) {
            m_context.prompter.notice(this, OrderMath::outOfBoundsText());
            return;
        }
    }
    const int row = m_grid->appendRow({m_types->currentText(), m_length->text(), m_width->text(),
                                       m_price->text(), m_quantity->text(), figures.area,
                                       figures.money, figures.money, m_remark->text()});
    m_grid->setRowHeight(row, CGridCtrl::kRowHeight);
}

void CIrregularAreaDlg::deleteLine() {
    const int row = m_grid->focusCell().row;
    if (row >= 1)
        m_grid->deleteRow(row);
}

void CIrregularAreaDlg::returnLines() {
    QList<OrderLine> lines;
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        OrderLine line;
        line.at(OrderLine::Material) = m_grid->text(r, Type);
        line.at(OrderLine::Length) = m_grid->text(r, Length);
        line.at(OrderLine::Width) = m_grid->text(r, Width);
        line.at(OrderLine::Price) = m_grid->text(r, Price);
        line.at(OrderLine::Quantity) = m_grid->text(r, Quantity);
        line.at(OrderLine::Area) = m_grid->text(r, Area);
        line.at(OrderLine::OutputFee) = m_grid->text(r, OutputFee);
        line.at(OrderLine::Subtotal) = m_grid->text(r, Subtotal);
        line.at(OrderLine::Remark) = m_grid->text(r, Remark);
        lines.append(line);
    }
    m_order.appendLines(lines);
    accept();
}

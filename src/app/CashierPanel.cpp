/*
 * Builds the cashier's form. Small helpers make the edits and amount labels, tag them with a
 * number in the dynamic property "ctrlId" and hand them back for the layout. The amount labels are
 * also collected in m_figures, where figure() finds them by that number, and applyFigureLooks()
 * styles three of them through this lookup. The code here only lays out and names widgets; it
 * connects no signals and computes no amounts.
 */
#include "app/CashierPanel.h"

#include "app/WidgetLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>

namespace {

// Gives the popup list its own QListView, whose style sheet sets the row height: 18 becomes
// "height: 18px;". The box takes ownership of the view.
void setItemHeight(QComboBox* box, int height) {
    auto* view = new QListView(box);
    view->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }").arg(height));
    box->setView(view);
}

} // namespace

// addEdit() can run in the initialiser list because it needs only the finished QGroupBox base.
// addFigure() cannot: it appends to m_figures, which is declared last and so is constructed after
// these members.
CashierPanel::CashierPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("收银台"), parent),
      m_orderNumber(addEdit(1010, QStringLiteral("orderNumberEdit"))),
      m_customer(new QComboBox(this)), m_payment(new QComboBox(this)) {
    // Narrow enough to leave the order lines up to 小计 in view at 1024 pixels.
    setFixedWidth(300);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("单号"), m_orderNumber);
    form->addRow(QStringLiteral("客户名称"), customerRow());
    form->addRow(QStringLiteral("联系电话"), addEdit(1037, QStringLiteral("telephoneEdit")));
    form->addRow(QStringLiteral("本单备注"), addEdit(1044, QStringLiteral("remarkEdit")));
    form->addRow(QStringLiteral("总数量："), addFigure(1030, QStringLiteral("0")));
    form->addRow(QStringLiteral("总面积："), addFigure(1031, QStringLiteral("0.0000")));
    form->addRow(QStringLiteral("总金额："), addFigure(1032, QStringLiteral("0.00")));
    form->addRow(QStringLiteral("预存款余额："), addFigure(1038, QStringLiteral("0.00")));
    form->addRow(QStringLiteral("欠款总额："), addFigure(1039, QStringLiteral("0.00")));

    auto* discountBox = new QCheckBox(QStringLiteral("输入优惠"), this);
    discountBox->setProperty("ctrlId", 1018);
    QLineEdit* discount = addEdit(1036, QStringLiteral("discountEdit"));
    // Starts disabled, in step with the unticked box beside it. That check box stands where a text
    // label would, so the field gets its accessible name by hand.
    discount->setEnabled(false);
    discount->setAccessibleName(discountBox->text());
    form->addRow(discountBox, discount);
    form->addRow(QStringLiteral("应收："), addFigure(1033, QStringLiteral("0.00")));
    form->addRow(QStringLiteral("现收："), addEdit(1014, QStringLiteral("cashEdit")));
    form->addRow(QStringLiteral("找零："), addFigure(1034, QStringLiteral("0.00")));

    m_payment->setObjectName(QStringLiteral("paymentBox"));
    m_payment->setProperty("ctrlId", 1042);
    m_payment->setEditable(true);
    // Typed text stays in the edit field and is not added to the choices.
    m_payment->setInsertPolicy(QComboBox::NoInsert);
    m_payment->addItems(
        {QStringLiteral("现金结算"), QStringLiteral("预存款结算"), QStringLiteral("欠款待销")});
    setItemHeight(m_payment, 18);
    form->addRow(QStringLiteral("支付方式："), m_payment);

    m_printReceipt = new QCheckBox(QStringLiteral("打印小票"), this);
    m_printReceipt->setProperty("ctrlId", 1043);
    auto* save = WidgetLook::commandButton(QStringLiteral("保存订单"), 1041, this);
    save->setMinimumHeight(40);
    form->addRow(m_printReceipt, save);
    form->addRow(QString(), WidgetLook::commandButton(QStringLiteral("只打印小票"), 1029, this));

    // Its label stands before the row that holds the box and its button.
    m_customer->setAccessibleName(QStringLiteral("客户名称"));
}

QLineEdit* CashierPanel::addEdit(int ctrlId, const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setProperty("ctrlId", ctrlId);
    return edit;
}

QLabel* CashierPanel::addFigure(int ctrlId, const QString& initial) {
    auto* label = new QLabel(initial, this);
    label->setProperty("ctrlId", ctrlId);
    m_figures.append(label);
    return label;
}

QWidget* CashierPanel::customerRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Moves the box from the panel into the row, because the form places the row as one field.
    m_customer->setParent(row);
    m_customer->setObjectName(QStringLiteral("customerBox"));
    m_customer->setProperty("ctrlId", 1040);
    m_customer->setEditable(true);
    m_customer->setInsertPolicy(QComboBox::NoInsert);
    setItemHeight(m_customer, 18);
    auto* find = WidgetLook::commandButton(QString(), 1099, row);
    find->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    find->setFixedWidth(28);
    find->setAccessibleName(QStringLiteral("查找客户"));
    layout->addWidget(m_customer, 1);
    layout->addWidget(find);
    return row;
}

// Searches the labels made by addFigure(). An unknown number gives null, so a caller must pass one
// used there or test the result.
QLabel* CashierPanel::figure(int ctrlId) const {
    for (QLabel* label : m_figures) {
        if (label->property("ctrlId").toInt() == ctrlId)
            return label;
    }
    return nullptr;
}

void CashierPanel::applyFigureLooks() {
    for (int id : {1032, 1033})
        WidgetLook::setLabelLook(figure(id), Qt::blue, 24, true);
    WidgetLook::setLabelLook(figure(1034), Qt::red, 24, true);
}

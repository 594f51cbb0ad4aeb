/*
 * Builds a form of edits and figure labels and keeps it in step with one Checkout in both
 * directions. Each edit and figure carries a ctrlId property, by which edit() and figure() find it
 * again. setCheckout() has to run before showCheckout(), which follows the stored pointer without
 * a test. From then on the widgets' signals write the operator's changes into the Checkout, and
 * showCheckout() copies its values back. Nothing is calculated here, so after a change to the
 * Checkout the labels follow only when showCheckout() is called.
 */
#include "order/CashierPanel.h"

#include "order/Checkout.h"
#include "ui/WidgetLook.h"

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

// Index 0 and the -1 of a box without a selection both give Cash. The cases have to match the
// order of the entries added in the constructor and the values of PaymentMethod, because
// showCheckout() goes the other way with int(c.payment).
PaymentMethod paymentOf(int index) {
    switch (index) {
    case 1:
        return PaymentMethod::Deposit;
    case 2:
        return PaymentMethod::Credit;
    default:
        return PaymentMethod::Cash;
    }
}

// The style sheet sits on the popup's list, so the rows of the list get the height and the closed
// box keeps its own. The box takes over the view.
void setItemHeight(QComboBox* box, int height) {
    auto* view = new QListView(box);
    view->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }").arg(height));
    box->setView(view);
}

} // namespace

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
    // Only for a customer with a credit limit.
    m_creditRoomCaption = new QLabel(QStringLiteral("可赊额度："), this);
    // Caption and figure are hidden as a pair, here and in showCheckout(); hiding only one would
    // leave half a row standing.
    form->addRow(m_creditRoomCaption, addFigure(1046, QString()));
    m_creditRoomCaption->hide();
    figure(1046)->hide();

    m_discountBox = new QCheckBox(QStringLiteral("输入优惠"), this);
    m_discountBox->setProperty("ctrlId", 1018);
    QLineEdit* discount = addEdit(1036, QStringLiteral("discountEdit"));
    discount->setEnabled(false);
    discount->setAccessibleName(m_discountBox->text());
    form->addRow(m_discountBox, discount);
    form->addRow(QStringLiteral("应收："), addFigure(1033, QStringLiteral("0.00")));
    form->addRow(QStringLiteral("现收："), addEdit(1014, QStringLiteral("cashEdit")));
    form->addRow(QStringLiteral("找零："), addFigure(1034, QStringLiteral("0.00")));

    m_payment->setObjectName(QStringLiteral("paymentBox"));
    m_payment->setProperty("ctrlId", 1042);
    m_payment->setEditable(true);
    // Typed text does not become a new entry, so the three positions paymentOf() relies on stay as
    // they are.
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

// Every edit has to be made here to be found by edit(). Ids must differ among the edits, since the
// search stops at the first match.
QLineEdit* CashierPanel::addEdit(int ctrlId, const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setProperty("ctrlId", ctrlId);
    m_edits.append(edit);
    return edit;
}

// Gives null for an id that addEdit() never got. The callers in this class use the result
// untested, so an id changed in the constructor has to change in setCheckout(), showCheckout() and
// the header too.
QLineEdit* CashierPanel::edit(int ctrlId) const {
    for (QLineEdit* e : m_edits) {
        if (e->property("ctrlId").toInt() == ctrlId)
            return e;
    }
    return nullptr;
}

// Only the pointer is kept, so the Checkout has to live as long as the panel can send signals.
// Meant to be called once: each call adds another set of connections.
void CashierPanel::setCheckout(Checkout* checkout) {
    m_checkout = checkout;
    // Ties one edit to one text member. With keep(1014, &Checkout::cash), typing 5 and then 0 sets
    // cash to "5" and then "50". The lambda reads m_checkout when the signal arrives, not when it
    // is connected.
    const auto keep = [this](int ctrlId, QString Checkout::*field) {
        connect(edit(ctrlId), &QLineEdit::textChanged, this,
                [this, field](const QString& text) { m_checkout->*field = text; });
    };
    keep(1010, &Checkout::orderNumber);
    keep(1037, &Checkout::phone);
    keep(1044, &Checkout::remark);
    keep(1036, &Checkout::discount);
    keep(1014, &Checkout::cash);
    // In an editable box this signal comes for typed text and for a chosen entry alike.
    connect(m_customer, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_checkout->customer = text; });
    connect(m_discountBox, &QCheckBox::toggled, this,
            [this](bool on) { m_checkout->discountAllowed = on; });
    // Stores the method alone; the cash and change that go with it are the work of
    // Checkout::choosePayment().
    connect(m_payment, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_checkout->payment = paymentOf(index); });
    showCheckout();
}

// A widget is written only when its content differs. QLineEdit::setText() moves the cursor to the
// end even for an equal text, which would disturb an operator typing in the middle of one. A
// widget that is written sends its signal, and the handler puts the same value back into the
// Checkout.
void CashierPanel::showCheckout() {
    const Checkout& c = *m_checkout;
    const auto show = [](auto* widget, const QString& text) {
        if (widget->text() != text)
            widget->setText(text);
    };
    show(edit(1010), c.orderNumber);
    if (m_customer->currentText() != c.customer)
        m_customer->setEditText(c.customer);
    show(edit(1037), c.phone);
    show(edit(1044), c.remark);
    if (m_discountBox->isChecked() != c.discountAllowed)
        m_discountBox->setChecked(c.discountAllowed);
    show(edit(1036), c.discount);
    show(edit(1014), c.cash);
    // Compared as methods, not as indexes, so a box without a selection already counts as Cash and
    // is left alone.
    if (paymentOf(m_payment->currentIndex()) != c.payment)
        m_payment->setCurrentIndex(int(c.payment));
    edit(1014)->setEnabled(c.cashEditable());
    show(figure(1030), c.totalQuantity);
    show(figure(1031), c.totalArea);
    show(figure(1032), c.amount);
    show(figure(1033), c.receivable);
    show(figure(1034), c.change);
    show(figure(1038), c.depositBalance);
    show(figure(1039), c.totalDebt);
    show(figure(1046), c.creditRoom);
    m_creditRoomCaption->setVisible(!c.creditRoom.isEmpty());
    figure(1046)->setVisible(!c.creditRoom.isEmpty());
}

QLabel* CashierPanel::addFigure(int ctrlId, const QString& initial) {
    auto* label = new QLabel(initial, this);
    label->setProperty("ctrlId", ctrlId);
    m_figures.append(label);
    return label;
}

// m_customer already exists from the initialiser list, with the panel as its parent; here it moves
// into the row. The stretch of 1 gives it all the width the button does not need.
QWidget* CashierPanel::customerRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // Without this the layout's own margins would set the box in from the edits of the other rows.
    layout->setContentsMargins(0, 0, 0, 0);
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

// Searches the labels made by addFigure(), with the same rules as edit(): first match, null for an
// unknown id.
QLabel* CashierPanel::figure(int ctrlId) const {
    for (QLabel* label : m_figures) {
        if (label->property("ctrlId").toInt() == ctrlId)
            return label;
    }
    return nullptr;
}

// 1032 is 总金额, 1033 应收 and 1034 找零, as added in the constructor.
void CashierPanel::applyFigureLooks() {
    for (int id : {1032, 1033})
        WidgetLook::setLabelLook(figure(id), Qt::blue, 24, true);
    WidgetLook::setLabelLook(figure(1034), Qt::red, 24, true);
}

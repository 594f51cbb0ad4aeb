/*
 * Shows a customer's unpaid orders, lets the operator tick some of them and writes an amount off
 * against them. loadOrders() fills m_owedOrders with every row ticked; each change of ticks goes
 * through showSelectedTotal(), which renews both the owed figure and the proposed amount.
 * writeOff() turns the ticked rows and the form into a DebtWriteOff::Request, and showSettled()
 * carries the result back into the orders, the balance and the history without reloading them. The
 * models come from buildGrids(), so it must run before any load.
 */
#include "customers/CDebtWriteOffDlg.h"

#include "customers/Accounts.h"
#include "customers/AccountWidgets.h"
#include "customers/DepositLedger.h"
#include "store/Database.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kTick = QStringLiteral("√");

// Drops one leading minus, so "-12.50" becomes "12.50" and "12.50" stays as it is. The amount box
// is thus filled with an unsigned figure whichever sign the owed label carries.
QString withoutMinus(QString text) {
    if (text.startsWith(u'-'))
        text.remove(0, 1);
    return text;
}

} // namespace

CDebtWriteOffDlg::CDebtWriteOffDlg(AppContext& context, const QString& customer, QWidget* parent)
    : QDialog(parent), m_context(context), m_customer(customer), m_orders(new CGridCtrl(this)),
      m_history(new CGridCtrl(this)), m_all(new QCheckBox(QStringLiteral("全选/取消"), this)),
      m_cash(new QRadioButton(QStringLiteral("现金结算"), this)),
      m_deposit(new QRadioButton(QStringLiteral("预存款结算"), this)),
      m_balance(new QLabel(QStringLiteral("0.00"), this)),
      m_handler(new QLineEdit(QStringLiteral("管理员"), this)), m_remark(new QLineEdit(this)),
      m_owed(new QLabel(QStringLiteral("0.00"), this)), m_amount(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("欠款核销"));
    setProperty("ctrlId", 167);
    buildGrids();
    QPushButton* confirm = WidgetLook::commandButton(QStringLiteral("确认核销"), 1005, this);
    QPushButton* clear =
        WidgetLook::commandButton(QStringLiteral("清空此客户核销历史记录"), 1006, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AccountWidgets::customerNameLabel(customer, this));
    layout->addWidget(AccountWidgets::buddyLabel(QStringLiteral("欠款清单列表："), m_orders, this));
    layout->addWidget(m_orders, 2);
    layout->addLayout(buildForm());
    layout->addWidget(confirm, 0, Qt::AlignRight);
    auto* historyRow = new QHBoxLayout;
    historyRow->addWidget(
        AccountWidgets::buddyLabel(QStringLiteral("核销历史记录："), m_history, this));
    historyRow->addStretch();
    historyRow->addWidget(clear);
    layout->addLayout(historyRow);
    layout->addWidget(m_history, 1);
    resize(760, 640);

    connect(m_orders, &CGridCtrl::clicked, this, &CDebtWriteOffDlg::onOrderClicked);
    // clicked, unlike toggled, is emitted for the operator's clicks and not for setChecked().
    // Checking the box further down therefore does not run selectAll(), and the total that
    // loadOrders() fetched stays on show.
    connect(m_all, &QCheckBox::clicked, this, &CDebtWriteOffDlg::selectAll);
    connect(confirm, &QPushButton::clicked, this, &CDebtWriteOffDlg::writeOff);
    connect(clear, &QPushButton::clicked, this, &CDebtWriteOffDlg::clearHistory);

    loadOrders();
    loadBalance();
    m_all->setChecked(true);
    // The two radio buttons share a parent and so exclude each other; writeOff() needs to ask only
    // m_deposit to know which way of paying was chosen.
    m_cash->setChecked(true);
    loadHistory();
}

QLayout* CDebtWriteOffDlg::buildForm() {
    m_all->setProperty("ctrlId", 1018);
    m_cash->setProperty("ctrlId", 1000);
    m_deposit->setProperty("ctrlId", 1001);
    m_balance->setProperty("ctrlId", 1024);
    m_handler->setProperty("ctrlId", 1010);
    m_remark->setProperty("ctrlId", 1013);
    m_owed->setProperty("ctrlId", 1020);
    AccountWidgets::setLook(m_owed, Qt::blue, 18, true);
    m_amount->setProperty("ctrlId", 1011);
    m_amount->setObjectName(QStringLiteral("writeOffAmountEdit"));
    WidgetLook::applyMoneyRule(m_amount);

    auto* form = new QGridLayout;
    form->addWidget(m_all, 0, 0);
    form->addWidget(m_cash, 0, 1);
    form->addWidget(m_deposit, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("预存款余额："), this), 0, 3);
    form->addWidget(m_balance, 0, 4);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("经手人"), m_handler, this), 1, 0);
    form->addWidget(m_handler, 1, 1);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("备注"), m_remark, this), 1, 2);
    form->addWidget(m_remark, 1, 3, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("欠款金额："), this), 2, 0);
    form->addWidget(m_owed, 2, 1);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("核销金额"), m_amount, this), 2, 2);
    form->addWidget(m_amount, 2, 3, 1, 2);
    return form;
}

void CDebtWriteOffDlg::buildGrids() {
    m_orders->setProperty("ctrlId", 1095);
    m_orders->setObjectName(QStringLiteral("unpaidOrdersGrid"));
    m_orders->setColumns({QStringLiteral("序号")});
    // The model's columns follow 序号 in the grid, so 选择 is grid column 1, the one onOrderClicked()
    // tests for, and 时间 is column 2, the one widened below. The tick is drawn from
    // OwedOrder::selected, so changing the flag through the model is enough to change the cell.
    m_owedOrders = new RowListModel<OwedOrder>(
        {{QStringLiteral("选择"),
          [](const OwedOrder& o) { return o.selected ? kTick : QString(); }},
         {QStringLiteral("时间"),
          [](const OwedOrder& o) { return AccountWidgets::gridTime(o.time); }},
         {QStringLiteral("单号"), [](const OwedOrder& o) { return o.number; }},
         {QStringLiteral("欠款金额"), [](const OwedOrder& o) { return o.owed; }},
         {QStringLiteral("经手人"), [](const OwedOrder&) { return QString(); }}});
    m_orders->setModel(m_owedOrders);
    const int widths[] = {40, 50, 120, 200, 120, 120};
    for (int c = 0; c < 6; ++c)
        m_orders->setColumnWidth(c, widths[c]);
    m_orders->widenColumnFor(2, CGridCtrl::timeSample());
    m_orders->setListMode(true);
    m_orders->setSortable(false);

    m_history->setProperty("ctrlId", 1096);
    m_history->setObjectName(QStringLiteral("writeOffHistoryGrid"));
    using Record = WriteOffRecord;
    m_history->setColumns({QStringLiteral("序号")});
    m_records = new RowListModel<WriteOffRecord>(
        {{QStringLiteral("日期"), [](const Record& r) { return AccountWidgets::gridTime(r.time); }},
         {QStringLiteral("欠款金额"), [](const Record& r) { return r.owed; }},
         {QStringLiteral("核销金额"), [](const Record& r) { return r.amount; }},
         {QStringLiteral("经手人"), [](const Record& r) { return r.handler; }},
         {QStringLiteral("备注"), [](const Record& r) { return r.remark; }}});
    m_history->setModel(m_records);
    for (int c = 1; c < 6; ++c)
        m_history->setColumnWidth(c, 120);
    m_history->widenColumnFor(1, CGridCtrl::timeSample());
    m_history->setListMode(true);
    m_history->setSortable(false);
}

// Enter is taken here because QDialog would answer it by clicking the default button, if there is
// one. Key_Enter is the key on the numeric pad. All other keys keep QDialog's handling, such as
// Escape to reject.
void CDebtWriteOffDlg::keyPressEvent(QKeyEvent* event) {
    // Enter closes the screen; only 确认核销 writes anything off.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Takes a grid row, counted from 1. A row that is not in the list counts as not selected, because
// contains() is tested before at().
bool CDebtWriteOffDlg::isSelected(int row) const {
    return m_owedOrders->contains(row - 1) && m_owedOrders->at(row - 1).selected;
}

void CDebtWriteOffDlg::loadOrders() {
    try {
        QList<OwedOrder> orders;
        // Rows start ticked, in line with the total set below, which covers the customer's whole
        // debt, and with the checked 全选/取消 box.
        for (const UnpaidOrder& o : DebtWriteOff(m_context.db).unpaidOrders(m_customer))
            orders.append({true, o.time, o.number, TextNumber::money(o.owed)});
        m_owedOrders->setRows(std::move(orders));
        // The same figure as the order screen's 欠款总额.
        m_owed->setText(Accounts::totalDebtText(m_context.db, m_customer));
        // Proposes settling the whole debt. If a query above throws, this is skipped and the
        // amount box keeps what it had, which is nothing when the screen is opening.
        m_amount->setText(withoutMinus(m_owed->text()));
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

void CDebtWriteOffDlg::loadBalance() {
    try {
        // With no balance on record the optional is empty and the label keeps the "0.00" it was
        // built with.
        if (const auto balance = DepositLedger(m_context.db).balanceText(m_customer))
            m_balance->setText(*balance);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

void CDebtWriteOffDlg::loadHistory() {
    try {
        m_records->setRows(DebtWriteOff(m_context.db).history(m_customer));
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

void CDebtWriteOffDlg::onOrderClicked(int row, int column) {
    // Only the 选择 column reacts. A click on row 3, column 1 flips the order at index 2; clicks
    // elsewhere leave ticks and total alone.
    if (column != 1 || !m_owedOrders->contains(row - 1))
        return;
    m_owedOrders->update(row - 1, [](OwedOrder& o) { o.selected = !o.selected; });
    showSelectedTotal();
}

void CDebtWriteOffDlg::selectAll(bool on) {
    m_owedOrders->updateAll([on](OwedOrder& o) { o.selected = on; });
    showSelectedTotal();
}

// Adds up the ticked rows from their displayed text: "10.00" and "2.50" give "12.50" in both the
// label and the amount box. An amount typed by hand is overwritten, so a part payment has to be
// entered after the ticks are set.
void CDebtWriteOffDlg::showSelectedTotal() {
    double total = 0.0;
    for (const OwedOrder& o : m_owedOrders->rows()) {
        if (o.selected)
            total += TextNumber::leadingDouble(o.owed);
    }
    // A sum of nothing but settled rows is zero, never "-0.00".
    const QString text = TextNumber::money(total);
    // Doubles can end a hair below zero: 0.3 - 0.1 - 0.2 leaves about -2.8e-17, which two decimals
    // print with a minus sign.
    m_owed->setText(text == QStringLiteral("-0.00") ? QStringLiteral("0.00") : text);
    m_amount->setText(withoutMinus(m_owed->text()));
}

void CDebtWriteOffDlg::writeOff() {
    // Read once, so the figure the operator confirms is the same one that goes into the request.
    const QString amount = m_amount->text();
    if (!AccountWidgets::hasAmount(amount))
        return;
    if (!m_context.prompter.ask(
            this, QStringLiteral("确认"),
            QStringLiteral("核销操作不能恢复，请谨慎。\n核销金额：%1\n是否核销？").arg(amount)))
        return;
    DebtWriteOff::Request request;
    request.customer = m_customer;
    for (const OwedOrder& o : m_owedOrders->rows()) {
        if (o.selected)
            request.orderNumbers.insert(o.number);
    }
    request.amount = amount;
    request.fromDeposit = m_deposit->isChecked();
    request.handler = m_handler->text();
    request.remark = m_remark->text();
    // One reading of the clock serves both the request and the history row that showSettled()
    // adds, so the two carry the same time.
    request.time = m_context.clock.now();
    try {
        // The write-off is done before showSettled() is entered. If it throws, the lists, the
        // balance and the typed amount stay as they were and the operator can correct the input
        // and try again.
        showSettled(request, DebtWriteOff(m_context.db).writeOff(request));
    } catch (const WriteOffError& e) {
        m_context.prompter.notice(this, e.text());
        return;
    } catch (const DbError& e) {
        m_context.prompter.warn(this, QStringLiteral("保存失败!没有操作成功！\n") + e.text());
        return;
    }
    m_context.prompter.inform(this, AccountWidgets::programCaption(), QStringLiteral("核销成功！"));
}

void CDebtWriteOffDlg::showSettled(const DebtWriteOff::Request& request,
                                   const DebtWriteOff::Result& result) {
    // Settled orders stay in the list and stay ticked. If an order of "100.00" comes back as
    // "40.00", its row changes to that and, when it is the only ticked one, showSelectedTotal()
    // proposes "40.00" next. Orders that owedAfter does not mention keep their figure.
    m_owedOrders->updateAll([&](OwedOrder& o) {
        if (o.selected && result.owedAfter.contains(o.number))
            o.owed = result.owedAfter.value(o.number);
    });
    // Without a new balance in the result the label keeps its present figure.
    if (result.newBalance)
        m_balance->setText(*result.newBalance);
    m_records->append(
        {request.time, result.owedBefore, request.amount, request.handler, request.remark});
    // Grid rows count from 1, so after the append the model's size is also the row of the new
    // record: a fourth record sits in row 4.
    m_history->ensureVisible(m_records->size(), 1);
    showSelectedTotal();
}

void CDebtWriteOffDlg::clearHistory() {
    if (m_records->isEmpty())
        return;
    if (!m_context.prompter.ask(
            this, QStringLiteral("确认"),
            QStringLiteral("删除客户 [ %1 ] 的欠款核销历史记录吗？删除后将不能恢复！")
                .arg(m_customer)))
        return;
    try {
        // The rows on screen are cleared only after this call has succeeded, so a failed deletion
        // leaves the history visible. The orders and the balance are not touched here.
        DebtWriteOff(m_context.db).clearHistory(m_customer);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    m_records->clear();
    m_context.prompter.inform(this, AccountWidgets::programCaption(), QStringLiteral("删除成功！"));
}

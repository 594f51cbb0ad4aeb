/*
 * Records deposits and refunds for one customer and prints a receipt for a chosen entry. save()
 * passes the form to DepositLedger, and the entry it returns supplies both the new history row and
 * the balance label, so nothing is reloaded after a save. The type box decides between the two
 * directions: onTypeChosen() adapts the caption, save() reads the same index. m_openedAt is fixed
 * when the screen is constructed and gives both the preset date and the time of day of every
 * movement. buildGrid() must come before loadHistory(), which fills the model it creates.
 */
#include "customers/CDepositDlg.h"

#include "customers/AccountWidgets.h"
#include "customers/DepositLedger.h"
#include "print/ReceiptPrintJob.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDepositDlg::CDepositDlg(AppContext& context, const QString& customer, QWidget* parent)
    : QDialog(parent), m_context(context), m_customer(customer), m_openedAt(context.clock.now()),
      m_balance(new QLabel(QStringLiteral("0"), this)), m_date(new QDateTimeEdit(this)),
      m_type(new QComboBox(this)), m_amountCaption(new QLabel(this)), m_amount(new QLineEdit(this)),
      m_handler(new QLineEdit(QStringLiteral("管理员"), this)), m_remark(new QLineEdit(this)),
      m_grid(new CGridCtrl(this)) {
    setWindowTitle(QStringLiteral("预存款充退"));
    setProperty("ctrlId", 161);
    buildGrid();
    QPushButton* save = WidgetLook::commandButton(QStringLiteral("保存"), 1005, this);
    QPushButton* print = WidgetLook::commandButton(QStringLiteral("打印选中"), 1006, this);
    QPushButton* close = WidgetLook::commandButton(QStringLiteral("关闭"), 2, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(print);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AccountWidgets::customerNameLabel(customer, this));
    layout->addLayout(buildForm());
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    resize(820, 520);

    connect(m_type, &QComboBox::currentIndexChanged, this, &CDepositDlg::onTypeChosen);
    connect(save, &QPushButton::clicked, this, &CDepositDlg::save);
    connect(print, &QPushButton::clicked, this, &CDepositDlg::printSelected);
    // 关闭 rejects the dialog while Enter accepts it, so the result code differs, but neither of
    // them records anything.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Called by hand because the type box got its items, and with them index 0, in buildForm(),
    // before the signal was connected. Without it the amount caption would stay empty until the
    // type is changed.
    onTypeChosen(0);
    loadHistory();
}

QLayout* CDepositDlg::buildForm() {
    m_balance->setProperty("ctrlId", 1020);
    m_date->setProperty("ctrlId", 1042);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setDate(m_openedAt.date());
    m_type->setProperty("ctrlId", 1011);
    // The order matters: index 1 is read as a refund in both onTypeChosen() and save().
    m_type->addItems({QStringLiteral("充值"), QStringLiteral("退还")});
    m_amountCaption->setProperty("ctrlId", 1024);
    m_amountCaption->setBuddy(m_amount);
    m_amount->setProperty("ctrlId", 1010);
    m_amount->setObjectName(QStringLiteral("amountEdit"));
    WidgetLook::applyMoneyRule(m_amount);
    m_handler->setProperty("ctrlId", 1012);
    m_remark->setProperty("ctrlId", 1013);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("预存款余额："), this), 0, 0);
    form->addWidget(m_balance, 0, 1);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("日期"), m_date, this), 0, 2);
    form->addWidget(m_date, 0, 3);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("类型"), m_type, this), 1, 0);
    form->addWidget(m_type, 1, 1);
    form->addWidget(m_amountCaption, 1, 2);
    form->addWidget(m_amount, 1, 3);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("经手人"), m_handler, this), 2, 0);
    form->addWidget(m_handler, 2, 1);
    form->addWidget(AccountWidgets::buddyLabel(QStringLiteral("备注"), m_remark, this), 2, 2);
    form->addWidget(m_remark, 2, 3);
    return form;
}

void CDepositDlg::buildGrid() {
    m_grid->setProperty("ctrlId", 1095);
    m_grid->setObjectName(QStringLiteral("depositHistoryGrid"));
    using Entry = DepositLedger::Entry;
    m_grid->setColumns({QStringLiteral("序号")});
    // The 选择 column is always blank; printSelected() goes by the focused row and not by a mark in
    // this column.
    m_entries = new Entries(
        {{QStringLiteral("选择"), [](const Entry&) { return QString(); }},
         {QStringLiteral("时间"), [](const Entry& e) { return AccountWidgets::gridTime(e.time); }},
         {QStringLiteral("类型"), [](const Entry& e) { return e.kind; }},
         {QStringLiteral("金额"), [](const Entry& e) { return e.amount; }},
         {QStringLiteral("余额"), [](const Entry& e) { return e.balance; }},
         {QStringLiteral("经手人"), [](const Entry& e) { return e.handler; }},
         {QStringLiteral("备注"), [](const Entry& e) { return e.remark; }}});
    m_grid->setModel(m_entries);
    const int widths[] = {40, 50, 120, 200, 120, 120};
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->widenColumnFor(2, CGridCtrl::timeSample());
    m_grid->setListMode(true);
    m_grid->setSortable(false); // the history stays in entry order
}

// Handled ahead of QDialog, which would click the default button on Enter, if there is one. Both
// the main key and the one on the numeric pad count.
void CDepositDlg::keyPressEvent(QKeyEvent* event) {
    // Enter closes the screen without recording anything; only 保存 records.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDepositDlg::loadHistory() {
    try {
        QList<DepositLedger::Entry> history = DepositLedger(m_context.db).history(m_customer);
        // The last entry's balance is taken as the current one, so the history has to arrive
        // oldest first. It must be read before the list is moved into the model, and only from a
        // list that is not empty; with no history the label keeps its "0".
        if (!history.isEmpty())
            m_balance->setText(history.constLast().balance);
        m_entries->setRows(std::move(history));
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

void CDepositDlg::onTypeChosen(int index) {
    // Any index other than 1 counts as a top-up, including the -1 of a box with no selection.
    const bool refund = index == 1;
    m_amountCaption->setText(refund ? QStringLiteral("退还金额") : QStringLiteral("充值金额"));
    AccountWidgets::setLook(m_amountCaption, refund ? Qt::red : Qt::black, 12, true);
}

void CDepositDlg::save() {
    const QString amount = m_amount->text();
    if (!AccountWidgets::hasAmount(amount))
        return;
    // Declared outside the try block because the entry is still needed after it. When record()
    // throws, the method returns before the history or the balance on screen changes.
    DepositLedger::Entry entry;
    try {
        entry = DepositLedger(m_context.db)
                    .record(m_customer, movementTime(), m_type->currentIndex() == 1, amount,
                            m_handler->text(), m_remark->text());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    m_entries->append(entry);
    m_balance->setText(entry.balance);
    // The size after the append is the grid row of the new entry, as rows count from 1; this
    // scrolls to it.
    m_grid->ensureVisible(m_entries->size(), 1);
    m_context.prompter.inform(this, AccountWidgets::programCaption(), QStringLiteral("保存成功!"));
}

QDateTime CDepositDlg::movementTime() const {
    // The chosen day with the time of day at which the screen opened.
    return QDateTime(m_date->date(), m_openedAt.time());
}

void CDepositDlg::printSelected() {
    std::optional<DepositReceiptValues> values;
    // Without a focused data row the optional stays empty and the print call is made all the same,
    // so that case is left to PrintDepositReceipt. Otherwise row - 1 is the entry's index in the
    // model, and the receipt shows the time in the same format as the grid.
    if (const int row = AccountWidgets::focusedDataRow(m_grid)) {
        const DepositLedger::Entry& e = m_entries->at(row - 1);
        values = DepositReceiptValues{
            m_customer, AccountWidgets::gridTime(e.time), e.kind, e.amount, e.balance, e.handler,
            e.remark};
    }
    PrintDepositReceipt(this, m_context.files, values, m_context.prompter,
                        m_context.printerChooser);
}

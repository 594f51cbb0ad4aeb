/*
 * Runs the customer records dialog: a grid lists the customers, and the boxes above it serve both
 * to edit the chosen one and as the search terms of quickFind(). Choosing a row fills the boxes;
 * adding and changing read them back through customerInBoxes(), write to the database first and
 * touch the list only when that succeeded. Grid row r is list element r - 1, because row 0 is the
 * header. A DbError while reading or writing customers is shown as a warning and leaves the list
 * as it was.
 */
#include "customers/CCustomerDlg.h"

#include "customers/Accounts.h"
#include "customers/AccountWidgets.h"
#include "customers/CDebtWriteOffDlg.h"
#include "customers/CDepositDlg.h"
#include "customers/CreditLimit.h"
#include "customers/CustomerListModel.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "customers/Mnemonic.h"
#include "store/Database.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Describes one box. Its number must match the one used in the calls of box(), since the callers
// use the returned pointer without a null test.
struct BoxField {
    int ctrlId;
    const char* label;
    const char* objectName;
};

// The boxes of a customer's fields, in the order they are laid out.
constexpr BoxField kBoxes[] = {
    {1010, "客户", "nameEdit"},
    {1013, "联系电话", "telephoneEdit"},
    {1015, "负责人", "personEdit"},
    {1027, "地址", "addressEdit"},
    {1028, "QQ", "qqEdit"},
    {1035, "助记码", "mnemonicEdit"},
    {1036, "信用额度", "creditLimitEdit"},
};

} // namespace

CCustomerDlg::CCustomerDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context),
      m_customers(new CustomerListModel({QStringLiteral("客户名称"), QStringLiteral("联系电话"),
                                         QStringLiteral("负责人"), QStringLiteral("地址"),
                                         QStringLiteral("QQ"), QStringLiteral("助记码")})),
      m_grid(new CGridCtrl(m_customers, this)) {
    setWindowTitle(QStringLiteral("客户资料"));
    setProperty("ctrlId", 144);
    auto* boxes = new QGridLayout;
    buildBoxes(boxes);
    buildGrid();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buildButtons());
    layout->addWidget(m_grid, 1);
    resize(900, 560);
    loadList();
}

void CCustomerDlg::buildBoxes(QGridLayout* layout) {
    int index = 0;
    for (const BoxField& field : kBoxes) {
        auto* edit = new QLineEdit(this);
        edit->setProperty("ctrlId", field.ctrlId);
        edit->setObjectName(QString::fromLatin1(field.objectName));
        auto* label = new QLabel(QString::fromUtf8(field.label), this);
        label->setBuddy(edit);
        // Three label and box pairs go to a row: index 5 lands in row 1, columns 4 and 5, and
        // index 6 starts row 2. The hint below takes row 3, so a tenth box would run into it.
        const int row = index / 3;
        const int column = (index % 3) * 2;
        layout->addWidget(label, row, column);
        layout->addWidget(edit, row, column + 1);
        ++index;
    }
    box(1036)->setPlaceholderText(QStringLiteral("不填为不限额"));
    layout->addWidget(new QLabel(QStringLiteral("提示：助记码由软件自动生成，无需输入；信用额度是"
                                                "该客户最多可欠的金额。"),
                                 this),
                      3, 0, 1, 6);
}

void CCustomerDlg::buildGrid() {
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setObjectName(QStringLiteral("customerGrid"));
    m_grid->setColumns({QStringLiteral("序号")});
    const int widths[] = {40, 200, 110, 100, 200};
    for (int c = 0; c < 5; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setListMode(true);
    // The boxes show the chosen customer however the choice moved, so that
    // 修改 never writes one customer's boxes onto another.
    connect(m_grid, &CGridCtrl::clicked, this, [this](int row, int) { fillBoxesFromRow(row); });
    connect(m_grid, &CGridCtrl::focusRowChanged, this, &CCustomerDlg::fillBoxesFromRow);
}

QHBoxLayout* CCustomerDlg::buildButtons() {
    // Ties a caption and a number to the member function that the loop below connects to the
    // button's click.
    struct Action {
        const char* text;
        int ctrlId;
        void (CCustomerDlg::*handler)();
    };
    const Action actions[] = {
        {"添加", 1005, &CCustomerDlg::addCustomer},
        {"删除", 1006, &CCustomerDlg::deleteCustomer},
        {"修改", 1007, &CCustomerDlg::changeCustomer},
        {"快速查找", 1011, &CCustomerDlg::quickFind},
        {"独立定价", 1008, &CCustomerDlg::openPrices},
        {"预存款", 1012, &CCustomerDlg::openDeposits},
        {"欠款核销", 1014, &CCustomerDlg::openWriteOff},
        {"对账单", 1016, &CCustomerDlg::openStatementOfSelected},
    };
    auto* row = new QHBoxLayout;
    for (const Action& action : actions) {
        QPushButton* button =
            WidgetLook::commandButton(QString::fromUtf8(action.text), action.ctrlId, this);
        connect(button, &QPushButton::clicked, this, action.handler);
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

// Looks among line edits only, so a button with the same number is not taken for a box; null when
// no box carries it.
QLineEdit* CCustomerDlg::box(int ctrlId) const {
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (edit->property("ctrlId").toInt() == ctrlId)
            return edit;
    }
    return nullptr;
}

void CCustomerDlg::keyPressEvent(QKeyEvent* event) {
    // Enter closes the records, as the shops are used to; it never adds or
    // changes anything.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CCustomerDlg::showError(const QString& text) {
    m_context.prompter.warn(this, text);
}

// When the read throws, showCustomers() is not reached and the grid keeps what it had.
void CCustomerDlg::loadList() {
    try {
        showCustomers(CustomerRepository(m_context.db).all());
    } catch (const DbError& e) {
        showError(e.text());
    }
}

void CCustomerDlg::showCustomers(CustomerList&& customers) {
    m_customers->setList(std::move(customers));
}

void CCustomerDlg::fillBoxesFromRow(int row) {
    if (!m_customers->contains(row - 1))
        return;
    const Customer customer = m_customers->at(row - 1);
    for (const auto& [ctrlId, text] : {std::pair{1010, customer.name},
                                       {1013, customer.telephone},
                                       {1015, customer.person},
                                       {1027, customer.address},
                                       {1028, customer.qq},
                                       {1035, customer.mnemonic}})
        box(ctrlId)->setText(text);
    // The lists carry no limit: read the chosen customer's own.
    try {
        box(1036)->setText(CreditLimit::textOf(m_context.db, customer.name));
    } catch (const DbError& e) {
        // The limit shown before must not stay beside another customer's name.
        box(1036)->clear();
        showError(e.text());
    }
}

Customer CCustomerDlg::customerInBoxes() const {
    // Customer is filled by position, so this order must follow its members: the address, box
    // 1027, comes before the person, box 1015, unlike in the layout.
    return Customer{box(1010)->text(), box(1013)->text(), box(1027)->text(), box(1015)->text(),
                    box(1028)->text(), box(1035)->text(), box(1036)->text()};
}

void CCustomerDlg::addCustomer() {
    if (!AccountWidgets::permitted(m_context, Permission::AddCustomer, this))
        return;
    // The mnemonic made from the name replaces whatever was typed, and it has to be in its box
    // before customerInBoxes() reads it.
    box(1035)->setText(MakeMnemonic(box(1010)->text()));
    Customer customer = customerInBoxes();
    if (customer.name.isEmpty() || !takeCreditLimit(&customer))
        return;
    try {
        CustomerRepository customers(m_context.db);
        if (customers.exists(customer.name)) {
            m_context.prompter.notice(this, QStringLiteral("此客户名已存在，请重新输入！"));
            return;
        }
        customers.add(customer);
    } catch (const DbError& e) {
        showError(e.text());
        return;
    }
    m_customers->append(customer);
    // With the header as row 0, the size after appending is the new customer's row: with 8
    // customers, row 8.
    m_grid->ensureVisible(m_customers->size(), 1);
}

// Puts the limit as CreditLimit returns it into both the record and the box. On a refusal it shows
// the reason, moves the focus to the box and returns false, and the caller must stop before
// writing.
bool CCustomerDlg::takeCreditLimit(Customer* customer) {
    const std::optional<QString> limit = CreditLimit::fromTyped(customer->creditLimit);
    if (!limit) {
        m_context.prompter.notice(this, CreditLimit::refusalText());
        box(1036)->setFocus();
        return false;
    }
    customer->creditLimit = *limit;
    box(1036)->setText(*limit);
    return true;
}

void CCustomerDlg::deleteCustomer() {
    if (!AccountWidgets::permitted(m_context, Permission::DeleteCustomer, this))
        return;
    const int row = AccountWidgets::focusedDataRow(m_grid);
    if (row == 0)
        return;
    // The name comes from the list, not from the box, which may have been edited since the row was
    // chosen.
    const QString name = m_customers->nameAt(row - 1);
    QString question;
    // If the balance or debt cannot be read, nothing is asked and nothing is deleted.
    try {
        question = deleteQuestion(name);
    } catch (const DbError& e) {
        showError(e.text());
        return;
    }
    if (!m_context.prompter.ask(this, QStringLiteral("确认"), question))
        return;
    try {
        CustomerRepository(m_context.db).remove(name);
    } catch (const DbError& e) {
        showError(e.text());
        return;
    }
    m_customers->remove(row - 1);
}

QString CCustomerDlg::deleteQuestion(const QString& name) {
    QString question = QStringLiteral("确定删除当前选中客户[%1]吗？").arg(name);
    // The money stays in the books under the name; the operator should know
    // what is left there before the customer leaves the list.
    const double balance =
        TextNumber::leadingDouble(DepositLedger(m_context.db).shownBalance(name));
    // totalDebt() is zero or negative, so the sign is turned to show the debt as a positive
    // amount: -35.5 becomes 35.50.
    const double debt = -Accounts::totalDebt(m_context.db, name);
    // Compared in whole cents, so that a rest such as 0.004 does not add a line about 0.00元.
    if (std::llround(balance * 100) != 0)
        question += QStringLiteral("\n该客户还有预存款余额%1元。").arg(TextNumber::money(balance));
    if (std::llround(debt * 100) != 0)
        question += QStringLiteral("\n该客户还有欠款%1元。").arg(TextNumber::money(debt));
    return question;
}

void CCustomerDlg::changeCustomer() {
    if (!AccountWidgets::permitted(m_context, Permission::ChangeCustomer, this))
        return;
    const int row = AccountWidgets::focusedDataRow(m_grid);
    if (box(1010)->text().isEmpty() || row == 0)
        return;
    // The name in the list is the one the record is stored under; the box may already hold the new
    // one.
    const QString oldName = m_customers->nameAt(row - 1);
    // A new name gets the initials of the new name, so that lookup finds it.
    if (box(1010)->text() != oldName)
        box(1035)->setText(MakeMnemonic(box(1010)->text()));
    Customer customer = customerInBoxes();
    if (!takeCreditLimit(&customer))
        return;
    try {
        CustomerRepository(m_context.db).change(oldName, customer);
    } catch (const DbError& e) {
        showError(e.text());
        return;
    }
    // Reached only after the database took the change, so a failed one records no rename and keeps
    // the old row.
    noteRename(oldName, customer.name);
    m_customers->replace(row - 1, customer);
    m_context.prompter.inform(this, AccountWidgets::programCaption(), QStringLiteral("修改成功！"));
}

// Keeps m_renamed leading from each earlier name to the present one. After A to B and then B to C,
// the loop turns A's entry into C, and an entry from B to C is added.
void CCustomerDlg::noteRename(const QString& oldName, const QString& newName) {
    if (oldName == newName)
        return;
    for (QString& now : m_renamed) {
        if (now == oldName)
            now = newName;
    }
    // The name may already have an entry, as when A became B, then A again, and is now renamed
    // once more; the loop has moved that entry on.
    if (!m_renamed.contains(oldName))
        m_renamed.insert(oldName, newName);
}

void CCustomerDlg::quickFind() {
    try {
        // The matches replace the whole list, so row numbers refer to the matches from then on.
        showCustomers(CustomerRepository(m_context.db).findMatching(customerInBoxes()));
    } catch (const DbError& e) {
        showError(e.text());
    }
}

// Returns the focused customer's name, or an empty string both when the permission is refused,
// which is shown, and when no data row has the focus. Callers take either as a reason to do
// nothing.
QString CCustomerDlg::selectedFor(Permission permission) {
    if (!AccountWidgets::permitted(m_context, permission, this))
        return QString();
    const int row = AccountWidgets::focusedDataRow(m_grid);
    return row == 0 ? QString() : m_customers->nameAt(row - 1);
}

void CCustomerDlg::openPrices() {
    const QString name = selectedFor(Permission::CustomerPrices);
    // The callback is tested before the call, so the button does nothing while it is unset;
    // openStatementOfSelected() does the same with its own.
    if (!name.isEmpty() && openCustomerPrices)
        openCustomerPrices(name);
}

void CCustomerDlg::openDeposits() {
    const QString name = selectedFor(Permission::Deposits);
    if (name.isEmpty())
        return;
    CDepositDlg dialog(m_context, name, this);
    m_context.runModal(dialog);
}

void CCustomerDlg::openWriteOff() {
    const QString name = selectedFor(Permission::DebtWriteOff);
    if (name.isEmpty())
        return;
    CDebtWriteOffDlg dialog(m_context, name, this);
    m_context.runModal(dialog);
}

void CCustomerDlg::openStatementOfSelected() {
    // A statement shows the customer's money over time, as the reports do.
    const QString name = selectedFor(Permission::Statistics);
    if (name.isEmpty())
        return;
    if (openStatement)
        openStatement(name);
}

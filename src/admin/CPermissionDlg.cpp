/*
 * Shows the operators in a grid, the chosen one's details in text fields and rights in a check
 * tree, and writes additions, deletions and changes to the database. Choosing a row leads to
 * showUser(), which fills the fields from the list but reads the rights anew from the database.
 * The three commands run their work through applied() and touch the list only when it returns
 * true, which keeps a refused change out of it. Grid rows count from 1 and m_rows from 0, hence
 * the row - 1. The controls must exist before the tree and the list are filled.
 */
#include "admin/CPermissionDlg.h"

#include "admin/OperatorRepository.h"
#include "admin/UserAdmin.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A user as the list shows it: what the fields hold.
Operator operatorOf(const UserAdmin::Details& details) {
    // The flags keep their default here, so a row added or replaced through this function says
    // nothing about rights; showUser() reads those from the database.
    Operator op;
    op.login = details.login;
    op.fullName = details.fullName;
    op.telephone = details.telephone;
    return op;
}

// The group is an index into kTree itself, not a permission number: 4 points at the Customers
// entry and 12 at Statistics. A group has to stand before its members, because buildTree() looks
// up its item while going through the table once.
struct TreeEntry {
    Permission permission;
    const char* label;
    int group; // index of the group entry, -1 at the top level
};

// The order the items are added in; the item data is the permission's
// number, 1 to 18.
const TreeEntry kTree[kPermissionCount] = {
    {Permission::Admin, "管理员权限(拥有所有权限)", -1},
    {Permission::BusinessPrices, "允许修改业务定价", -1},
    {Permission::SqmPrices, "允许修改平米价", -1},
    {Permission::PrintSettings, "允许修改打印设置", -1},
    {Permission::Customers, "允许客户管理(仅查看)", -1},
    {Permission::AddCustomer, "允许新增客户", 4},
    {Permission::ChangeCustomer, "允许修改客户", 4},
    {Permission::DeleteCustomer, "允许删除客户", 4},
    {Permission::CustomerPrices, "允许对客户独立定价", 4},
    {Permission::Deposits, "允许预存款操作", 4},
    {Permission::DebtWriteOff, "允许欠款核销操作", 4},
    {Permission::SaveOrder, "允许开单操作", -1},
    {Permission::Statistics, "允许统计查询", -1},
    {Permission::ReprintOrder, "允许重打历史订单", 12},
    {Permission::ExportOrders, "允许历史订单导出excel", 12},
    {Permission::DeleteOrder, "允许删除历史订单", 12},
    {Permission::BackupRestore, "允许数据库备份与还原", -1},
    {Permission::OverCreditLimit, "允许超额赊账", -1},
};

QString rightsOfText(const QString& login) {
    return QStringLiteral("用户[%1]的权限：").arg(login);
}

// Turns the stored number back into an index for the flag arrays: item data 1 gives 0 and 18 gives
// 17.
int permissionOf(const QTreeWidgetItem* item) {
    return item->data(0, Qt::UserRole).toInt() - 1;
}

} // namespace

CPermissionDlg::CPermissionDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("权限设置"));
    buildControls();
    buildTree();
    fillUsers();
}

QLineEdit* CPermissionDlg::lineEdit(int ctrlId, const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setProperty("ctrlId", ctrlId);
    return edit;
}

void CPermissionDlg::buildControls() {
    m_users = new CGridCtrl(this);
    m_users->setObjectName(QStringLiteral("userGrid"));
    m_users->setProperty("ctrlId", 1009);
    m_users->setAccessibleName(QStringLiteral("用户列表"));
    m_users->setColumns({QStringLiteral("序号")});
    m_rows = new RowListModel<Operator>(
        {{QStringLiteral("登录名"), [](const Operator& op) { return op.login; }},
         {QStringLiteral("真实姓名"), [](const Operator& op) { return op.fullName; }},
         {QStringLiteral("联系电话"), [](const Operator& op) { return op.telephone; }}});
    m_users->setModel(m_rows);
    m_users->setListMode(true);
    m_users->setEditable(false);
    m_users->setMultiSelect(false);
    m_users->setColumnWidth(3, 150);
    // The fields follow the chosen user however the choice moved; a click on
    // the chosen row shows its stored values again.
    const auto show = [this](int row) {
        // Row 0 and below are not users, and a reported row that isn't the focused one is ignored,
        // since the commands act on the focused row.
        if (row >= 1 && row == focusedRow())
            showUser(row);
    };
    connect(m_users, &CGridCtrl::clicked, this, [show](int row, int) { show(row); });
    connect(m_users, &CGridCtrl::focusRowChanged, this, show);

    m_rightsOf = new QLabel(rightsOfText(UserAdmin::administratorLogin()), this);
    m_rightsOf->setProperty("ctrlId", 1025);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("permissionTree"));
    m_tree->setProperty("ctrlId", 1037);
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(m_rightsOf->text());
    // An item view gets its mouse events on the viewport, so a filter on the tree itself would not
    // see the clicks.
    m_tree->viewport()->installEventFilter(this);

    m_login = lineEdit(1010, QStringLiteral("loginEdit"));
    m_fullName = lineEdit(1013, QStringLiteral("fullNameEdit"));
    m_telephone = lineEdit(1014, QStringLiteral("telephoneEdit"));
    m_resetPassword = new QCheckBox(QStringLiteral("重置登录密码"), this);
    m_resetPassword->setProperty("ctrlId", 1018);
    m_password = lineEdit(1015, QStringLiteral("passwordEdit"));
    m_repeat = lineEdit(1027, QStringLiteral("repeatPasswordEdit"));
    for (QLineEdit* edit : {m_password, m_repeat}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setEnabled(false);
    }
    connect(m_resetPassword, &QCheckBox::toggled, this, &CPermissionDlg::passwordResetToggled);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登录名："), m_login);
    form->addRow(QStringLiteral("真实姓名："), m_fullName);
    form->addRow(QStringLiteral("联系电话："), m_telephone);
    form->addRow(m_resetPassword);
    form->addRow(QStringLiteral("新密码："), m_password);
    form->addRow(QStringLiteral("验证新密码："), m_repeat);

    auto* add = WidgetLook::commandButton(QStringLiteral("添加"), 1005, this);
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除"), 1006, this);
    auto* change = WidgetLook::commandButton(QStringLiteral("修改"), 1007, this);
    auto* close = WidgetLook::commandButton(QStringLiteral("关闭"), 2, this);
    connect(add, &QPushButton::clicked, this, &CPermissionDlg::addUser);
    connect(remove, &QPushButton::clicked, this, &CPermissionDlg::deleteUser);
    connect(change, &QPushButton::clicked, this, &CPermissionDlg::changeUser);
    connect(close, &QPushButton::clicked, this, &CPermissionDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {add, remove, change, close})
        buttons->addWidget(button);

    auto* rights = new QVBoxLayout;
    rights->addWidget(m_rightsOf);
    rights->addWidget(m_tree, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_users, 3);
    top->addLayout(rights, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(760, 520);
}

void CPermissionDlg::buildTree() {
    QTreeWidgetItem* items[kPermissionCount] = {};
    for (int i = 0; i < kPermissionCount; ++i) {
        const TreeEntry& entry = kTree[i];
        auto* item =
            entry.group < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(items[entry.group]);
        item->setText(0, QString::fromUtf8(entry.label));
        item->setData(0, Qt::UserRole, static_cast<int>(entry.permission) + 1);
        item->setCheckState(0, Qt::Unchecked);
        // The administrator right is shown, never granted or withdrawn here:
        // no mouse, key or space bar may change its box.
        if (entry.permission == Permission::Admin)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        items[i] = item;
    }
    m_tree->collapseAll();
}

// Searches by the stored number, groups and children alike, so the result doesn't depend on the
// order of kTree. Gives null when no item carries the number.
QTreeWidgetItem* CPermissionDlg::permissionItem(Permission permission) const {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (permissionOf(*it) == static_cast<int>(permission))
            return *it;
    }
    return nullptr;
}

bool CPermissionDlg::eventFilter(QObject* watched, QEvent* event) {
    // The administrator right is shown but never granted or withdrawn with
    // the mouse: a click only selects its item.
    const QEvent::Type type = event->type();
    if (watched == m_tree->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = m_tree->itemAt(mouse->position().toPoint());
        if (item && item == permissionItem(Permission::Admin)) {
            // Swallowing the press also stops the tree's own selection, so the current item is set
            // by hand.
            if (type == QEvent::MouseButtonPress)
                m_tree->setCurrentItem(item);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPermissionDlg::fillUsers() {
    try {
        m_rows->setRows(OperatorRepository(m_context.db).all());
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

// Gives the focused grid row, counted from 1, or -1 when the focus isn't on a user. With three
// users, row 3 is checked as index 2 and passes, while row 0 becomes index -1 and row 4 becomes
// index 3, neither of which is a user.
int CPermissionDlg::focusedRow() const {
    const int row = m_users->focusCell().row;
    return m_rows->contains(row - 1) ? row : -1;
}

void CPermissionDlg::showUser(int row) {
    const Operator& shown = m_rows->at(row - 1);
    const QString login = shown.login;
    m_login->setText(login);
    m_fullName->setText(shown.fullName);
    m_telephone->setText(shown.telephone);
    std::array<bool, kPermissionCount> flags{};
    try {
        if (const std::optional<Operator> op = OperatorRepository(m_context.db).findByLogin(login))
            flags = op->flags;
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    m_rightsOf->setText(rightsOfText(login));
    setChecks(flags);
    // The toggled signal is emitted only on a change, so the direct call also covers a box that
    // was already clear: both password fields end up empty and disabled for every user shown.
    m_resetPassword->setChecked(false);
    passwordResetToggled(false);
}

void CPermissionDlg::clearUser() {
    for (QLineEdit* edit : {m_login, m_fullName, m_telephone})
        edit->clear();
    setChecks({});
    m_resetPassword->setChecked(false);
}

// Flags are indexed by permission number, not by place in the tree: the item holding 5 takes
// flags[4]. Setting the state from code also works on the administrator item, whose missing item
// flag stops only the user.
void CPermissionDlg::setChecks(const std::array<bool, kPermissionCount>& flags) {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setCheckState(0, flags[permissionOf(*it)] ? Qt::Checked : Qt::Unchecked);
}

// The inverse of setChecks(). The administrator item is read too, so its right goes back as it was
// last shown.
std::array<bool, kPermissionCount> CPermissionDlg::checkedFlags() const {
    std::array<bool, kPermissionCount> flags{};
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        flags[permissionOf(*it)] = (*it)->checkState(0) == Qt::Checked;
    return flags;
}

// Switching off also empties the fields, so a password typed and then given up doesn't reach
// changeUser().
void CPermissionDlg::passwordResetToggled(bool on) {
    for (QLineEdit* edit : {m_password, m_repeat}) {
        if (!on)
            edit->clear();
        edit->setEnabled(on);
    }
}

UserAdmin::Details CPermissionDlg::typedDetails() const {
    return {m_login->text(), m_fullName->text(), m_telephone->text()};
}

// The callers' list updates hang on this result. A DbError and an outcome other than Done both
// give false, but the error is shown as a warning and the refusal as a notice with the text for
// that outcome.
bool CPermissionDlg::applied(const std::function<UserAdmin::Outcome()>& work) {
    UserAdmin::Outcome outcome = UserAdmin::Outcome::Done;
    try {
        outcome = work();
    } catch (const DbError& e) {
        showDatabaseError(e.text());
        return false;
    }
    if (outcome != UserAdmin::Outcome::Done)
        m_context.prompter.notice(this, UserAdmin::message(outcome));
    return outcome == UserAdmin::Outcome::Done;
}

// Only the three detail fields take part; the ticked rights and the password fields are not passed
// on.
void CPermissionDlg::addUser() {
    const UserAdmin::Details details = typedDetails();
    if (!applied([&] { return UserAdmin::addUser(m_context.db, details); }))
        return;
    m_rows->append(operatorOf(details));
    m_context.prompter.notice(this, UserAdmin::addedText());
}

void CPermissionDlg::deleteUser() {
    const int row = focusedRow();
    if (row < 0)
        return;
    const QString login = m_rows->at(row - 1).login;
    const bool administrator = login == UserAdmin::administratorLogin();
    // The administrator's login skips the question and goes straight to UserAdmin::deleteUser(),
    // whose outcome applied() reports.
    if (!administrator &&
        !m_context.prompter.ask(this, QStringLiteral("确认"), UserAdmin::deleteQuestion(login)))
        return;
    if (!applied([&] { return UserAdmin::deleteUser(m_context.db, login); }))
        return;
    // Removed first, so dataRowCount() below counts the remaining users. Deleting row 3 moves on
    // to row 2; deleting row 1 of several stays on row 1, now the next user; deleting the only
    // user gives -1.
    m_rows->remove(row - 1);
    // The fields must follow the row that takes the focus, or a later 修改
    // would write the deleted user's details onto it.
    const int next = row > 1 ? row - 1 : (m_users->dataRowCount() >= 1 ? 1 : -1);
    if (next < 0) {
        clearUser();
        return;
    }
    m_users->setFocusCell(next, 1);
    m_users->selectRows(next, next);
    m_users->setFocus();
    // Called directly rather than left to focusRowChanged, since the row number may be the same as
    // before: after deleting row 1 it can be 1 again.
    showUser(next);
}

void CPermissionDlg::changeUser() {
    const int row = focusedRow();
    if (row < 0 || m_login->text().isEmpty())
        return;
    UserAdmin::Change change;
    // The login the row holds, taken before the row is replaced; the typed one in details may
    // differ from it.
    change.selectedLogin = m_rows->at(row - 1).login;
    change.details = typedDetails();
    change.flags = checkedFlags();
    change.resetPassword = m_resetPassword->isChecked();
    change.password = m_password->text();
    change.repeat = m_repeat->text();
    if (!applied([&] { return UserAdmin::changeUser(m_context.db, change); }))
        return;
    // The row must carry the new login before showUser() runs, since that looks the user up by the
    // login in the list.
    m_rows->replace(row - 1, operatorOf(change.details));
    // Shows what was stored, the administrator's own right included.
    showUser(row);
    m_context.prompter.notice(this, UserAdmin::changedText());
}

void CPermissionDlg::showDatabaseError(const QString& text) {
    m_context.prompter.warn(this, text);
}

/*
 * Each request is checked before anything is written: a refused add, change or deletion comes back
 * as an Outcome, which message() turns into text, and the transaction opens once the checks have
 * passed. The operator rows and their audit records are written inside that one transaction. Where
 * the audit text needs old values, the stored operator is read before the rows change: deleteUser
 * takes the full name from it, and changeUser compares it with the new values through
 * detailChanges and rightsChange.
 */
#include "admin/UserAdmin.h"

#include "admin/OperatorRepository.h"
#include "store/AuditTrail.h"
#include "store/Database.h"

namespace UserAdmin {

namespace {

// The rights as the audit trail names them, in the order of Permission.
const char* const kRightNames[kPermissionCount] = {
    "管理员",   "业务定价",     "平米价",       "打印设置",     "客户管理",   "新增客户",
    "修改客户", "删除客户",     "客户独立定价", "预存款",       "欠款核销",   "开单",
    "统计查询", "重打历史订单", "导出历史订单", "删除历史订单", "备份与还原", "超额赊账",
};

// "+删除历史订单 -预存款": the rights given and taken.
QString rightsChange(const std::array<bool, kPermissionCount>& before,
                     const std::array<bool, kPermissionCount>& after) {
    // Walks both arrays by the index of the right, so a name in kRightNames must sit at the index
    // its Permission has. If only index 9 goes from true to false, the result is "-预存款"; equal
    // arrays give an empty string, which changeUser takes as nothing to record.
    QStringList changes;
    for (int i = 0; i < kPermissionCount; ++i) {
        if (before[i] != after[i])
            changes.append((after[i] ? u'+' : u'-') + QString::fromUtf8(kRightNames[i]));
    }
    return changes.join(u' ');
}

// The details that changed, "before → after" each.
QStringList detailChanges(const Operator& before, const Operator& after) {
    QStringList changes;
    const auto compare = [&](const char* label, const QString& a, const QString& b) {
        if (a != b)
            changes.append(QString::fromUtf8(label) + u' ' + AuditTrail::change(a, b));
    };
    compare("登录名", before.login, after.login);
    compare("姓名", before.fullName, after.fullName);
    compare("电话", before.telephone, after.telephone);
    return changes;
}

} // namespace

QString administratorLogin() {
    return QStringLiteral("管理员");
}

QString message(Outcome outcome) {
    // Without a default case a compiler can warn when a new Outcome has no text here.
    switch (outcome) {
    case Outcome::EmptyLogin:
        return QStringLiteral("登录名不能为空！请重新输入。");
    case Outcome::LoginExists:
        return QStringLiteral("此登录名已存在，请重新输入！");
    case Outcome::AdministratorDeleted:
        return QStringLiteral("不能删除管理员！");
    case Outcome::AdministratorRenamed:
        return QStringLiteral("不能修改管理员的登录名！");
    case Outcome::PasswordsDiffer:
        return QStringLiteral("两次输入的密码不一致，请重新输入。");
    case Outcome::Done:
        break;
    }
    return {};
}

QString addedText() {
    return QStringLiteral("添加用户成功，请及时设置该用户登录密码及操作权限！");
}

QString changedText() {
    return QStringLiteral("修改成功。");
}

QString deleteQuestion(const QString& login) {
    return QStringLiteral("确定删除当前选中用户[%1]吗？").arg(login);
}

Outcome addUser(Database& db, const Details& details) {
    if (details.login.isEmpty())
        return Outcome::EmptyLogin;
    OperatorRepository operators(db);
    if (operators.findByLogin(details.login))
        return Outcome::LoginExists;
    Operator op;
    op.login = details.login;
    op.fullName = details.fullName;
    op.telephone = details.telephone;
    db.inTransaction([&] {
        operators.add(op);
        AuditTrail::record(db, AuditTrail::Kind::AddUser, op.login, op.fullName);
    });
    return Outcome::Done;
}

Outcome deleteUser(Database& db, const QString& login) {
    if (login == administratorLogin())
        return Outcome::AdministratorDeleted;
    OperatorRepository operators(db);
    // Read before the removal, because the audit record needs the full name. A login that no
    // operator has leaves this empty: no record is written and the result is still Done.
    const std::optional<Operator> stored = operators.findByLogin(login);
    db.inTransaction([&] {
        operators.removeLogin(login);
        if (stored)
            AuditTrail::record(db, AuditTrail::Kind::DeleteUser, login, stored->fullName);
    });
    return Outcome::Done;
}

Outcome changeUser(Database& db, const Change& change) {
    const Details& details = change.details;
    if (details.login.isEmpty())
        return Outcome::EmptyLogin;
    const bool isAdministrator = change.selectedLogin == administratorLogin();
    if (isAdministrator && details.login != change.selectedLogin)
        return Outcome::AdministratorRenamed;
    // The two entries count only when a reset was asked for. Two empty entries are equal and pass
    // this check.
    if (change.resetPassword && change.password != change.repeat)
        return Outcome::PasswordsDiffer;
    OperatorRepository operators(db);
    // The lookup runs only for a rename; with the name unchanged it would find the selected user
    // himself and refuse every edit.
    if (details.login != change.selectedLogin && operators.findByLogin(details.login))
        return Outcome::LoginExists;

    Operator op;
    op.login = details.login;
    op.fullName = details.fullName;
    op.telephone = details.telephone;
    op.flags = change.flags;
    // No change through this dialog grants or withdraws the administrator
    // right, whatever the boxes say: it stays as stored.
    const std::optional<Operator> stored = operators.findByLogin(change.selectedLogin);
    // Must come after the flags are copied, or the copy would overwrite it. With no stored
    // operator the right is false.
    op.set(Permission::Admin, stored && stored->has(Permission::Admin));
    db.inTransaction([&] {
        operators.updateLogin(change.selectedLogin, op);
        // Addressed by the new name, since updateLogin has just renamed the rows: after a rename
        // from "a" to "b" no row would answer to "a".
        if (change.resetPassword)
            operators.setPasswordOfLogin(op.login, change.password);
        if (stored) {
            QStringList changes = detailChanges(*stored, op);
            const QString rights = rightsChange(stored->flags, op.flags);
            if (!rights.isEmpty())
                changes.append(rights);
            // Saving without a difference leaves no change record. The record goes under the name
            // the user had before, and a rename shows in its text as old and new login.
            if (!changes.isEmpty())
                AuditTrail::record(db, AuditTrail::Kind::PermissionChange, change.selectedLogin,
                                   changes.join(QStringLiteral("；")));
        }
        if (change.resetPassword)
            AuditTrail::record(db, AuditTrail::Kind::PasswordReset, op.login,
                               QStringLiteral("设置新密码"));
    });
    return Outcome::Done;
}

bool resetToInitialPassword(Database& db, const QString& login, const QString& initialPassword) {
    OperatorRepository operators(db);
    if (!operators.findByLogin(login))
        return false;
    db.inTransaction([&] {
        operators.setPasswordOfLogin(login, initialPassword);
        AuditTrail::record(db, AuditTrail::Kind::PasswordReset, login,
                           QStringLiteral("恢复初始密码"));
    });
    return true;
}

} // namespace UserAdmin

#include "admin/UserAdmin.h"

#include "admin/OperatorRepository.h"
#include "store/Database.h"

namespace UserAdmin {

QString administratorLogin() {
    return QStringLiteral("管理员");
}

QString message(Outcome outcome) {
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
    operators.add(op);
    return Outcome::Done;
}

Outcome deleteUser(Database& db, const QString& login) {
    if (login == administratorLogin())
        return Outcome::AdministratorDeleted;
    OperatorRepository(db).removeLogin(login);
    return Outcome::Done;
}

Outcome changeUser(Database& db, const Change& change) {
    const Details& details = change.details;
    if (details.login.isEmpty())
        return Outcome::EmptyLogin;
    const bool isAdministrator = change.selectedLogin == administratorLogin();
    if (isAdministrator && details.login != change.selectedLogin)
        return Outcome::AdministratorRenamed;
    if (change.resetPassword && change.password != change.repeat)
        return Outcome::PasswordsDiffer;
    OperatorRepository operators(db);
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
    op.set(Permission::Admin, stored && stored->has(Permission::Admin));
    db.inTransaction([&] {
        operators.updateLogin(change.selectedLogin, op);
        if (change.resetPassword)
            operators.setPasswordOfLogin(op.login, change.password);
    });
    return Outcome::Done;
}

bool resetToInitialPassword(Database& db, const QString& login, const QString& initialPassword) {
    OperatorRepository operators(db);
    if (!operators.findByLogin(login))
        return false;
    operators.setPasswordOfLogin(login, initialPassword);
    return true;
}

} // namespace UserAdmin

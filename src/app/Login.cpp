/*
 * Decides whether a login name and password are accepted and changes stored passwords, returning
 * enum values that the two message() overloads turn into dialog text. Both check() and
 * changePassword() look the name up through OperatorRepository and compare with
 * PasswordHash::verify. No exception is caught here, so a DbError reaches the caller in place of a
 * result.
 */
#include "app/Login.h"

#include "admin/OperatorRepository.h"
#include "store/Database.h"
#include "store/PasswordHash.h"

namespace Login {

Result check(Database& db, const QString& login, const QString& password) {
    // An empty name stops before the database is asked; OperatorSession also counts an empty name
    // as not logged in.
    if (login.isEmpty())
        return {Outcome::NoName, {}};
    const std::optional<Operator> found = OperatorRepository(db).findByLogin(login);
    if (!found)
        return {Outcome::UnknownName, {}};
    if (!PasswordHash::verify(found->passwordHash, password))
        return {Outcome::WrongPassword, {}};
    Result result{Outcome::Accepted, *found};
    // OperatorSession::from takes the session's name from this field, so the session carries the
    // name that was passed in here.
    result.op.login = login;
    return result;
}

QString message(Outcome outcome) {
    switch (outcome) {
    case Outcome::UnknownName:
        return QStringLiteral("读取用户列表失败！");
    case Outcome::WrongPassword:
        return QStringLiteral("密码不正确，登录失败！");
    case Outcome::Accepted:
    case Outcome::NoName:
        break;
    }
    return {};
}

bool mustChooseNewPassword(const QString& typedPassword, const QString& initialPassword) {
    // A new operator starts without a password: nobody may keep that.
    return typedPassword.isEmpty() || typedPassword == initialPassword;
}

bool administratorHasInitialPassword(Database& db, const QString& initialPassword) {
    const std::optional<Operator> admin =
        OperatorRepository(db).findByLogin(QStringLiteral("管理员"));
    // Without such a row the test stops at admin and gives false, so an empty optional is not
    // dereferenced.
    return admin && PasswordHash::verify(admin->passwordHash, initialPassword);
}

Change changePassword(Database& db, const QString& login, const QString& oldPassword,
                      const QString& newPassword, const QString& repeat,
                      const QString& initialPassword) {
    // The tests on the typed text come first and need no database: "abc" repeated as "abd" ends as
    // RepeatDiffers, whether or not the old password is right.
    if (newPassword.isEmpty() || repeat.isEmpty())
        return Change::NewPasswordEmpty;
    if (newPassword != repeat)
        return Change::RepeatDiffers;
    if (newPassword == initialPassword)
        return Change::SameAsInitial;
    OperatorRepository operators(db);
    const std::optional<Operator> found = operators.findByLogin(login);
    if (!found)
        return Change::NoOperator;
    if (!PasswordHash::verify(found->passwordHash, oldPassword))
        return Change::OldPasswordWrong;
    // Every row of the name gets the password, so that removing the last one
    // later does not bring an old password back.
    db.inTransaction([&] {
        // Read inside the transaction, so that the ids and the writes to them belong to the same
        // one.
        const QList<Operator> all = operators.all();
        for (const Operator& op : all) {
            if (op.login == login)
                operators.setPassword(op.id, newPassword);
        }
    });
    return Change::Changed;
}

QString message(Change change) {
    switch (change) {
    case Change::Changed:
        return QStringLiteral("密码修改成功！");
    case Change::NewPasswordEmpty:
        return QStringLiteral("请输入新密码！");
    case Change::RepeatDiffers:
        return QStringLiteral("新密码两次输入不一样，请重新输入。");
    case Change::OldPasswordWrong:
        return QStringLiteral("旧密码不正确，请重新输入！");
    case Change::SameAsInitial:
        return QStringLiteral("新密码不能与初始密码相同，请重新输入。");
    case Change::NoOperator:
        break;
    }
    return {};
}

} // namespace Login

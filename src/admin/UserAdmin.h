#pragma once

#include "core/Operator.h"

#include <QString>

class Database;

// The rules behind the users and permissions screen. Operators are addressed
// by login name: every row of a name is one user to the login, so a change
// or a deletion applies to all of them. Every change writes its row in the
// audit trail in the same transaction.
namespace UserAdmin {

// The account that can be neither deleted nor renamed, and whose
// administrator right never changes from this screen.
QString administratorLogin();

struct Details {
    QString login;
    QString fullName;
    QString telephone;
};

enum class Outcome {
    Done,
    EmptyLogin,           // "登录名不能为空！请重新输入。"
    LoginExists,          // "此登录名已存在，请重新输入！"
    AdministratorDeleted, // "不能删除管理员！"
    AdministratorRenamed, // "不能修改管理员的登录名！"
    PasswordsDiffer,      // "两次输入的密码不一致，请重新输入。"
};

// The refusal text of an outcome; empty for Done.
QString message(Outcome outcome);
QString addedText();
QString changedText();
QString deleteQuestion(const QString& login);

// A new user has no rights and the empty password.
Outcome addUser(Database& db, const Details& details);

// Deletion of the administrator is refused without touching the table.
Outcome deleteUser(Database& db, const QString& login);

struct Change {
    QString selectedLogin;
    Details details;
    std::array<bool, kPermissionCount> flags{};
    bool resetPassword = false;
    QString password;
    QString repeat;
};

// Writes the details and flags to every row of the selected login, and the
// hash of the new password when a reset was asked for. A rename onto a login
// name that another user has is refused.
Outcome changeUser(Database& db, const Change& change);

// Gives every row of the login the initial password, which the login then
// makes the operator replace. False when no operator has that login.
bool resetToInitialPassword(Database& db, const QString& login, const QString& initialPassword);

} // namespace UserAdmin

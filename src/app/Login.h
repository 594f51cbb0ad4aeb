#pragma once

#include "admin/Operator.h"

#include <QString>

class Database;

// The checks behind the login and change-password dialogs. Passwords are only
// ever compared through their stored hashes.
namespace Login {

enum class Outcome {
    Accepted,
    NoName,        // nothing typed: the login ends silently
    UnknownName,   // "读取用户列表失败！"
    WrongPassword, // "密码不正确，登录失败！"
};

struct Result {
    Outcome outcome = Outcome::NoName;
    Operator op; // the last row of the login name when it was found
};

// Throws DbError when the operators cannot be read.
Result check(Database& db, const QString& login, const QString& password);

// The message shown for an outcome; empty for Accepted and NoName.
QString message(Outcome outcome);

enum class Change {
    Changed,
    NewPasswordEmpty, // "请输入新密码！"
    RepeatDiffers,    // "新密码两次输入不一样，请重新输入。"
    NoOperator,       // nothing is said
    OldPasswordWrong, // "旧密码不正确，请重新输入！"
};

// Sets the new password on every row of the login name, in one transaction.
// Throws DbError when reading or writing fails.
Change changePassword(Database& db, const QString& login, const QString& oldPassword,
                      const QString& newPassword, const QString& repeat);

// The message shown for a change; "密码修改成功！" when it was made.
QString message(Change change);

} // namespace Login

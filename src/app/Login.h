#pragma once

#include "core/Operator.h"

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

// An operator who logged in with the initial password (the first operator of
// a new shop, or one reset by pavotool reset-password) or without one (a new
// operator) must choose his own before he goes on: the initial password is
// printed in the README and was shown at the login.
bool mustChooseNewPassword(const QString& typedPassword, const QString& initialPassword);

// Whether 管理员 still has the initial password, so that telling it at the
// login helps the shop in and tells nobody anything new. Throws DbError.
bool administratorHasInitialPassword(Database& db, const QString& initialPassword);

enum class Change {
    Changed,
    NewPasswordEmpty, // "请输入新密码！"
    RepeatDiffers,    // "新密码两次输入不一样，请重新输入。"
    NoOperator,       // nothing is said
    OldPasswordWrong, // "旧密码不正确，请重新输入！"
    SameAsInitial,    // "新密码不能与初始密码相同，请重新输入。"
};

// Sets the new password on every row of the login name, in one transaction.
// The initial password is refused: the next login would ask for a new one
// again. Throws DbError when reading or writing fails.
Change changePassword(Database& db, const QString& login, const QString& oldPassword,
                      const QString& newPassword, const QString& repeat,
                      const QString& initialPassword);

// The message shown for a change; "密码修改成功！" when it was made.
QString message(Change change);

} // namespace Login

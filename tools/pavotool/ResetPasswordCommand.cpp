/*
 * Resets one operator's password to the shop's initial one. The arguments must come down to a
 * single --user after the data folder option is taken out. The database is then opened with the
 * command's own operator name set on it, and UserAdmin does the reset. A login name that is not
 * found and a database error both give exit code 1, wrong arguments 2.
 */
#include "Commands.h"

#include "admin/UserAdmin.h"
#include "app/DataFolder.h"
#include "store/Database.h"
#include "store/DataStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kUsage = "usage: pavotool reset-password [--data-dir DIR] --user NAME\n";

// Reads --user NAME (or --user=NAME) and removes it from the arguments.
QString takeUser(QStringList* arguments) {
    // Only the first --user is taken. A second one stays in the list, and runResetPassword then
    // refuses the call because the list is not empty.
    for (int i = 0; i < arguments->size(); ++i) {
        const QString& argument = arguments->at(i);
        if (argument.startsWith(QLatin1String("--user="))) {
            // The 7 is the length of "--user=". The name is copied out before removeAt, because
            // `argument` refers to an element of the list.
            const QString user = argument.mid(7);
            arguments->removeAt(i);
            return user;
        }
        // A --user standing last has no name after it and is not taken; the empty result then
        // brings the usage text.
        if (argument == QLatin1String("--user") && i + 1 < arguments->size()) {
            const QString user = arguments->at(i + 1);
            arguments->remove(i, 2);
            return user;
        }
    }
    return {};
}

// The audit trail's operator for this command: the tool and the system user
// who ran it, since no operator logged in.
QString toolOperator() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? QStringLiteral("pavotool") : QStringLiteral("pavotool/") + user;
}

} // namespace

int runResetPassword(QStringList arguments, ToolIo io) {
    QString error;
    const QString option = DataFolder::takeOption(&arguments, &error);
    const QString user = takeUser(&arguments);
    if (!error.isEmpty() || user.isEmpty() || !arguments.isEmpty()) {
        io.err << kUsage;
        return 2;
    }
    DataFolderFiles files(DataFolder::resolve(option));
    files.setDatabaseUrl(io.database);
    // A mistyped folder must not end up holding a new database.
    if (files.databaseUrl().isEmpty() && !QFileInfo::exists(files.databasePath())) {
        io.err << "重置密码失败：找不到数据库 " << QDir::toNativeSeparators(files.databasePath())
               << '\n';
        return 1;
    }
    Database db;
    try {
        DataStore::open(db, files);
        // Set before the reset, so that the change is recorded under this name.
        db.setActingOperator(toolOperator());
        if (!UserAdmin::resetToInitialPassword(db, user, DataStore::initialPassword(files))) {
            io.err << "重置密码失败：没有登录名为“" << user << "”的操作员。\n";
            return 1;
        }
    } catch (const DbError& e) {
        io.err << "重置密码失败：" << e.text() << '\n';
        return 1;
    }
    io.out << "操作员“" << user << "”的密码已重置为初始密码，下次登录后必须先设置新密码。\n"
           << "注意：这个命令不需要任何密码，能写入数据文件夹的人本来就能改动其中的数据库；"
              "请只让可信的人写入数据文件夹。\n";
    return 0;
}

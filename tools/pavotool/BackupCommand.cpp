#include "Commands.h"

#include "admin/Backup.h"
#include "admin/BackupSettings.h"
#include "admin/ServerBackup.h"
#include "app/DataFolder.h"
#include "store/Database.h"
#include "store/DataStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Reads --to FOLDER (or --to=FOLDER) and removes it from the arguments.
bool takeTarget(QStringList* arguments, QString* folder) {
    for (int i = 0; i < arguments->size(); ++i) {
        const QString& argument = arguments->at(i);
        if (argument.startsWith(QLatin1String("--to="))) {
            *folder = argument.mid(5);
            arguments->removeAt(i);
            return !folder->isEmpty();
        }
        if (argument == QLatin1String("--to")) {
            if (i + 1 >= arguments->size())
                return false;
            *folder = arguments->at(i + 1);
            arguments->remove(i, 2);
            return !folder->isEmpty();
        }
    }
    return true;
}

} // namespace

int runBackup(QStringList arguments, ToolIo io) {
    QString error;
    const QString option = DataFolder::takeOption(&arguments, &error);
    QString target;
    if (!error.isEmpty() || !takeTarget(&arguments, &target) || !arguments.isEmpty()) {
        io.err << "usage: pavotool backup [--data-dir DIR] [--to FOLDER]\n";
        return 2;
    }
    DataFolderFiles files(DataFolder::resolve(option));
    files.setDatabaseUrl(io.database);
    if (target.isEmpty())
        target = BackupSettings::folder(files);
    try {
        const DatabaseLocation location = DataStore::location(files);
        // A server's dump reads the database as it is: no connection of the
        // program's, which would create the tables of an empty one.
        if (location.isServer()) {
            const QString dump =
                BackupServerDatabase(location, target, QDateTime::currentDateTime());
            io.out << QDir::toNativeSeparators(dump) << '\n';
            return 0;
        }
        // A scheduler must not create an empty database where none was.
        if (!QFileInfo::exists(location.file)) {
            io.err << "备份失败：找不到数据库 " << QDir::toNativeSeparators(location.file) << '\n';
            return 1;
        }
        Database db;
        db.openFile(location.file);
        const QString copy = BackupDatabase(db, target, QDateTime::currentDateTime());
        io.out << QDir::toNativeSeparators(copy) << '\n';
    } catch (const DbError& e) {
        io.err << "备份失败：" << e.text() << '\n';
        return 1;
    }
    return 0;
}

#include "app/DataFolder.h"

#include "store/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {

QString takeOption(QStringList* arguments, QString* error) {
    QString folder;
    for (qsizetype i = 0; i < arguments->size();) {
        const QString& arg = arguments->at(i);
        if (arg == QLatin1String("--data-dir")) {
            if (i + 1 >= arguments->size()) {
                if (error)
                    *error = QStringLiteral("--data-dir needs a folder");
                arguments->removeAt(i);
                return {};
            }
            folder = arguments->at(i + 1);
            arguments->remove(i, 2);
        } else if (arg.startsWith(QLatin1String("--data-dir="))) {
            folder = arg.mid(11);
            arguments->removeAt(i);
        } else {
            ++i;
        }
    }
    return folder;
}

QString resolve(const QString& option) {
    QString folder = option;
    if (folder.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QFileInfo info(exeDir);
        folder = info.isDir() && info.isWritable()
                     ? exeDir
                     : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    folder = QDir(folder).absolutePath();
    OwnerOnly::makeFolder(folder);
    return folder;
}

} // namespace DataFolder

/*
 * Takes options out of the argument list and settles which folder holds the program's data.
 * takeValue() does the parsing for takeOption(), and resolve() adds the creation of the folder to
 * the choice made by locate().
 */
#include "app/DataFolder.h"

#include "store/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {

QString takeOption(QStringList* arguments, QString* error) {
    return takeValue(arguments, QStringLiteral("--data-dir"), QStringLiteral("a folder"), error);
}

QString takeValue(QStringList* arguments, const QString& option, const QString& what,
                  QString* error) {
    QString value;
    const QString joined = option + u'=';
    // The index moves only past arguments that are kept, since a removal shifts the next one into
    // place. The last value wins: "--data-dir a --data-dir=b" loses both options and gives "b".
    for (qsizetype i = 0; i < arguments->size();) {
        const QString& arg = arguments->at(i);
        if (arg == option) {
            if (i + 1 >= arguments->size()) {
                if (error)
                    *error = QStringLiteral("%1 needs %2").arg(option, what);
                arguments->removeAt(i);
                return {};
            }
            value = arguments->at(i + 1);
            arguments->remove(i, 2);
        } else if (arg.startsWith(joined)) {
            value = arg.mid(joined.size());
            arguments->removeAt(i);
        } else {
            ++i;
        }
    }
    return value;
}

QString resolve(const QString& option) {
    const QString folder = locate(option);
    OwnerOnly::makeFolder(folder);
    return folder;
}

QString locate(const QString& option) {
    QString folder = option;
    if (folder.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QFileInfo info(exeDir);
        folder = info.isDir() && info.isWritable()
                     ? exeDir
                     : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // A relative folder is tied to the current directory here, so a later change of directory does
    // not move it.
    return QDir(folder).absolutePath();
}

} // namespace DataFolder

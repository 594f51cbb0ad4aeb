#pragma once

#include <QString>
#include <QStringList>

// Where the database and the settings files live: the folder named by
// --data-dir; else the executable's folder when it is writable (a portable
// install); else the per-user data location.
namespace DataFolder {

// Reads --data-dir DIR (or --data-dir=DIR) from the arguments and removes it.
// Returns the empty text when the option is absent.
QString takeOption(QStringList* arguments, QString* error);
// Reads `option` VALUE (or `option`=VALUE) from the arguments and removes it;
// `what` names the value in the error. The empty text when it is absent.
QString takeValue(QStringList* arguments, const QString& option, const QString& what,
                  QString* error);

// The folder to use, created when missing. Needs a QCoreApplication.
QString resolve(const QString& option);
// The folder resolve would use, left as it is.
QString locate(const QString& option);

} // namespace DataFolder

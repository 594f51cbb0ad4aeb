/*
 * Makes the exit backup if the settings ask for it; otherwise it returns before looking up the
 * folder. Exceptions pass to the caller.
 */
#include "app/ExitActions.h"

#include "admin/Backup.h"
#include "admin/BackupSettings.h"

namespace ExitActions {

QString runAutomaticBackup(Database& db, const DataFolderFiles& files, const QDateTime& now,
                           const BackupRunner& backUp) {
    if (!BackupSettings::backupAtExit(files))
        return {};
    const QString folder = BackupSettings::folder(files);
    return backUp ? backUp(db, folder, now) : BackupDatabase(db, folder, now);
}

} // namespace ExitActions

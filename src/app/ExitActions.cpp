#include "app/ExitActions.h"

#include "admin/Backup.h"
#include "admin/BackupSettings.h"

namespace ExitActions {

QString runAutomaticBackup(Database& db, const DataFolderFiles& files, const QDateTime& now) {
    if (!BackupSettings::backupAtExit(files))
        return {};
    return BackupDatabase(db, BackupSettings::folder(files), now);
}

} // namespace ExitActions

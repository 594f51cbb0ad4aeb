#include "app/ExitActions.h"

#include "admin/Backup.h"
#include "store/DataStore.h"
#include "store/ProfileFile.h"

namespace ExitActions {

QString runAutomaticBackup(Database& db, const DataFolderFiles& files, const QDateTime& now) {
    const ProfileFile bakIni(files.bakIni());
    const QString section = QStringLiteral("BakSeting");
    if (bakIni.readInt(section, QStringLiteral("AutoBak"), Settings::kAbsentMarker) != 1)
        return {};
    return BackupDatabase(db, bakIni.readString(section, QStringLiteral("BakPath")), now);
}

} // namespace ExitActions

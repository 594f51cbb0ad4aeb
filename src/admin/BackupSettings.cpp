/*
 * Keeps the exit backup switch and the backup folder in Bak.ini. Nothing is cached: each call
 * makes its own ProfileFile, so a saved change is seen by the next read.
 */
#include "admin/BackupSettings.h"

#include "store/DataStore.h"
#include "store/ProfileFile.h"

#include <QDir>

namespace BackupSettings {

namespace {

const QString kSection = QStringLiteral("BakSeting");
const QString kAutoBak = QStringLiteral("AutoBak");
const QString kBakPath = QStringLiteral("BakPath");

QString defaultFolder(const DataFolderFiles& files) {
    return QDir::toNativeSeparators(files.defaultBackupFolder());
}

} // namespace

Values readForPage(const DataFolderFiles& files) {
    const ProfileFile bakIni(files.bakIni());
    Values values;
    values.folder = bakIni.readString(kSection, kBakPath);
    if (values.folder.isEmpty()) {
        values.folder = defaultFolder(files);
        // The result is ignored: if the file cannot be written, the page still shows the default
        // folder.
        bakIni.writeString(kSection, kBakPath, values.folder);
    }
    // A stored 2 reads as off, and saving the page then writes 0.
    values.autoBackup = Settings::readIntInitialisingAbsent(bakIni, kSection, kAutoBak) == 1;
    return values;
}

bool save(const DataFolderFiles& files, const Values& values, QString* whyNot) {
    const ProfileFile bakIni(files.bakIni());
    // Stops at the first failed write. When the second one fails, the new AutoBak is already
    // stored.
    if (bakIni.writeInt(kSection, kAutoBak, values.autoBackup ? 1 : 0) &&
        bakIni.writeString(kSection, kBakPath, values.folder))
        return true;
    *whyNot = bakIni.writeError();
    return false;
}

bool backupAtExit(const DataFolderFiles& files) {
    return ProfileFile(files.bakIni()).readInt(kSection, kAutoBak, Settings::kAbsentMarker) == 1;
}

QString folder(const DataFolderFiles& files) {
    const QString stored = ProfileFile(files.bakIni()).readString(kSection, kBakPath);
    return stored.isEmpty() ? defaultFolder(files) : stored;
}

} // namespace BackupSettings

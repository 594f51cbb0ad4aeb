/*
 * Keeps one on/off switch in Bak.ini, reading the file through a new ProfileFile at each call.
 */
#include "photo/PhotoSelectSettings.h"

#include "store/DataStore.h"
#include "store/ProfileFile.h"

namespace PhotoSelectSettings {

namespace {
const QString kSection = QStringLiteral("Setting");
// The spelling is what existing files contain; changing it would lose the saved choice.
const QString kCopyAfterSelect = QStringLiteral("CopyFileAfterSlectPic");
} // namespace

bool copyAfterSelect(const DataFolderFiles& files) {
    return ProfileFile(files.bakIni()).readInt(kSection, kCopyAfterSelect, 0) == 1;
}

bool saveCopyAfterSelect(const DataFolderFiles& files, bool on, QString* whyNot) {
    const ProfileFile bak(files.bakIni());
    // `whyNot` is set on failure alone and must not be null.
    if (bak.writeInt(kSection, kCopyAfterSelect, on ? 1 : 0))
        return true;
    *whyNot = bak.writeError();
    return false;
}

} // namespace PhotoSelectSettings

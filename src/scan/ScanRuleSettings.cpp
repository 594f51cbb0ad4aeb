/*
 * Keeps the scan rules, two switches and a suffix text, in one section of the file that bakIni()
 * names. read() leaves the file alone, readForDialog() may write a starting suffix into it, and
 * save() stores all three values.
 */
#include "scan/ScanRuleSettings.h"

#include "store/DataStore.h"
#include "store/ProfileFile.h"

namespace ScanRuleSettingsFile {

namespace {

// Section and key names must stay spelled as they are, or values already saved would not be found.
const QString kSection = QStringLiteral("ScanSeting");
const QString kQuantityOn = QStringLiteral("blsum");
const QString kTypeOn = QStringLiteral("blpmj");
const QString kSuffixes = QStringLiteral("flag");
const QString kFirstSuffix = QStringLiteral("张");

} // namespace

ScanRuleSettings read(const DataFolderFiles& files) {
    const ProfileFile bak(files.bakIni());
    ScanRuleSettings s;
    s.quantityOn = bak.readInt(kSection, kQuantityOn, 0) != 0;
    s.typeOn = bak.readInt(kSection, kTypeOn, 0) != 0;
    s.suffixes = bak.readString(kSection, kSuffixes);
    return s;
}

ScanRuleSettings readForDialog(const DataFolderFiles& files) {
    const ProfileFile bak(files.bakIni());
    ScanRuleSettings s;
    s.suffixes = bak.readString(kSection, kSuffixes);
    // A suffix text saved as blank counts as missing here and is replaced, whereas read() hands it
    // back blank.
    if (s.suffixes.isEmpty()) {
        s.suffixes = kFirstSuffix;
        bak.writeString(kSection, kSuffixes, s.suffixes);
    }
    s.quantityOn = Settings::readIntInitialisingAbsent(bak, kSection, kQuantityOn) != 0;
    s.typeOn = Settings::readIntInitialisingAbsent(bak, kSection, kTypeOn) != 0;
    return s;
}

bool save(const DataFolderFiles& files, const ScanRuleSettings& s, QString* whyNot) {
    const ProfileFile bak(files.bakIni());
    // The first failed write stops the chain, so values written before it stay in the file.
    // `whyNot` must not be null, as a failure writes through it unchecked.
    if (bak.writeInt(kSection, kQuantityOn, s.quantityOn ? 1 : 0) &&
        bak.writeInt(kSection, kTypeOn, s.typeOn ? 1 : 0) &&
        bak.writeString(kSection, kSuffixes, s.suffixes))
        return true;
    *whyNot = bak.writeError();
    return false;
}

} // namespace ScanRuleSettingsFile

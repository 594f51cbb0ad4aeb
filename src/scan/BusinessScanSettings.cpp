/*
 * Keeps the business scan's switches in one section of Bak.ini. read() fills a whole settings
 * value, while the two save functions each write just the keys of their own dialog, so neither
 * dialog overwrites what the other one keeps. Flags are stored as 1 or 0.
 */
#include "scan/BusinessScanSettings.h"

#include "store/DataStore.h"
#include "store/ProfileFile.h"

namespace BusinessScanSettingsFile {

namespace {

// The keys must stay spelled as they are, SubFloder included: under another spelling a saved value
// would no longer be found and the default would take its place.
const QString kSection = QStringLiteral("ScanYWSetting");
const QString kAlbums = QStringLiteral("Scanxcyw");
const QString kSingles = QStringLiteral("Scandpyw");
const QString kSubfolders = QStringLiteral("SubFloder");
const QString kAlbumQuantity = QStringLiteral("Scanxcsl");
const QString kSingleQuantity = QStringLiteral("Scandpsl");
const QString kQian1 = QStringLiteral("qian1");
const QString kQian2 = QStringLiteral("qian2");

bool readFlag(const ProfileFile& bak, const QString& key, bool byDefault) {
    // Any number but 0 counts as on.
    return bak.readInt(kSection, key, byDefault ? 1 : 0) != 0;
}

bool writeFlag(const ProfileFile& bak, const QString& key, bool on) {
    return bak.writeInt(kSection, key, on ? 1 : 0);
}

// Returns false so that it can end an || chain. The text is written without a null check, so both
// save functions need a real whyNot.
bool failed(const ProfileFile& bak, QString* whyNot) {
    *whyNot = bak.writeError();
    return false;
}

} // namespace

BusinessScanSettings read(const DataFolderFiles& files) {
    const ProfileFile bak(files.bakIni());
    // A default-made value supplies the fallbacks, which keeps the defaults in the struct alone.
    const BusinessScanSettings d;
    BusinessScanSettings s;
    s.albums = readFlag(bak, kAlbums, d.albums);
    s.singles = readFlag(bak, kSingles, d.singles);
    s.subfolders = readFlag(bak, kSubfolders, d.subfolders);
    s.albumQuantity = readFlag(bak, kAlbumQuantity, d.albumQuantity);
    s.singleQuantity = readFlag(bak, kSingleQuantity, d.singleQuantity);
    s.qian1 = bak.readString(kSection, kQian1, d.qian1);
    s.qian2 = bak.readString(kSection, kQian2, d.qian2);
    return s;
}

bool saveScanSwitches(const DataFolderFiles& files, const BusinessScanSettings& s,
                      QString* whyNot) {
    const ProfileFile bak(files.bakIni());
    // The chain stops at the first write that fails; keys written before it keep their new values.
    return (writeFlag(bak, kAlbums, s.albums) && writeFlag(bak, kSingles, s.singles) &&
            writeFlag(bak, kSubfolders, s.subfolders)) ||
           failed(bak, whyNot);
}

bool saveRuleSwitches(const DataFolderFiles& files, const BusinessScanSettings& s,
                      QString* whyNot) {
    const ProfileFile bak(files.bakIni());
    return (writeFlag(bak, kAlbumQuantity, s.albumQuantity) &&
            writeFlag(bak, kSingleQuantity, s.singleQuantity) &&
            bak.writeString(kSection, kQian1, s.qian1) &&
            bak.writeString(kSection, kQian2, s.qian2)) ||
           failed(bak, whyNot);
}

} // namespace BusinessScanSettingsFile

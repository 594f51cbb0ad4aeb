#pragma once

#include <QString>

class DataFolderFiles;

// The business scan's switches, Bak.ini [ScanYWSetting]. The scan dialog keeps
// what is scanned, its rules dialog the quantity recognition and two texts.
struct BusinessScanSettings {
    bool albums = true;         // Scanxcyw: folder names
    bool singles = false;       // Scandpyw: file names
    bool subfolders = true;     // SubFloder: kept for the hidden box, changes no scan
    bool albumQuantity = true;  // Scanxcsl
    bool singleQuantity = true; // Scandpsl
    // qian1, qian2: the texts of two hidden boxes of the rules dialog, kept
    // and shown again but used by no recognition.
    QString qian1 = QStringLiteral("本");
    QString qian2 = QStringLiteral("件");
};

namespace BusinessScanSettingsFile {

// Every key, absent ones with their defaults above. Writes nothing.
BusinessScanSettings read(const DataFolderFiles& files);

// The scan dialog's keys: Scanxcyw, Scandpyw and SubFloder. False when
// Bak.ini could not be written; `whyNot` then tells why.
bool saveScanSwitches(const DataFolderFiles& files, const BusinessScanSettings& settings,
                      QString* whyNot);

// The rules dialog's keys: Scanxcsl, Scandpsl, qian1 and qian2.
bool saveRuleSwitches(const DataFolderFiles& files, const BusinessScanSettings& settings,
                      QString* whyNot);

} // namespace BusinessScanSettingsFile

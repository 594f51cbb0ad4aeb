#pragma once

#include <QString>

class DataFolderFiles;

// The area scan's recognition switches, Bak.ini [ScanSeting], set in the scan
// rules dialog and read again by every scan.
struct ScanRuleSettings {
    bool quantityOn = false; // blsum
    bool typeOn = false;     // blpmj
    QString suffixes;        // flag, the quantity suffixes as typed
};

namespace ScanRuleSettingsFile {

// What a scan reads: absent keys give off, off and no suffixes. Writes nothing.
ScanRuleSettings read(const DataFolderFiles& files);

// What the rules dialog shows when it opens: absent switches are written as
// "0" and an empty flag as "张", so the file holds every key from then on.
ScanRuleSettings readForDialog(const DataFolderFiles& files);

// False when Bak.ini could not be written; `whyNot` then tells why.
bool save(const DataFolderFiles& files, const ScanRuleSettings& settings, QString* whyNot);

} // namespace ScanRuleSettingsFile

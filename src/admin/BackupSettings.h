#pragma once

#include <QString>

class DataFolderFiles;

// The backup keys of Bak.ini [BakSeting]: AutoBak and BakPath.
namespace BackupSettings {

struct Values {
    QString folder;
    bool autoBackup = false;
};

// What the backup page shows when it opens. An empty BakPath becomes the
// data folder's "bak" and an absent AutoBak becomes "0"; both are written
// back.
Values readForPage(const DataFolderFiles& files);

// False when Bak.ini could not be written; `whyNot` then tells why.
bool save(const DataFolderFiles& files, const Values& values, QString* whyNot);

// Whether the program backs up when it ends: only when AutoBak is exactly 1.
// Writes nothing.
bool backupAtExit(const DataFolderFiles& files);

// Where backups and safety copies go: BakPath, or the data folder's "bak"
// while none is stored. Writes nothing.
QString folder(const DataFolderFiles& files);

} // namespace BackupSettings

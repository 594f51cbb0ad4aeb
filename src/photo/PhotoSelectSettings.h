#pragma once

#include <QString>

class DataFolderFiles;

// The photo selection's one key, Bak.ini [Setting] CopyFileAfterSlectPic:
// copy the chosen photos out when the selection is taken into the order.
namespace PhotoSelectSettings {

// On only when the key is 1; off when it is absent. Writes nothing.
bool copyAfterSelect(const DataFolderFiles& files);

// False when Bak.ini could not be written; `whyNot` then tells why.
bool saveCopyAfterSelect(const DataFolderFiles& files, bool on, QString* whyNot);

} // namespace PhotoSelectSettings

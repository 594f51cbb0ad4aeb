#pragma once

#include "Commands.h"

#include "store/DataStore.h"

#include <optional>

// The files of the data folder `folderOption` names, for a command that reads
// the shop's orders or prices: none, with the reason written, when there is
// no database, so that a mistyped folder is neither made nor left holding a
// new, empty one. A server database (--database, or the folder's Bak.ini) is
// taken as given.
std::optional<DataFolderFiles> existingShop(const QString& folderOption, ToolIo io);

/*
 * Works in two passes: the files from DataFolder::locate serve only to check for a database, and
 * DataFolder::resolve is called once that check has passed.
 */
#include "ShopData.h"

#include "app/DataFolder.h"
#include "store/DbError.h"

#include <QDir>
#include <QFileInfo>

std::optional<DataFolderFiles> existingShop(const QString& folderOption, ToolIo io) {
    DataFolderFiles located(DataFolder::locate(folderOption));
    located.setDatabaseUrl(io.database);
    try {
        const DatabaseLocation location = DataStore::location(located);
        if (!location.isServer() && !QFileInfo::exists(location.file)) {
            io.err << "找不到数据库 " << QDir::toNativeSeparators(location.file) << '\n';
            return std::nullopt;
        }
    } catch (const DbError& e) {
        io.err << DataStore::connectionFailedText() << '\n' << e.text() << '\n';
        return std::nullopt;
    }
    DataFolderFiles files(DataFolder::resolve(folderOption));
    // This is a new object, so the --database URL has to be set on it again.
    files.setDatabaseUrl(io.database);
    return files;
}

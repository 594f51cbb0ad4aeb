#pragma once

#include "store/DataStore.h"
#include "store/Database.h"

#include <QTemporaryDir>

class QWidget;

// A fresh, empty data folder that disappears with the test.
class TempDataFolder {
public:
    TempDataFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    DataFolderFiles files() const { return DataFolderFiles(m_dir.path()); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes raw bytes to a file of the folder.
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// A data folder with a new, upgraded database open on it.
struct FreshDatabase {
    TempDataFolder folder;
    Database db;
    QStringList upgradeMessages;
    FreshDatabase();
};

// A data folder whose database is damaged inside the customers' table pages,
// as a bad disk sector leaves it: the engine still opens it and reads its
// schema, and the damage shows only where those pages are read.
struct DamagedShop {
    TempDataFolder folder;
    DamagedShop();
};

// The child widget whose "ctrlId" property is `id`, or nullptr.
QWidget* findByCtrlId(QWidget* root, int id);
template <typename T> T* findCtrl(QWidget* root, int id) {
    return qobject_cast<T*>(findByCtrlId(root, id));
}

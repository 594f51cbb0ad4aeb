#pragma once

#include "store/Database.h"
#include "store/DataStore.h"

#include <QTemporaryDir>

class QWidget;

// The engine the tests run on: SQLite files, unless PAVO_TEST_ENGINE is
// "postgresql"; then every data folder's database is a new database on the
// test server that PAVO_TEST_PG names (scripts/test.sh starts one).
namespace TestEngine {
bool onServer();
} // namespace TestEngine

// A fresh, empty data folder that disappears with the test. On the server
// engine its database is a new, empty database on the server.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    DataFolderFiles files() const;
    // The database URL for `--database`, empty on SQLite.
    const QString& databaseUrl() const { return m_databaseUrl; }
    // "--data-dir FOLDER", and "--database URL" on the server: what a
    // command of pavotool needs to work on this folder's shop.
    QStringList toolArguments() const;
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes raw bytes to a file of the folder.
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_databaseUrl;
    QString m_serverName;
};

// A new, empty database of its own on the test server that PAVO_TEST_PG
// names, whatever engine the test runs on; dropped with it.
class TestServerDatabase {
public:
    TestServerDatabase();
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    const DatabaseLocation& location() const { return m_location; }
    QString url() const { return m_location.url(); }

private:
    DatabaseLocation m_location;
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

// Makes the engine refuse a row change, as a full disk or a lock would:
// `when` is "insert", "update" or "delete" on `table`, `condition` a test on
// the row (new.ywmc='坏'), empty for every row; `message` the engine's
// text. For tests of rollbacks.
void installFailingTrigger(Database& db, const QString& name, const QString& when,
                           const QString& table, const QString& condition, const QString& message);
void dropFailingTrigger(Database& db, const QString& name, const QString& table);

#pragma once

#include "store/DatabaseLocation.h"

#include <QString>
#include <QStringList>

class Database;

// The files of one data folder: the database and the settings files.
class DataFolderFiles {
public:
    explicit DataFolderFiles(QString folder);

    const QString& folder() const { return m_folder; }
    QString databasePath() const;
    QString printIni() const;
    QString bakIni() const;
    QString scanRuleFile() const;
    QString businessRuleFile() const;
    QString sizeFile() const;
    QString defaultBackupFolder() const;
    QString file(const QString& name) const;

    // The database named on the command line (--database URL), which
    // overrides the setting in Bak.ini; empty when none was.
    void setDatabaseUrl(const QString& url) { m_databaseUrl = url; }
    const QString& databaseUrl() const { return m_databaseUrl; }

private:
    QString m_folder;
    QString m_databaseUrl;
};

namespace DataStore {

// The message shown when the database cannot be opened.
QString connectionFailedText();

// The default operator's initial password: Bak.ini [Login] InitialPassword,
// "835" when absent. Never written back.
QString initialPassword(const DataFolderFiles& files);

// Which database the data folder's counter works on: --database URL when
// given, else Bak.ini [Database] (Engine=sqlite, the default, or
// Engine=postgresql with Host, Port, Name, User or Service). Throws DbError
// for a setting or URL it cannot read.
DatabaseLocation location(const DataFolderFiles& files);

// Opens the data folder's database (creating a new one with the base tables
// when there is none yet) and runs the upgrade. Throws DbError when the file
// cannot be opened as a database or the server cannot be reached; returns
// the upgrade's error texts. On a server the creation and the upgrade are
// one transaction, which one counter at a time runs.
QStringList open(Database& db, const DataFolderFiles& files);
// What open does once connected, for a database opened by other means: the
// base tables when it holds none, then the upgrade, with `initialPassword`
// for a first operator. On a server it joins the transaction running, if any.
QStringList prepare(Database& db, const QString& initialPassword);

// Whether the database holds any table at all (on a server: in its current
// schema).
bool holdsTables(Database& db);

// Whether the database holds any customer, price row, order or deposit movement.
bool holdsShopData(Database& db);

} // namespace DataStore

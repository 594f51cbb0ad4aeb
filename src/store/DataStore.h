#pragma once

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

private:
    QString m_folder;
};

namespace DataStore {

// The message shown when the database cannot be opened.
QString connectionFailedText();

// The default operator's initial password: Bak.ini [Login] InitialPassword,
// "835" when absent. Never written back.
QString initialPassword(const DataFolderFiles& files);

// Opens the data folder's database (creating a new one with the base tables
// when there is none yet) and runs the upgrade. Throws DbError when the file
// cannot be opened as a database; returns the upgrade's error texts.
QStringList open(Database& db, const DataFolderFiles& files);

// Whether the database holds any customer, price row, order or deposit movement.
bool holdsShopData(Database& db);

} // namespace DataStore

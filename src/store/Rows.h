#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class Database;
class QSqlQuery;
struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

// The rows of one query, as Database::rows hands them out. On SQLite they are
// read straight from the engine on the program's own connection: the driver
// turns every value into a variant first, which costs several times the query
// itself when a screen lists thousands of rows. There the connection's own
// lock is held while the rows are read (it is re-entrant), so the values are
// read without taking it again for every column. Any other engine is read
// through its QtSql driver, with the same texts and types. Throws DbError
// when the statement fails.
class Rows {
public:
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool next();

    // A NULL reads as an empty text and 0.
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step.
    QByteArrayView utf8(int column) const;
    qint64 integer(int column) const;
    // Adds the row's first `columns` columns, as text, to the end of the table.
    void appendTo(class TextTable& table, int columns) const;
    // Typed as stored: an invalid variant for NULL, qlonglong, double or
    // QString; a date-time column in its stored form "YYYY-MM-DD HH:MM:SS"
    // on every engine.
    QVariant value(int column) const;

private:
    friend class Database;
    // On the engine's own handle of the connection.
    Rows(Database& db, sqlite3* connection, const QString& sql, const QVariantList& values);
    // From a query the driver has run.
    Rows(Database& db, QSqlQuery&& query);

    [[noreturn]] void fail() const;

    struct Lock {
        explicit Lock(sqlite3_mutex* mutex);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        sqlite3_mutex* mutex;
    };
    struct DriverRows;

    Lock m_lock;
    Database& m_db;
    QByteArray m_sql;
    sqlite3_stmt* m_statement = nullptr;
    std::unique_ptr<DriverRows> m_driver; // set only when read through the driver
};

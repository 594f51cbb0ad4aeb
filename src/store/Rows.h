#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;
struct sqlite3_mutex;
struct sqlite3_stmt;

// Reads the rows of one query straight from SQLite on the program's own
// connection. The driver turns every value into a variant first, which costs
// several times the query itself when a screen lists thousands of rows; the
// screens that do read through this instead. Values are bound as they would be
// through Database::exec. Throws DbError when the statement fails. While the
// rows are read the connection's own lock is held (it is re-entrant), so the
// values are read without taking it again for every column.
class Rows {
public:
    Rows(Database& db, const QString& sql, const QVariantList& values = {});
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool next();

    // A NULL reads as an empty text and 0.
    QString text(int column) const;
    // The engine's own UTF-8 bytes of a column, valid until the next step.
    QByteArrayView utf8(int column) const;
    qint64 integer(int column) const;
    // Adds the row's first `columns` columns, as text, to the end of the table.
    void appendTo(class TextTable& table, int columns) const;
    // Typed as stored: an invalid variant for NULL, qlonglong, double or QString.
    QVariant value(int column) const;

private:
    [[noreturn]] void fail() const;

    struct Lock {
        explicit Lock(sqlite3_mutex* mutex);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        sqlite3_mutex* mutex;
    };
    Lock m_lock;
    Database& m_db;
    QByteArray m_sql;
    sqlite3_stmt* m_statement = nullptr;
};

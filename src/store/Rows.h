#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;
struct sqlite3_stmt;

// Reads the rows of one query straight from SQLite on the program's own
// connection. The driver turns every value into a variant first, which costs
// several times the query itself when a screen lists thousands of rows; the
// screens that do read through this instead. Values are bound as they would be
// through Database::exec. Throws DbError when the statement fails.
class Rows {
public:
    Rows(Database& db, const QString& sql, const QVariantList& values = {});
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool next();

    // A NULL reads as an empty text and 0.
    QString text(int column) const;
    qint64 integer(int column) const;
    // Typed as stored: an invalid variant for NULL, qlonglong, double or QString.
    QVariant value(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3_stmt* m_statement = nullptr;
};

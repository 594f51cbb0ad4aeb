#pragma once

#include <sqlite3.h>

#include <QString>
#include <QVariantList>

// The floor of a benchmark item: the bare SQL that returns the same rows,
// run through SQLite's own interface on the same file, every column of every
// row read as text.
class FloorDb {
public:
    explicit FloorDb(const QString& path);
    ~FloorDb();
    FloorDb(const FloorDb&) = delete;
    FloorDb& operator=(const FloorDb&) = delete;

    // Runs one statement with text values bound; returns the rows read.
    long long run(const char* sql, const QVariantList& values = {});
    // The first column of the first row, empty when there is none.
    QString text(const char* sql);
    // The order history export in plain C: the lines of the orders stored
    // between `from` and `to` in one join, written with libxlsxwriter in
    // constant-memory mode as the program writes them (figures as numbers,
    // times as date-times, the rest as text). Returns the rows written.
    long long exportHistory(const QString& from, const QString& to, const QString& path);

private:
    sqlite3* m_db = nullptr;
};

#pragma once

#include "store/DatabaseLocation.h"

#include <QString>
#include <QVariantList>

#include <memory>

// The floor of a benchmark item: the bare SQL that returns the same rows,
// run through the engine's own client library on the same database (SQLite's
// C interface on the file, libpq on the server), every column of every row
// read as text.
class FloorDb {
public:
    static std::unique_ptr<FloorDb> open(const DatabaseLocation& location);
    virtual ~FloorDb() = default;

    // Runs one statement with text values bound ('?' marks them on either
    // engine); returns the rows read.
    virtual long long run(const char* sql, const QVariantList& values = {}) = 0;
    // The first column of the first row, empty when there is none.
    virtual QString text(const char* sql) = 0;
    // The order history export in plain C: the lines of the orders stored
    // between `from` and `to` in one join, written with libxlsxwriter in
    // constant-memory mode as the program writes them (figures as numbers,
    // times as date-times, the rest as text). Returns the rows written.
    long long exportHistory(const QString& from, const QString& to, const QString& path);

protected:
    // Calls `row` with the cells of each row of the statement, in order.
    virtual void eachRow(const char* sql, const QVariantList& values,
                         void (*row)(void* context, const char* const* cells), void* context) = 0;
};

/*
 * Runs plain SQL through SQLite's C interface or libpq behind one class, and writes an order
 * export from it. FloorDb::open() picks the engine, and each object holds one connection until it
 * is destroyed. Values go in as text and cells come out as text on both engines, with a null cell
 * handed to row callbacks as a null pointer. exportHistory() is shared: it sets up the workbook,
 * then eachRow() drives writeExportRow() with an ExportSheet as its context. A failed connection
 * or a rejected statement is thrown as std::runtime_error.
 */
#include "Floor.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Steps through a statement row by row, so a result is not held in memory as a whole. Every
// statement is finalized in the method that prepared it, which sqlite3_close() needs to close the
// connection.
class SqliteFloor : public FloorDb {
public:
    explicit SqliteFloor(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~SqliteFloor() override { sqlite3_close(m_db); }

    long long run(const char* sql, const QVariantList& values) override {
        sqlite3_stmt* statement = prepare(sql, values);
        long long rows = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            // The text is dropped, but asking for it makes SQLite fetch and convert the cell,
            // which is part of the cost being measured.
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                sqlite3_column_text(statement, c);
        }
        // Finalized before the check, so that the throw below does not leave the statement open. A
        // statement without rows, such as an insert, goes straight to SQLITE_DONE and returns 0.
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return rows;
    }

    QString text(const char* sql) override {
        sqlite3_stmt* statement = prepare(sql, {});
        QString value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // A null cell gives a null pointer, as max() does over an empty table, and value then
            // stays empty. The bytes belong to the statement and are copied before it is
            // finalized.
            if (const auto* text = sqlite3_column_text(statement, 0))
                value = QString::fromUtf8(reinterpret_cast<const char*>(text));
        }
        sqlite3_finalize(statement);
        return value;
    }

protected:
    void eachRow(const char* sql, const QVariantList& values,
                 void (*row)(void* context, const char* const* cells), void* context) override {
        sqlite3_stmt* statement = prepare(sql, values);
        std::vector<const char*> cells(size_t(sqlite3_column_count(statement)));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // These pointers hold only until the next sqlite3_step(), so the callback has to use
            // or copy the cells before it returns.
            for (size_t c = 0; c < cells.size(); ++c)
                cells[c] = reinterpret_cast<const char*>(sqlite3_column_text(statement, int(c)));
            row(context, cells.data());
        }
        sqlite3_finalize(statement);
    }

private:
    // The caller owns the statement returned and must finalize it.
    sqlite3_stmt* prepare(const char* sql, const QVariantList& values) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (int i = 0; i < values.size(); ++i) {
            // SQLite numbers its parameters from 1. SQLITE_TRANSIENT makes it copy the bytes,
            // because this array is gone at the end of the turn while the statement is stepped
            // later.
            const QByteArray text = values.at(i).toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()),
                              SQLITE_TRANSIENT);
        }
        return statement;
    }

    sqlite3* m_db = nullptr;
};

// libpq numbers its values $1, $2, ...: the floors' SQL holds no '?' of its
// own, so each one is the next value.
QByteArray numberedValues(const char* sql) {
    // For example "kh=? and bh=?" becomes "kh=$1 and bh=$2".
    QByteArray out;
    int n = 0;
    for (const char* c = sql; *c; ++c) {
        if (*c == '?')
            out += '$' + QByteArray::number(++n);
        else
            out += *c;
    }
    return out;
}

// libpq hands over the complete result before the first row is read, so memory grows with the
// result here. Each PGresult is cleared by the method that asked for it.
class ServerFloor : public FloorDb {
public:
    explicit ServerFloor(const DatabaseLocation& location) {
        QByteArray options;
        // An empty value is left out, so that libpq falls back on its own defaults or the service
        // entry. The quotes keep a value with spaces whole: host='db' port='5432'.
        const auto add = [&](const char* key, const QString& value) {
            if (!value.isEmpty())
                options += QByteArray(key) + "='" + value.toUtf8() + "' ";
        };
        add("host", location.host);
        add("port", location.port > 0 ? QString::number(location.port) : QString());
        add("dbname", location.name);
        add("user", location.user);
        add("service", location.service);
        m_db = PQconnectdb(options.constData());
        if (PQstatus(m_db) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_db));
    }
    ~ServerFloor() override { PQfinish(m_db); }

    long long run(const char* sql, const QVariantList& values) override {
        PGresult* result = execute(sql, values);
        const long long rows = PQntuples(result);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < PQnfields(result); ++c)
                PQgetvalue(result, r, c);
        }
        PQclear(result);
        return rows;
    }

    QString text(const char* sql) override {
        PGresult* result = execute(sql, {});
        QString value;
        // PQgetvalue() returns an empty string for a null cell, so null has to be asked for
        // separately.
        if (PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
            value = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
        return value;
    }

protected:
    void eachRow(const char* sql, const QVariantList& values,
                 void (*row)(void* context, const char* const* cells), void* context) override {
        PGresult* result = execute(sql, values);
        std::vector<const char*> cells(size_t(PQnfields(result)));
        for (int r = 0; r < PQntuples(result); ++r) {
            // Null cells become null pointers, as they do with SQLite, so one callback works for
            // both engines.
            for (size_t c = 0; c < cells.size(); ++c)
                cells[c] = PQgetisnull(result, r, int(c)) ? nullptr : PQgetvalue(result, r, int(c));
            row(context, cells.data());
        }
        PQclear(result);
    }

private:
    // Returns a result that the caller must clear. The byte arrays in texts own what pointers
    // refers to and have to live until PQexecParams() returns. No types are given, so the server
    // infers them from the statement; the last 0 asks for text results.
    PGresult* execute(const char* sql, const QVariantList& values) {
        std::vector<QByteArray> texts;
        std::vector<const char*> pointers;
        for (const QVariant& value : values)
            texts.push_back(value.toString().toUtf8());
        for (const QByteArray& text : texts)
            pointers.push_back(text.constData());
        PGresult* result = PQexecParams(m_db, numberedValues(sql).constData(), int(pointers.size()),
                                        nullptr, pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // The message is copied first, because PQclear() frees it.
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(message);
        }
        return result;
    }

    PGconn* m_db = nullptr;
};

// "12.30" is a figure of two decimals; anything else stays text.
bool figureOf(const char* text, double* value) {
    // The text counts as a figure if strtod() reads it to its end: "12.30" and "7" pass, "12m"
    // stops at the m and does not.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return *end == 0;
}

// Carried through eachRow() as its context. Here row is the last sheet row written, and 0 is the
// captions.
struct ExportSheet {
    lxw_worksheet* sheet;
    lxw_format* text;
    lxw_format* time;
    lxw_format* figure;
    lxw_row_t row = 0;
};

void writeExportRow(void* context, const char* const* cells) {
    auto& out = *static_cast<ExportSheet*>(context);
    // Counted up before writing, so the first order line lands in row 1 below the captions. The
    // same number fills the first column and ends up as the count of rows.
    ++out.row;
    worksheet_write_number(out.sheet, out.row, 0, double(out.row), out.figure);
    // Cell c of the query goes to sheet column c + 1, since column 0 holds the running number.
    for (int c = 0; c < 16; ++c) {
        const char* cell = cells[c];
        const lxw_col_t column = lxw_col_t(c + 1);
        double value = 0;
        if (!cell || !*cell) {
            worksheet_write_blank(out.sheet, out.row, column, out.text);
        } else if (c == 2 && std::strlen(cell) == 19) {
            // Cell 2 is sj. Only a text of 19 characters, such as "2030-01-01 09:00:00", is taken
            // apart as a date-time; another length is written as text.
            lxw_datetime t{};
            std::sscanf(cell, "%d-%d-%d %d:%d:%lf", &t.year, &t.month, &t.day, &t.hour, &t.min,
                        &t.sec);
            worksheet_write_datetime(out.sheet, out.row, column, &t, out.time);
        } else if (c >= 7 && c <= 14 && figureOf(cell, &value)) {
            worksheet_write_number(out.sheet, out.row, column, value, out.figure);
        } else {
            worksheet_write_string(out.sheet, out.row, column, cell, out.text);
        }
    }
}

} // namespace

std::unique_ptr<FloorDb> FloorDb::open(const DatabaseLocation& location) {
    if (location.isServer())
        return std::make_unique<ServerFloor>(location);
    return std::make_unique<SqliteFloor>(location.file);
}

long long FloorDb::exportHistory(const QString& from, const QString& to, const QString& path) {
    // writeExportRow() picks formats by position, so the order of these 16 columns, its indexes
    // and the captions must change together.
    const char* sql = "select l.dh,l.khmc,l.sj,d.ywlx,d.ywlb,d.ywmc,d.dw,d.cd,d.hd,d.dj,d.sl,d.mj,"
                      "d.shuchufei,d.xiangcefei,d.xj,d.bz from lsdj l join djmx d on d.dh=l.dh "
                      "where l.sj between ? and ? order by l.编号,d.rowid";
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory, so rows must be written
    // from top to bottom: captions first, then the lines in query order.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    ExportSheet out{workbook_add_worksheet(workbook, nullptr), workbook_add_format(workbook),
                    workbook_add_format(workbook), workbook_add_format(workbook)};
    format_set_align(out.text, LXW_ALIGN_LEFT);
    format_set_align(out.text, LXW_ALIGN_VERTICAL_TOP);
    format_set_align(out.time, LXW_ALIGN_LEFT);
    format_set_align(out.time, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(out.time, "yyyy/mm/dd hh:mm:ss");
    format_set_align(out.figure, LXW_ALIGN_LEFT);
    format_set_align(out.figure, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(out.figure, "0.00");
    static const char* const captions[] = {
        "序号", "单号", "客户名称", "时间", "加工类型", "业务类别", "业务名称", "单位", "长度",
        "宽度", "单价", "数量",     "面积", "输出费",   "制作费",   "小计",     "备注"};
    for (lxw_col_t c = 0; c < 17; ++c)
        worksheet_write_string(out.sheet, 0, c, captions[c], out.text);
    // Columns 8 to 15 of the sheet hold figures.
    eachRow(sql, {from, to}, writeExportRow, &out);
    // Closing is what writes the file, and it also frees the workbook with its sheet and formats.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("the floor workbook could not be written");
    return out.row;
}

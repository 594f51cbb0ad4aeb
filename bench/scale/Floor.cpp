#include "Floor.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

FloorDb::FloorDb(const QString& path) {
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
}

FloorDb::~FloorDb() {
    sqlite3_close(m_db);
}

long long FloorDb::run(const char* sql, const QVariantList& values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray text = values.at(i).toString().toUtf8();
        sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    long long rows = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            sqlite3_column_text(statement, c);
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return rows;
}

QString FloorDb::text(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    QString value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        if (const auto* text = sqlite3_column_text(statement, 0))
            value = QString::fromUtf8(reinterpret_cast<const char*>(text));
    }
    sqlite3_finalize(statement);
    return value;
}

namespace {

// "12.30" is a figure of two decimals; anything else stays text.
bool figureOf(const char* text, double* value) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return *end == 0;
}

} // namespace

long long FloorDb::exportHistory(const QString& from, const QString& to, const QString& path) {
    const char* sql = "select l.dh,l.khmc,l.sj,d.ywlx,d.ywlb,d.ywmc,d.dw,d.cd,d.hd,d.dj,d.sl,d.mj,"
                      "d.shuchufei,d.xiangcefei,d.xj,d.bz from lsdj l join djmx d on d.dh=l.dh "
                      "where l.sj between ? and ? order by l.编号,d.rowid";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    const QByteArray a = from.toUtf8(), b = to.toUtf8();
    sqlite3_bind_text(statement, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* text = workbook_add_format(workbook);
    format_set_align(text, LXW_ALIGN_LEFT);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* time = workbook_add_format(workbook);
    format_set_align(time, LXW_ALIGN_LEFT);
    format_set_align(time, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(time, "yyyy/mm/dd hh:mm:ss");
    lxw_format* figure = workbook_add_format(workbook);
    format_set_align(figure, LXW_ALIGN_LEFT);
    format_set_align(figure, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(figure, "0.00");
    static const char* const captions[] = {
        "序号", "单号", "客户名称", "时间", "加工类型", "业务类别", "业务名称", "单位", "长度",
        "宽度", "单价", "数量",     "面积", "输出费",   "制作费",   "小计",     "备注"};
    for (lxw_col_t c = 0; c < 17; ++c)
        worksheet_write_string(sheet, 0, c, captions[c], text);
    // Columns 8 to 15 of the sheet hold figures.
    lxw_row_t row = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++row;
        worksheet_write_number(sheet, row, 0, double(row), figure);
        for (int c = 0; c < 16; ++c) {
            const auto* cell = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            const lxw_col_t column = lxw_col_t(c + 1);
            double value = 0;
            if (!cell || !*cell) {
                worksheet_write_blank(sheet, row, column, text);
            } else if (c == 2 && std::strlen(cell) == 19) {
                lxw_datetime t{};
                std::sscanf(cell, "%d-%d-%d %d:%d:%lf", &t.year, &t.month, &t.day, &t.hour, &t.min,
                            &t.sec);
                worksheet_write_datetime(sheet, row, column, &t, time);
            } else if (c >= 7 && c <= 14 && figureOf(cell, &value)) {
                worksheet_write_number(sheet, row, column, value, figure);
            } else {
                worksheet_write_string(sheet, row, column, cell, text);
            }
        }
    }
    sqlite3_finalize(statement);
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("the floor workbook could not be written");
    return row;
}

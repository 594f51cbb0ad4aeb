#pragma once

#include "reports/DateRange.h"
#include "store/Rows.h"

#include <QString>

#include <optional>

class Database;

struct HistoryFilter {
    std::optional<DateRange> range;
    QString number;       // exact
    QString customerPart; // anywhere in the name
    QString telephone;    // exact
};

// The SQL of the order history: the stored orders matching a filter, in
// entry order, as rows of the columns below.
class OrderHistoryQuery {
public:
    enum Column { Number, Customer, Telephone, Time, Total, Discount, Cash, Remark, Entry };
    enum LineColumn { LineOrder }; // then the line's cells, Material to Remark

    explicit OrderHistoryQuery(Database& db) : m_db(db) {}

    // The orders entered after the one numbered `after` (编号; 0 for all),
    // `limit` of them at most (0 for no limit).
    Rows run(const HistoryFilter& filter, qint64 after = 0, qint64 limit = 0);
    // The lines of every order matching the filter in one query: the order
    // number, then the cells as OrderRepository::lines() reads them; orders
    // in entry order, each one's lines in the order they were written.
    Rows lines(const HistoryFilter& filter);

private:
    Database& m_db;
};

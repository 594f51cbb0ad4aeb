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
    enum Column { Number, Customer, Telephone, Time, Total, Discount, Cash, Remark };

    explicit OrderHistoryQuery(Database& db) : m_db(db) {}

    Rows run(const HistoryFilter& filter);

private:
    Database& m_db;
};

#pragma once

#include "customers/DebtQueries.h"
#include "reports/DateRange.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The SQL of the statistics screens. Each question is one aggregate query;
// the screens put the answers together.
class StatisticsQueries {
public:
    explicit StatisticsQueries(Database& db) : m_db(db) {}

    struct Contact {
        QString name; // kh
        QString telephone;
        QString person;
    };
    // Every customer in table order.
    QList<Contact> customers();
    // The stored balance of each customer's newest deposit movement.
    QHash<QString, QString> newestBalances();
    // The debt of every customer that owes, over the orders of the range.
    QHash<QString, double> debts(const std::optional<DateRange>& range);
    // The debt of one customer (of all when empty) over the orders of the
    // range, by the age of the orders on `asOf`.
    DebtByAge debtByAge(const QDate& asOf, const QString& customer,
                        const std::optional<DateRange>& range);

    // Sums of quantity (or area) and subtotal of the lines of the range's
    // orders, per group.
    struct Sum {
        QString first;  // ywlb of an item group, ywlx of an area group
        QString second; // ywmc of an item group, empty for an area group
        double measure; // the quantity of an item group, the area of an area group
        double amount;
    };
    // Grouped by category and name, lines with both only.
    QList<Sum> itemSums(const std::optional<DateRange>& range);
    // Grouped by processing type, lines with one only.
    QList<Sum> areaSums(const std::optional<DateRange>& range);

    // The subtotals of the range's lines summed by the month of their
    // order's time, the lines itemSums counts apart from those areaSums
    // counts (a line with both is in both). Lines of an order without a time
    // have no month; lines of no order are left out.
    struct MonthSum {
        QString month; // "YYYY-MM", empty without a time
        double items;
        double areas;
    };
    QList<MonthSum> monthSums(const std::optional<DateRange>& range);

private:
    QList<Sum> sums(const QString& select, const std::optional<DateRange>& range);
    Database& m_db;
};

#pragma once

#include "customers/DebtQueries.h"
#include "reports/DateRange.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// One customer's deposit balance and debt.
struct CustomerStanding {
    QString name;
    QString telephone;
    QString person;
    QString balance; // ye of the newest movement as stored; empty without any
    QString debt;    // "%.2lf" of the debt (negative); empty without debt
};

// Every customer in table order, with balances and debts computed by a few
// aggregate queries. The range limits the orders counted for the debt.
QList<CustomerStanding> CustomerStandings(Database& db, const std::optional<DateRange>& range);

// Debts of every customer over the range, recomputed for the rows shown.
void RecomputeDebts(Database& db, QList<CustomerStanding>& standings,
                    const std::optional<DateRange>& range);

// The debt the table counts (that of the listed customers, over the orders
// of the range) by the age of its orders on `asOf`. Orders of a name that is
// no listed customer's are left out, as the table leaves them out.
DebtByAge ListedDebtByAge(Database& db, const QList<CustomerStanding>& standings, const QDate& asOf,
                          const std::optional<DateRange>& range);

struct StandingTotals {
    QString balance; // "%.2f"
    QString debt;    // "%.2f"
};
StandingTotals TotalsOf(const QList<CustomerStanding>& standings);

// One row of the sales statistics: an item group (category and name) or an
// area group (processing type).
struct SalesRow {
    QString material;
    QString category;
    QString name;
    QString quantity;
    QString area;
    QString amount;
};

enum class SalesScope { All, Items, Areas };

QList<SalesRow> SalesStatistics(Database& db, SalesScope scope,
                                const std::optional<DateRange>& range);

struct SalesTotals {
    QString quantity; // "%d"
    QString area;     // "%.4f"
    QString amount;   // "%.2f"
};
SalesTotals TotalsOf(const QList<SalesRow>& rows);

// The sales amount of one group of the table's rows: an item category (the
// rows of its names together) or a processing type.
struct CategoryAmount {
    QString name;
    bool area = false; // a processing type
    double amount = 0.0;
};
// One entry per item category and per processing type, in the order of the
// rows; together they are the rows' amount.
QList<CategoryAmount> AmountsByCategory(const QList<SalesRow>& rows);

// The sales amount of one month, the lines of the scope counted as the table
// counts them.
struct MonthAmount {
    QDate month; // its first day
    double amount = 0.0;
};
// Every month of the range (without a range: from the first month sold in to
// the last), months without sales at 0. Lines of an order without a usable
// time belong to no month.
QList<MonthAmount> SalesByMonth(Database& db, SalesScope scope,
                                const std::optional<DateRange>& range);
// The part of the rows' amount that no month holds: lines of orders without
// a usable time, or of no order.
double UndatedAmount(const QList<SalesRow>& rows, const QList<MonthAmount>& months);

// A sum as plain decimal text without needless trailing zeros (12.5, 3, 0.0968).
QString plainNumber(double value);

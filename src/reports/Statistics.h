#pragma once

#include "reports/DateRange.h"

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

// A sum as plain decimal text without needless trailing zeros (12.5, 3, 0.0968).
QString plainNumber(double value);

#include "reports/Statistics.h"

#include "customers/Accounts.h"
#include "reports/StatisticsQueries.h"
#include "store/TextNumber.h"

#include <QHash>

#include <cmath>

using TextNumber::leadingDouble;

namespace {

QString debtText(const QHash<QString, double>& debts, const QString& name) {
    const auto it = debts.constFind(name);
    return it != debts.constEnd() && Accounts::owes(*it) ? TextNumber::money(*it) : QString();
}

} // namespace

QString plainNumber(double value) {
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QList<CustomerStanding> CustomerStandings(Database& db, const std::optional<DateRange>& range) {
    StatisticsQueries queries(db);
    const QHash<QString, double> debts = queries.debts(range);
    const QHash<QString, QString> balances = queries.newestBalances();
    QList<CustomerStanding> list;
    for (const StatisticsQueries::Contact& c : queries.customers()) {
        CustomerStanding s;
        s.name = c.name;
        s.telephone = c.telephone;
        s.person = c.person;
        s.balance = balances.value(s.name);
        s.debt = debtText(debts, s.name);
        list.append(s);
    }
    return list;
}

void RecomputeDebts(Database& db, QList<CustomerStanding>& standings,
                    const std::optional<DateRange>& range) {
    const QHash<QString, double> debts = StatisticsQueries(db).debts(range);
    for (CustomerStanding& s : standings)
        s.debt = debtText(debts, s.name);
}

StandingTotals TotalsOf(const QList<CustomerStanding>& standings) {
    double balance = 0.0;
    double debt = 0.0;
    for (const CustomerStanding& s : standings) {
        balance += leadingDouble(s.balance);
        debt += leadingDouble(s.debt);
    }
    return StandingTotals{TextNumber::money(balance), TextNumber::money(debt)};
}

QList<SalesRow> SalesStatistics(Database& db, SalesScope scope,
                                const std::optional<DateRange>& range) {
    StatisticsQueries queries(db);
    QList<SalesRow> rows;
    if (scope != SalesScope::Areas) {
        for (const StatisticsQueries::Sum& s : queries.itemSums(range))
            rows.append(SalesRow{QString(), s.first, s.second, plainNumber(s.measure), QString(),
                                 plainNumber(s.amount)});
    }
    if (scope != SalesScope::Items) {
        for (const StatisticsQueries::Sum& s : queries.areaSums(range))
            rows.append(SalesRow{s.first, QString(), QString(), QString(), plainNumber(s.measure),
                                 plainNumber(s.amount)});
    }
    return rows;
}

SalesTotals TotalsOf(const QList<SalesRow>& rows) {
    long long quantity = 0;
    double area = 0.0;
    double amount = 0.0;
    for (const SalesRow& r : rows) {
        quantity += TextNumber::leadingInt(r.quantity);
        area += leadingDouble(r.area);
        amount += leadingDouble(r.amount);
    }
    return SalesTotals{QString::number(quantity), TextNumber::fixed(area, 4),
                       TextNumber::money(amount)};
}

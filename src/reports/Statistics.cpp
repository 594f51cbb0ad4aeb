/*
 * Turns the grouped sums of StatisticsQueries into the rows, totals and chart figures of the
 * statistics. Customer data is joined by name: contacts, newest balances and debts are fetched
 * separately and meet in one CustomerStanding. Sales rows carry their numbers as text, and totals
 * and category sums are read back from that text. No state is kept between calls: the rows a
 * caller holds are the input of the later steps.
 */
#include "reports/Statistics.h"

#include "customers/Accounts.h"
#include "reports/StatisticsQueries.h"
#include "store/TextNumber.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>

using TextNumber::leadingDouble;

namespace {

QString debtText(const QHash<QString, double>& debts, const QString& name) {
    const auto it = debts.constFind(name);
    return it != debts.constEnd() && Accounts::owes(*it) ? TextNumber::money(*it) : QString();
}

} // namespace

// Fifteen significant digits hide the noise of binary sums: 0.1 + 0.2 gives 0.3. Zero is answered
// apart, so that a negative zero does not come out as -0.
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
    // The query runs before a row is touched, so if it throws, the standings keep their old debts.
    const QHash<QString, double> debts = StatisticsQueries(db).debts(range);
    for (CustomerStanding& s : standings)
        s.debt = debtText(debts, s.name);
}

DebtByAge ListedDebtByAge(Database& db, const QList<CustomerStanding>& standings, const QDate& asOf,
                          const std::optional<DateRange>& range) {
    StatisticsQueries queries(db);
    QSet<QString> listed;
    for (const CustomerStanding& s : standings)
        listed.insert(s.name);
    const QHash<QString, double> debts = queries.debts(range);
    QStringList unlisted;
    for (auto it = debts.constBegin(); it != debts.constEnd(); ++it) {
        if (!listed.contains(it.key()))
            unlisted.append(it.key());
    }
    const auto add = [](DebtByAge& to, const DebtByAge& part, double sign) {
        for (int band = 0; band < DebtByAge::kBands; ++band)
            to.owed[band] += sign * part.owed[band];
    };
    // Usually only a few names owe without being listed (the walk-in
    // customer, a deleted one): the whole less theirs. Orders without a
    // name cannot be asked for apart; then each listed debtor is asked.
    DebtByAge ages;
    if (!unlisted.contains(QString())) {
        // An empty name asks for the debt of everyone. With 500 owed in a band, 100 of it by an
        // unlisted walk-in customer, 500 - 100 leaves the 400 of the listed ones.
        ages = queries.debtByAge(asOf, QString(), range);
        for (const QString& name : std::as_const(unlisted))
            add(ages, queries.debtByAge(asOf, name, range), -1.0);
        return ages;
    }
    for (const CustomerStanding& s : standings) {
        // The empty name is not a listed one on this path, so no call here asks for the whole.
        if (debts.contains(s.name))
            add(ages, queries.debtByAge(asOf, s.name, range), 1.0);
    }
    return ages;
}

StandingTotals TotalsOf(const QList<CustomerStanding>& standings) {
    double balance = 0.0;
    double debt = 0.0;
    for (const CustomerStanding& s : standings) {
        // Adding the texts sums rounded amounts: two debts of -10.004 are shown as -10.00 each and
        // total -20.00, not -20.01.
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
        // Item rows leave material and area empty, area rows leave category, name and quantity
        // empty. AmountsByCategory tells the two apart by the empty category.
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

QList<CategoryAmount> AmountsByCategory(const QList<SalesRow>& rows) {
    QList<CategoryAmount> list;
    QHash<std::pair<bool, QString>, qsizetype> at;
    for (const SalesRow& r : rows) {
        const bool area = r.category.isEmpty();
        const QString& name = area ? r.material : r.category;
        // The flag in the key keeps an item category and a processing type of the same name apart.
        const auto key = std::pair{area, name};
        if (!at.contains(key)) {
            // The size before the append is the index of the new entry. Rows A 5, B 3, A 2 give A
            // 7 and B 3.
            at.insert(key, list.size());
            list.append(CategoryAmount{name, area, 0.0});
        }
        list[at.value(key)].amount += leadingDouble(r.amount);
    }
    return list;
}

QList<MonthAmount> SalesByMonth(Database& db, SalesScope scope,
                                const std::optional<DateRange>& range) {
    QMap<QDate, double> sold;
    for (const StatisticsQueries::MonthSum& s : StatisticsQueries(db).monthSums(range)) {
        // A text without a day parses to the first of the month, the same form the loop below
        // steps through.
        const QDate month = QDate::fromString(s.month, QStringLiteral("yyyy-MM"));
        if (!month.isValid())
            continue;
        sold[month] += (scope != SalesScope::Areas ? s.items : 0.0) +
                       (scope != SalesScope::Items ? s.areas : 0.0);
    }
    QDate first;
    QDate last;
    if (range) {
        first = QDate(range->first.year(), range->first.month(), 1);
        last = QDate(range->last.year(), range->last.month(), 1);
    } else if (!sold.isEmpty()) {
        first = sold.firstKey();
        last = sold.lastKey();
    }
    QList<MonthAmount> months;
    // Without a range and without sales both dates are invalid, and only the validity test keeps
    // the loop from running.
    for (QDate m = first; m.isValid() && m <= last; m = m.addMonths(1))
        months.append(MonthAmount{m, sold.value(m)});
    return months;
}

double UndatedAmount(const QList<SalesRow>& rows, const QList<MonthAmount>& months) {
    double dated = 0.0;
    for (const MonthAmount& m : months)
        dated += m.amount;
    // The total is rounded to cents by its text before the subtraction. Rows of 100.00 with 80.00
    // in the months leave 20.00; both lists must stem from the same scope and range.
    return leadingDouble(TotalsOf(rows).amount) - dated;
}

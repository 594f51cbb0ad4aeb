#include "reports/Statistics.h"

#include "customers/Accounts.h"
#include "store/Database.h"
#include "store/TextNumber.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

using TextNumber::leadingDouble;

namespace {

QHash<QString, double> debtsByCustomer(Database& db, const std::optional<DateRange>& range) {
    QString sql = QStringLiteral("select khmc, sum(d) from (select khmc, %1 as d from lsdj")
                      .arg(Accounts::orderBalanceSql());
    QVariantList values;
    if (range) {
        sql += QStringLiteral(" where sj between ? and ?");
        values = range->bounds(db);
    }
    sql += QStringLiteral(") t where %1 group by khmc").arg(Accounts::owesSql(QStringLiteral("d")));
    QHash<QString, double> debts;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        debts.insert(q.value(0).toString(), q.value(1).toDouble());
    return debts;
}

QHash<QString, QString> newestBalances(Database& db) {
    QHash<QString, QString> balances;
    QSqlQuery q = db.exec(QStringLiteral(
        "select y.kh, y.ye from yck y join (select kh, max(bh) as bh from yck group by kh) m "
        "on y.kh = m.kh and y.bh = m.bh"));
    while (q.next())
        balances.insert(q.value(0).toString(), q.value(1).toString());
    return balances;
}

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
    const QHash<QString, double> debts = debtsByCustomer(db, range);
    const QHash<QString, QString> balances = newestBalances(db);
    QList<CustomerStanding> list;
    QSqlQuery q =
        db.exec(QStringLiteral("select kh,tel,fzr from custominfo") + db.insertionOrder());
    while (q.next()) {
        CustomerStanding s;
        s.name = q.value(0).toString();
        s.telephone = q.value(1).toString();
        s.person = q.value(2).toString();
        s.balance = balances.value(s.name);
        s.debt = debtText(debts, s.name);
        list.append(s);
    }
    return list;
}

void RecomputeDebts(Database& db, QList<CustomerStanding>& standings,
                    const std::optional<DateRange>& range) {
    const QHash<QString, double> debts = debtsByCustomer(db, range);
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
    QString where;
    QVariantList values;
    if (range) {
        where = QStringLiteral(" where dh in (select dh from lsdj where sj between ? and ?)");
        values = range->bounds(db);
    }
    QList<SalesRow> rows;
    if (scope != SalesScope::Areas) {
        QSqlQuery q = db.exec(
            QStringLiteral("select ywlb, ywmc, sum(cast(coalesce(sl,'') as real)), "
                           "sum(cast(coalesce(xj,'') as real)) from djmx%1 group by ywlb, ywmc "
                           "having length(ywlb) > 0 and length(ywmc) > 0")
                .arg(where),
            values);
        while (q.next()) {
            rows.append(SalesRow{QString(), q.value(0).toString(), q.value(1).toString(),
                                 plainNumber(q.value(2).toDouble()), QString(),
                                 plainNumber(q.value(3).toDouble())});
        }
    }
    if (scope != SalesScope::Items) {
        QSqlQuery q =
            db.exec(QStringLiteral("select ywlx, sum(cast(coalesce(mj,'') as real)), "
                                   "sum(cast(coalesce(xj,'') as real)) from djmx%1 group by ywlx "
                                   "having length(ywlx) > 0")
                        .arg(where),
                    values);
        while (q.next()) {
            rows.append(SalesRow{q.value(0).toString(), QString(), QString(), QString(),
                                 plainNumber(q.value(1).toDouble()),
                                 plainNumber(q.value(2).toDouble())});
        }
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

/*
 * Derives debts from the orders table, since they are computed on each call and not read from a
 * stored total. Each query computes d per order in an inner select, keeps the owed orders with
 * owesSql() and sums them, per customer or per age band. Orders paid in excess are filtered out
 * before the sum, so they do not reduce what is owed on others.
 */
#include "customers/DebtQueries.h"

#include "store/Database.h"

// With xs 50, je 100 and yh 10 the result is 50 - (100 - 10) = -40, so 40 is owed. The outer
// parentheses keep it one value inside a larger expression.
QString DebtQueries::orderBalanceSql(const Database& db) {
    return QStringLiteral("(%1 - (%2 - %3))")
        .arg(db.numberOf(QStringLiteral("xs")), db.numberOf(QStringLiteral("je")),
             db.numberOf(QStringLiteral("yh")));
}

// Rounding comes first so that a tiny remainder is no debt: -0.004 rounds to 0 and is not owed,
// -0.01 is.
QString DebtQueries::owesSql(const Database& db, const QString& d) {
    return db.roundedToCents(d) + QStringLiteral(" < 0");
}

double DebtQueries::debtOf(const QString& customer) {
    return m_db
        .scalar(QStringLiteral("select coalesce(sum(d), 0) from (select %1 as d from lsdj "
                               "where khmc=?) t where %2")
                    .arg(orderBalanceSql(m_db), owesSql(m_db, QStringLiteral("d"))),
                {customer})
        .toDouble();
}

QHash<QString, double> DebtQueries::debtsByCustomer(const QVariantList& timeBounds) {
    QString sql = QStringLiteral("select khmc, sum(d) from (select khmc, %1 as d from lsdj")
                      .arg(orderBalanceSql(m_db));
    // The bounds must be empty or exactly two values, for the two placeholders. Customers who owe
    // nothing get no entry in the result, so look them up with a default of 0.
    if (!timeBounds.isEmpty())
        sql += QStringLiteral(" where sj between ? and ?");
    sql += QStringLiteral(") t where %1 group by khmc").arg(owesSql(m_db, QStringLiteral("d")));
    QHash<QString, double> debts;
    Rows q = m_db.rows(sql, timeBounds);
    while (q.next())
        debts.insert(q.text(0), q.value(1).toDouble());
    return debts;
}

QString DebtByAge::bandName(int band) {
    switch (band) {
    case 0:
        return QStringLiteral("0-30天");
    case 1:
        return QStringLiteral("31-60天");
    case 2:
        return QStringLiteral("61-90天");
    default:
        return QStringLiteral("90天以上");
    }
}

int DebtByAge::bandOf(const QDate& day, const QDate& asOf) {
    if (!day.isValid())
        return kBands - 1;
    // The upper ends belong to the younger band: 30 days is band 0, 31 is band 1, 90 is band 2 and
    // 91 is band 3. A day after asOf gives a negative age and falls into band 0.
    const qint64 age = day.daysTo(asOf);
    return age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3;
}

DebtByAge DebtQueries::debtByAge(const QDate& asOf, const QString& customer,
                                 const QVariantList& timeBounds) {
    // An order of day D is (asOf − D) days old: the band starts are the
    // first moments of the days 30, 60 and 90 days back.
    const auto dayStart = [&](int daysBack) {
        // This agrees with bandOf(): for asOf 31 March the 30-day start is 1 March at 0:00, so an
        // order of 1 March is in the first band and one from the day before in the second.
        return m_db.dateTimeValue(QDateTime(asOf.addDays(-daysBack), QTime(0, 0)));
    };
    // The bands are complementary, so every owed order lands in exactly one
    // of them (one without a time counts as the oldest).
    QVariantList values{dayStart(30), dayStart(30), dayStart(60),
                        dayStart(60), dayStart(90), dayStart(90)};
    // The six band starts lead the value list because their placeholders stand in the select list,
    // ahead of the inner where. Each condition appends its values right after its text, which
    // keeps the rest in order.
    QStringList conditions;
    if (!customer.isEmpty()) {
        conditions.append(QStringLiteral("khmc=?"));
        values.append(customer);
    }
    if (!timeBounds.isEmpty()) {
        conditions.append(QStringLiteral("sj between ? and ?"));
        values += timeBounds;
    }
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(" and ");
    // A case without a match gives null, which sum skips, and coalesce turns a band without orders
    // into 0. The columns must stay in band order, as they are read back by index.
    const QString sql =
        QStringLiteral("select coalesce(sum(case when sj >= ? then d end), 0), "
                       "coalesce(sum(case when sj < ? and sj >= ? then d end), 0), "
                       "coalesce(sum(case when sj < ? and sj >= ? then d end), 0), "
                       "coalesce(sum(case when sj < ? or sj is null then d end), 0) "
                       "from (select sj, %1 as d from lsdj%2) t where %3")
            .arg(orderBalanceSql(m_db), where, owesSql(m_db, QStringLiteral("d")));
    DebtByAge ages;
    Rows q = m_db.rows(sql, values);
    if (q.next()) {
        for (int band = 0; band < DebtByAge::kBands; ++band)
            ages.owed[band] = q.value(band).toDouble();
    }
    return ages;
}

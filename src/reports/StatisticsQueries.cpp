/*
 * Runs the aggregate queries behind the statistics screens and copies the rows into plain lists
 * and hashes. An optional date range limits the orders counted; without one no condition is added,
 * or an empty bounds list goes to DebtQueries, which does the debt work. The item and area sums
 * differ only in their select text and share one runner. SQL fragments that depend on the
 * database, such as reading a text column as a number, come from m_db, so the same statements
 * serve both SQLite and the server.
 */
#include "reports/StatisticsQueries.h"

#include "customers/DebtQueries.h"
#include "store/Database.h"

QList<StatisticsQueries::Contact> StatisticsQueries::customers() {
    QList<Contact> list;
    Rows q = m_db.rows(QStringLiteral("select kh,tel,fzr from custominfo") + m_db.insertionOrder());
    while (q.next())
        list.append(Contact{q.text(0), q.text(1), q.text(2)});
    return list;
}

// The inner select finds the highest bh per kh and the join fetches the ye stored with it. A
// customer without a row in yck has no entry in the hash, so callers must expect missing keys.
QHash<QString, QString> StatisticsQueries::newestBalances() {
    QHash<QString, QString> balances;
    Rows q = m_db.rows(QStringLiteral(
        "select y.kh, y.ye from yck y join (select kh, max(bh) as bh from yck group by kh) m "
        "on y.kh = m.kh and y.bh = m.bh"));
    while (q.next())
        balances.insert(q.text(0), q.text(1));
    return balances;
}

QHash<QString, double> StatisticsQueries::debts(const std::optional<DateRange>& range) {
    return DebtQueries(m_db).debtsByCustomer(range ? range->bounds(m_db) : QVariantList());
}

DebtByAge StatisticsQueries::debtByAge(const QDate& asOf, const QString& customer,
                                       const std::optional<DateRange>& range) {
    return DebtQueries(m_db).debtByAge(asOf, customer,
                                       range ? range->bounds(m_db) : QVariantList());
}

QList<StatisticsQueries::Sum> StatisticsQueries::itemSums(const std::optional<DateRange>& range) {
    return sums(QStringLiteral("select ywlb, ywmc, sum(%1), sum(%2) from djmx%3 group by ywlb, "
                               "ywmc having length(ywlb) > 0 and length(ywmc) > 0 "
                               "order by ywlb, ywmc")
                    .arg(m_db.numberOf(QStringLiteral("sl")), m_db.numberOf(QStringLiteral("xj"))),
                range);
}

QList<StatisticsQueries::Sum> StatisticsQueries::areaSums(const std::optional<DateRange>& range) {
    return sums(QStringLiteral("select ywlx, '', sum(%1), sum(%2) from djmx%3 group by ywlx "
                               "having length(ywlx) > 0 order by ywlx")
                    .arg(m_db.numberOf(QStringLiteral("mj")), m_db.numberOf(QStringLiteral("xj"))),
                range);
}

// The callers fill %1 and %2 and leave %3, which is then the lowest marker left for arg() to
// replace, here with the condition or with nothing. The two question marks take the two bounds in
// order.
QList<StatisticsQueries::Sum> StatisticsQueries::sums(const QString& select,
                                                      const std::optional<DateRange>& range) {
    QString where;
    QVariantList values;
    if (range) {
        where = QStringLiteral(" where dh in (select dh from lsdj where sj between ? and ?)");
        values = range->bounds(m_db);
    }
    QList<Sum> list;
    Rows q = m_db.rows(select.arg(where), values);
    while (q.next())
        list.append(Sum{q.text(0), q.text(1), q.value(2).toDouble(), q.value(3).toDouble()});
    return list;
}

QList<StatisticsQueries::MonthSum>
StatisticsQueries::monthSums(const std::optional<DateRange>& range) {
    // SQLite keeps the time as ISO text, the server as a timestamp. An order
    // number stored twice counts its lines once, as "dh in (...)" does, in
    // the month of its first time.
    const QString month = m_db.isServer() ? QStringLiteral("to_char(min(sj), 'YYYY-MM')")
                                          : QStringLiteral("substr(min(sj), 1, 7)");
    const QString amount = m_db.numberOf(QStringLiteral("d.xj"));
    QVariantList values;
    QString where;
    // The condition sits inside the grouped subselect, so min(sj) sees only times within the
    // range. An order stored in January and again in February counts for January without a range,
    // but for February when the range starts there.
    if (range) {
        where = QStringLiteral(" where sj between ? and ?");
        values = range->bounds(m_db);
    }
    const QString sql =
        QStringLiteral(
            "select l.m, sum(case when length(d.ywlb) > 0 and length(d.ywmc) > 0 then %1 else 0 "
            "end), sum(case when length(d.ywlx) > 0 then %1 else 0 end) "
            "from (select dh, %2 as m from lsdj%3 group by dh) l join djmx d on d.dh = l.dh "
            "group by l.m order by l.m")
            .arg(amount, month, where);
    QList<MonthSum> list;
    Rows q = m_db.rows(sql, values);
    while (q.next())
        list.append(MonthSum{q.text(0), q.value(1).toDouble(), q.value(2).toDouble()});
    return list;
}

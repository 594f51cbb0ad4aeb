#include "customers/DebtQueries.h"

#include "store/Database.h"

QString DebtQueries::orderBalanceSql(const Database& db) {
    return QStringLiteral("(%1 - (%2 - %3))")
        .arg(db.numberOf(QStringLiteral("xs")), db.numberOf(QStringLiteral("je")),
             db.numberOf(QStringLiteral("yh")));
}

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
    if (!timeBounds.isEmpty())
        sql += QStringLiteral(" where sj between ? and ?");
    sql += QStringLiteral(") t where %1 group by khmc").arg(owesSql(m_db, QStringLiteral("d")));
    QHash<QString, double> debts;
    Rows q = m_db.rows(sql, timeBounds);
    while (q.next())
        debts.insert(q.text(0), q.value(1).toDouble());
    return debts;
}

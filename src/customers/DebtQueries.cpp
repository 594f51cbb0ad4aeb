#include "customers/DebtQueries.h"

#include "store/Database.h"

QString DebtQueries::orderBalanceSql() {
    // CAST of a text takes its leading number, 0 when there is none: the same
    // reading the screens give the stored texts.
    return QStringLiteral("(cast(coalesce(xs,'') as real) - (cast(coalesce(je,'') as real) - "
                          "cast(coalesce(yh,'') as real)))");
}

QString DebtQueries::owesSql(const QString& d) {
    return QStringLiteral("round(%1, 2) < 0").arg(d);
}

double DebtQueries::debtOf(const QString& customer) {
    return m_db
        .scalar(QStringLiteral("select coalesce(sum(d), 0) from (select %1 as d from lsdj "
                               "where khmc=?) t where %2")
                    .arg(orderBalanceSql(), owesSql(QStringLiteral("d"))),
                {customer})
        .toDouble();
}

QHash<QString, double> DebtQueries::debtsByCustomer(const QVariantList& timeBounds) {
    QString sql = QStringLiteral("select khmc, sum(d) from (select khmc, %1 as d from lsdj")
                      .arg(orderBalanceSql());
    if (!timeBounds.isEmpty())
        sql += QStringLiteral(" where sj between ? and ?");
    sql += QStringLiteral(") t where %1 group by khmc").arg(owesSql(QStringLiteral("d")));
    QHash<QString, double> debts;
    Rows q = m_db.rows(sql, timeBounds);
    while (q.next())
        debts.insert(q.text(0), q.value(1).toDouble());
    return debts;
}

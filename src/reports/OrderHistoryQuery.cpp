#include "reports/OrderHistoryQuery.h"

#include "store/Database.h"

#include <QStringList>

namespace {

// The conditions of a filter on the orders table, its columns named with
// `table` in front ("l." in a join); the values to bind go to `values`.
QStringList conditionsOf(Database& db, const HistoryFilter& f, const QString& table,
                         QVariantList& values) {
    QStringList conditions;
    if (f.range) {
        conditions.append(table + QStringLiteral("sj between ? and ?"));
        values += f.range->bounds(db);
    }
    if (!f.number.isEmpty()) {
        conditions.append(table + QStringLiteral("dh=?"));
        values.append(f.number);
    }
    if (!f.customerPart.isEmpty()) {
        // The pattern is tried once per distinct name (a few thousand) instead
        // of once per order (a million); the names come from the index.
        conditions.append(table +
                          QStringLiteral("khmc in (with n as materialized (select "
                                         "distinct khmc from lsdj) select khmc from n "
                                         "where khmc") +
                          db.likeCondition() + u')');
        values.append(Database::likePattern(f.customerPart));
    }
    if (!f.telephone.isEmpty()) {
        conditions.append(table + QStringLiteral("lxdh=?"));
        values.append(f.telephone);
    }
    return conditions;
}

QString whereClause(const QStringList& conditions) {
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

} // namespace

Rows OrderHistoryQuery::run(const HistoryFilter& f, qint64 after, qint64 limit) {
    QVariantList values;
    QStringList conditions = conditionsOf(m_db, f, QString(), values);
    if (after > 0) {
        conditions.append(QStringLiteral("编号>?"));
        values.append(after);
    }
    QString sql = QStringLiteral("select dh,khmc,lxdh,sj,je,yh,xs,bz,编号 from lsdj") +
                  whereClause(conditions) + QStringLiteral(" order by 编号");
    if (limit > 0) {
        sql += QStringLiteral(" limit ?");
        values.append(limit);
    }
    return m_db.rows(sql, values);
}

Rows OrderHistoryQuery::lines(const HistoryFilter& f) {
    QVariantList values;
    const QStringList conditions = conditionsOf(m_db, f, QStringLiteral("l."), values);
    // Within an order, the lines in the order they were written, as
    // OrderRepository::lines() reads them.
    const QString lineOrder = QStringLiteral(",d.") + m_db.rowIdColumn();
    return m_db.rows(QStringLiteral("select l.dh,d.ywlx,d.ywlb,d.ywmc,d.dw,d.cd,d.hd,d.dj,d.sl,"
                                    "d.mj,d.shuchufei,d.xiangcefei,d.xj,d.bz from lsdj l join "
                                    "djmx d on d.dh=l.dh") +
                         whereClause(conditions) + QStringLiteral(" order by l.编号") + lineOrder,
                     values);
}

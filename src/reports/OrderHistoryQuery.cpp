#include "reports/OrderHistoryQuery.h"

#include "customers/CustomerRepository.h"
#include "store/Database.h"

#include <QStringList>

Rows OrderHistoryQuery::run(const HistoryFilter& f) {
    QStringList conditions;
    QVariantList values;
    if (f.range) {
        conditions.append(QStringLiteral("sj between ? and ?"));
        values += f.range->bounds(m_db);
    }
    if (!f.number.isEmpty()) {
        conditions.append(QStringLiteral("dh=?"));
        values.append(f.number);
    }
    if (!f.customerPart.isEmpty()) {
        // The pattern is tried once per distinct name (a few thousand) instead
        // of once per order (a million); the names come from the index.
        conditions.append(QStringLiteral("khmc in (with n as materialized (select distinct khmc "
                                         "from lsdj) select khmc from n where khmc like ? "
                                         "escape '\\')"));
        values.append(containsPattern(f.customerPart));
    }
    if (!f.telephone.isEmpty()) {
        conditions.append(QStringLiteral("lxdh=?"));
        values.append(f.telephone);
    }
    QString sql = QStringLiteral("select dh,khmc,lxdh,sj,je,yh,xs,bz from lsdj");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by 编号");
    return m_db.rows(sql, values);
}

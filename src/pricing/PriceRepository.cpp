#include "pricing/PriceRepository.h"

#include "customers/Customer.h"
#include "store/Database.h"

#include <QSqlQuery>

namespace {

QStringList firstColumn(QSqlQuery q) {
    QStringList list;
    while (q.next())
        list.append(q.value(0).toString());
    return list;
}

} // namespace

bool PriceRepository::hasOwnPrices(const QString& customer) {
    return m_db.scalar(QStringLiteral("select count(*) from (select 1 from ywkd where kh=? "
                                      "limit 1) t"),
                       {customer})
               .toInt() > 0;
}

QString PriceRepository::ownerFor(const QString& customer) {
    return hasOwnPrices(customer) ? customer : defaultPriceOwner();
}

QStringList PriceRepository::categoriesOfType(const QString& owner, const QString& type) {
    return firstColumn(m_db.exec(
        QStringLiteral("select distinct ywlb from ywkd where ywlx=? and kh=?"), {type, owner}));
}

QList<BusinessPrice> PriceRepository::readPrices(const QString& where, const QVariantList& values) {
    QList<BusinessPrice> list;
    const QString rowId = m_db.isSqlite() ? QStringLiteral("rowid") : QStringLiteral("0");
    QSqlQuery q = m_db.exec(
        QStringLiteral("select %1,kh,ywlx,ywlb,yw,dw,dj,tsj from ywkd ").arg(rowId) + where,
        values);
    while (q.next()) {
        list.append(BusinessPrice{q.value(0).toLongLong(), q.value(1).toString(),
                                  q.value(2).toString(), q.value(3).toString(),
                                  q.value(4).toString(), q.value(5).toString(),
                                  q.value(6).toString(), q.value(7).toString()});
    }
    return list;
}

QList<BusinessPrice> PriceRepository::pricesOfType(const QString& owner, const QString& type) {
    return readPrices(QStringLiteral("where ywlx=? and kh=? order by ywlb,yw"), {type, owner});
}

QList<BusinessPrice> PriceRepository::pricesOfCategory(const QString& owner,
                                                       const QString& category) {
    const QString order = m_db.isSqlite() ? QStringLiteral(" order by rowid") : QString();
    return readPrices(QStringLiteral("where ywlb=? and kh=?") + order, {category, owner});
}

QList<MaterialPrice> PriceRepository::materials(const QString& owner) {
    QList<MaterialPrice> list;
    QSqlQuery q =
        m_db.exec(QStringLiteral("select distinct jglx,jg,tsj,by1 from pmj where kh=?"), {owner});
    while (q.next())
        list.append(
            MaterialPrice{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

QStringList PriceRepository::categories(const QString& owner) {
    return firstColumn(
        m_db.exec(QStringLiteral("select distinct ywlb from ywkd where kh=?"), {owner}));
}

QList<BusinessPrice> PriceRepository::businessesOfCategory(const QString& owner,
                                                           const QString& category) {
    QList<BusinessPrice> list;
    QSqlQuery q =
        m_db.exec(QStringLiteral("select distinct yw,dw,tsj from ywkd where ywlb=? and kh=?"),
                  {category, owner});
    while (q.next()) {
        BusinessPrice p;
        p.owner = owner;
        p.category = category;
        p.name = q.value(0).toString();
        p.unit = q.value(1).toString();
        p.special = q.value(2).toString();
        list.append(p);
    }
    return list;
}

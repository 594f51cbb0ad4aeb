#include "pricing/PriceRepository.h"

#include "customers/Customer.h"
#include "store/AuditTrail.h"
#include "store/Database.h"

namespace {

QStringList firstColumn(Database& db, const QString& sql, const QVariantList& values) {
    QStringList list;
    Rows q = db.rows(sql, values);
    while (q.next())
        list.append(q.text(0));
    return list;
}

// A business as the audit trail names it.
QString businessName(const QString& category, const QString& name) {
    return category + u'/' + name;
}

// "冲印/6寸 0.80 → 1.00", or with both names when it was renamed.
QString priceChange(const QString& oldName, const QString& oldPrice, const QString& name,
                    const QString& price) {
    if (oldName == name)
        return name + u' ' + AuditTrail::change(oldPrice, price);
    return AuditTrail::change(oldName + u' ' + oldPrice, name + u' ' + price);
}

void recordDefaultPrice(Database& db, const QString& content) {
    AuditTrail::record(db, AuditTrail::Kind::PriceChange, defaultPriceOwner(), content);
}

// The walk-in price of the default row, empty when there is none.
QString defaultBusinessPrice(Database& db, const QString& type, const QString& category,
                             const QString& name) {
    return db
        .scalar(QStringLiteral("select dj from ywkd where ywlx=? and ywlb=? and yw=? and kh=?"),
                {type, category, name, defaultPriceOwner()})
        .toString();
}

QString defaultMaterialPrice(Database& db, const QString& material) {
    return db
        .scalar(QStringLiteral("select jg from pmj where jglx=? and kh=?"),
                {material, defaultPriceOwner()})
        .toString();
}

// At most this many changed rows are named in one row of the trail.
constexpr int kNamedChanges = 3;

} // namespace

// Every list names its order: a server hands the rows of a distinct or a
// group back in whatever order its plan gives them.

bool PriceRepository::hasOwnPrices(const QString& customer) {
    return m_db.scalar(QStringLiteral("select count(*) from (select 1 from ywkd where kh=? "
                                      "limit 1) t"),
                       {customer})
               .toInt() > 0;
}

QString PriceRepository::ownerFor(const QString& customer) {
    return hasOwnPrices(customer) ? customer : defaultPriceOwner();
}

QStringList PriceRepository::businessTypes(const QString& owner) {
    return firstColumn(
        m_db, QStringLiteral("select distinct ywlx from ywkd where kh=? order by ywlx"), {owner});
}

QStringList PriceRepository::categoriesOfType(const QString& owner, const QString& type) {
    return firstColumn(m_db,
                       QStringLiteral("select distinct ywlb from ywkd where ywlx=? and kh=? "
                                      "order by ywlb"),
                       {type, owner});
}

QList<BusinessPrice> PriceRepository::readPrices(const QString& where, const QVariantList& values) {
    QList<BusinessPrice> list;
    const QString rowId = m_db.rowIdColumn();
    Rows q = m_db.rows(QStringLiteral("select %1,kh,ywlx,ywlb,yw,dw,dj,tsj from ywkd ").arg(rowId) +
                           where,
                       values);
    while (q.next()) {
        list.append(BusinessPrice{q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4),
                                  q.text(5), q.text(6), q.text(7)});
    }
    return list;
}

QList<BusinessPrice> PriceRepository::prices(const QString& owner) {
    return readPrices(QStringLiteral("where kh=?") + m_db.insertionOrder(), {owner});
}

QList<BusinessPrice> PriceRepository::pricesOfType(const QString& owner, const QString& type) {
    return readPrices(QStringLiteral("where ywlx=? and kh=? order by ywlb,yw"), {type, owner});
}

QList<BusinessPrice> PriceRepository::pricesOfTypeInStoredOrder(const QString& owner,
                                                                const QString& type) {
    const QString order = m_db.insertionOrder();
    return readPrices(QStringLiteral("where ywlx=? and kh=?") + order, {type, owner});
}

QList<BusinessPrice> PriceRepository::pricesOfCategory(const QString& owner,
                                                       const QString& category) {
    const QString order = m_db.insertionOrder();
    return readPrices(QStringLiteral("where ywlb=? and kh=?") + order, {category, owner});
}

QList<MaterialPrice> PriceRepository::materials(const QString& owner) {
    QList<MaterialPrice> list;
    Rows q = m_db.rows(QStringLiteral("select distinct jglx,jg,tsj,by1 from pmj where kh=? "
                                      "order by jglx,jg,tsj,by1"),
                       {owner});
    while (q.next())
        list.append(MaterialPrice{0, owner, q.text(0), q.text(1), q.text(2)});
    return list;
}

QStringList PriceRepository::categories(const QString& owner) {
    return firstColumn(m_db,
                       QStringLiteral("select ywlb from ywkd where kh=? group by ywlb "
                                      "order by min(ywlx), ywlb"),
                       {owner});
}

QList<BusinessPrice> PriceRepository::businessesOfCategory(const QString& owner,
                                                           const QString& category) {
    QList<BusinessPrice> list;
    Rows q = m_db.rows(QStringLiteral("select yw,dw,tsj from ywkd where ywlb=? and kh=? "
                                      "group by yw,dw,tsj order by min(ywlx), min(rowid)"),
                       {category, owner});
    while (q.next()) {
        BusinessPrice p;
        p.owner = owner;
        p.category = category;
        p.name = q.text(0);
        p.unit = q.text(1);
        p.special = q.text(2);
        list.append(p);
    }
    return list;
}

QList<BusinessPrice> PriceRepository::pricesOfTypeAndCategory(const QString& owner,
                                                              const QString& type,
                                                              const QString& category) {
    const QString order = m_db.insertionOrder();
    return readPrices(QStringLiteral("where ywlx=? and ywlb=? and kh=?") + order,
                      {type, category, owner});
}

bool PriceRepository::defaultBusinessExists(const QString& type, const QString& category,
                                            const QString& name) {
    return m_db.scalar(QStringLiteral("select count(*) from ywkd where ywlx=? and ywlb=? and yw=? "
                                      "and kh=?"),
                       {type, category, name, defaultPriceOwner()})
               .toInt() > 0;
}

void PriceRepository::addDefaultBusiness(const QString& type, const QString& category,
                                         const QString& name, const QString& unit,
                                         const QString& price) {
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values(?,?,?,?,?,?,?)"),
              {defaultPriceOwner(), type, category, name, unit, price, price});
    m_db.exec(QStringLiteral("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
                             "select kh,?,?,?,?,?,? from custominfo where kh is not null"),
              {type, category, name, unit, price, price});
    recordDefaultPrice(m_db, QStringLiteral("新增 %1 %2").arg(businessName(category, name), price));
    transaction.commit();
}

void PriceRepository::deleteBusiness(const QString& type, const QString& category,
                                     const QString& name) {
    Transaction transaction(m_db);
    const QString price = defaultBusinessPrice(m_db, type, category, name);
    m_db.exec(QStringLiteral("delete from ywkd where ywlx=? and ywlb=? and yw=?"),
              {type, category, name});
    recordDefaultPrice(m_db, QStringLiteral("删除 %1 %2").arg(businessName(category, name), price));
    transaction.commit();
}

void PriceRepository::changeBusiness(const QString& type, const QString& oldCategory,
                                     const QString& oldName, const QString& category,
                                     const QString& name, const QString& unit,
                                     const QString& price) {
    Transaction transaction(m_db);
    const QString oldPrice = defaultBusinessPrice(m_db, type, oldCategory, oldName);
    m_db.exec(QStringLiteral("update ywkd set ywlb=?,yw=?,dw=?,dj=?,tsj=? "
                             "where ywlx=? and ywlb=? and yw=?"),
              {category, name, unit, price, price, type, oldCategory, oldName});
    recordDefaultPrice(m_db, priceChange(businessName(oldCategory, oldName), oldPrice,
                                         businessName(category, name), price));
    transaction.commit();
}

QStringList PriceRepository::defaultMaterialNames() {
    return firstColumn(m_db,
                       QStringLiteral("select distinct jglx from pmj where kh=? order by jglx"),
                       {defaultPriceOwner()});
}

QList<MaterialPrice> PriceRepository::materialRows(const QString& owner) {
    QList<MaterialPrice> list;
    const QString rowId = m_db.rowIdColumn();
    const QString order = m_db.insertionOrder();
    Rows q = m_db.rows(
        QStringLiteral("select %1,kh,jglx,jg,tsj from pmj where kh=?").arg(rowId) + order, {owner});
    while (q.next())
        list.append(MaterialPrice{q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4)});
    return list;
}

bool PriceRepository::defaultMaterialExists(const QString& material) {
    return m_db.scalar(QStringLiteral("select count(*) from pmj where jglx=? and kh=?"),
                       {material, defaultPriceOwner()})
               .toInt() > 0;
}

void PriceRepository::addDefaultMaterial(const QString& material, const QString& price) {
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("insert into pmj(kh,jglx,jg,tsj) values(?,?,?,?)"),
              {defaultPriceOwner(), material, price, price});
    m_db.exec(QStringLiteral("insert into pmj(kh,jglx,jg,tsj) select kh,?,?,? from custominfo "
                             "where kh is not null"),
              {material, price, price});
    recordDefaultPrice(m_db, QStringLiteral("新增 %1 %2").arg(material, price));
    transaction.commit();
}

void PriceRepository::deleteMaterial(const QString& material) {
    Transaction transaction(m_db);
    const QString price = defaultMaterialPrice(m_db, material);
    m_db.exec(QStringLiteral("delete from pmj where jglx=?"), {material});
    recordDefaultPrice(m_db, QStringLiteral("删除 %1 %2").arg(material, price));
    transaction.commit();
}

void PriceRepository::changeMaterial(const QString& oldMaterial, const QString& material,
                                     const QString& price) {
    Transaction transaction(m_db);
    const QString oldPrice = defaultMaterialPrice(m_db, oldMaterial);
    m_db.exec(QStringLiteral("update pmj set jglx=?,jg=?,tsj=? where jglx=?"),
              {material, price, price, oldMaterial});
    recordDefaultPrice(m_db, priceChange(oldMaterial, oldPrice, material, price));
    transaction.commit();
}

void PriceRepository::insertMany(const QList<BusinessPrice>& rows) {
    Transaction transaction(m_db);
    PreparedStatement insert(
        m_db, QStringLiteral("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values(?,?,?,?,?,?,?)"));
    for (const BusinessPrice& p : rows)
        insert.run({p.owner, p.type, p.category, p.name, p.unit, p.price, p.special});
    transaction.commit();
}

void PriceRepository::insertMany(const QList<MaterialPrice>& rows) {
    Transaction transaction(m_db);
    PreparedStatement insert(m_db,
                             QStringLiteral("insert into pmj(kh,jglx,jg,tsj) values(?,?,?,?)"));
    for (const MaterialPrice& p : rows)
        insert.run({p.owner, p.material, p.price, p.special});
    transaction.commit();
}

void PriceRepository::setSpecialPricesByName(const QList<BusinessPrice>& rows) {
    Transaction transaction(m_db);
    PreparedStatement update(m_db, QStringLiteral("update ywkd set tsj=? where kh=? and ywlx=? "
                                                  "and ywlb=? and yw=?"));
    for (const BusinessPrice& p : rows)
        update.run({p.special, p.owner, p.type, p.category, p.name});
    transaction.commit();
}

void PriceRepository::setSpecialPricesByName(const QList<MaterialPrice>& rows) {
    Transaction transaction(m_db);
    PreparedStatement update(m_db, QStringLiteral("update pmj set tsj=? where kh=? and jglx=?"));
    for (const MaterialPrice& p : rows)
        update.run({p.special, p.owner, p.material});
    transaction.commit();
}

void PriceRepository::setSpecialPrices(Table table,
                                       const QList<QPair<qint64, QString>>& pricesByRow) {
    const bool business = table == Table::Business;
    const QString sql = business ? QStringLiteral("update ywkd set tsj=? where rowid=?")
                                 : QStringLiteral("update pmj set tsj=? where rowid=?");
    const QString read = business ? QStringLiteral("select kh,ywlb,yw,tsj from ywkd where rowid=?")
                                  : QStringLiteral("select kh,'',jglx,tsj from pmj where rowid=?");
    Transaction transaction(m_db);
    QString owner;
    QStringList changes;
    for (const auto& [rowId, price] : pricesByRow) {
        {
            Rows q = m_db.rows(read, {rowId});
            if (q.next() && q.text(3) != price) {
                owner = q.text(0);
                const QString name = business ? businessName(q.text(1), q.text(2)) : q.text(2);
                changes.append(name + u' ' + AuditTrail::change(q.text(3), price));
            }
        }
        m_db.exec(sql, {price, rowId});
    }
    // One row for the whole save: the first few changes by name, then how many.
    if (!changes.isEmpty()) {
        QString content = changes.mid(0, kNamedChanges).join(QStringLiteral("；"));
        if (changes.size() > kNamedChanges)
            content += QStringLiteral(" 等 %1 项").arg(changes.size());
        AuditTrail::record(m_db, AuditTrail::Kind::PriceChange, owner, content);
    }
    transaction.commit();
}

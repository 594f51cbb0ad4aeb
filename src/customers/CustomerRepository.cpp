#include "customers/CustomerRepository.h"

#include "store/Database.h"

#include <QSqlQuery>

namespace {

const QString kSelect = QStringLiteral("select kh,tel,dz,fzr,QQ,zjm from custominfo");

Customer readCustomer(const QSqlQuery& q) {
    return Customer{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

} // namespace

QList<Customer> CustomerRepository::all() {
    QList<Customer> list;
    QSqlQuery q = m_db.exec(kSelect);
    while (q.next())
        list.append(readCustomer(q));
    return list;
}

QStringList CustomerRepository::names() {
    QStringList list;
    QSqlQuery q = m_db.exec(QStringLiteral("select kh from custominfo"));
    while (q.next())
        list.append(q.value(0).toString());
    return list;
}

std::optional<Customer> CustomerRepository::find(const QString& name) {
    QSqlQuery q = m_db.exec(kSelect + QStringLiteral(" where kh=?"), {name});
    if (!q.next())
        return std::nullopt;
    return readCustomer(q);
}

bool CustomerRepository::exists(const QString& name) {
    return m_db.scalar(QStringLiteral("select count(*) from custominfo where kh=?"), {name})
               .toInt() > 0;
}

void CustomerRepository::add(const Customer& c) {
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("insert into custominfo(kh,tel,dz,fzr,QQ,zjm) values(?,?,?,?,?,?)"),
              {c.name, c.telephone, c.address, c.person, c.qq, c.mnemonic});
    m_db.exec(QStringLiteral("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
                             "select ?,ywlx,ywlb,yw,dw,dj,tsj from ywkd where kh=?"),
              {c.name, defaultPriceOwner()});
    m_db.exec(QStringLiteral("insert into pmj(kh,jglx,jg,tsj) select ?,jglx,jg,tsj from pmj "
                             "where kh=?"),
              {c.name, defaultPriceOwner()});
    transaction.commit();
}

/*
 * Reads and writes customers and carries their changes to the tables that refer to them by name.
 * List reads go through select(), which fills a CustomerList row by row in the order shared by
 * kSelect, the Column enum and rowOf(). Writes run in transactions that also cover the rows kept
 * under the customer's name. Deletions and renames put their audit entry in the same transaction,
 * so the entry and the change are committed together.
 */
#include "customers/CustomerRepository.h"

#include "store/AuditTrail.h"
#include "store/Database.h"

#include <QSqlQuery>

namespace {

// In the order of CustomerList's columns.
const QString kSelect = QStringLiteral("select kh,tel,fzr,dz,QQ,zjm from custominfo");

// The result is spliced into the SQL text, where a column cannot be a bound value, so it must come
// from these fixed names and not from input.
QString columnOf(CustomerRepository::Field field) {
    switch (field) {
    case CustomerRepository::Field::Mnemonic:
        return QStringLiteral("zjm");
    case CustomerRepository::Field::Name:
        return QStringLiteral("kh");
    case CustomerRepository::Field::Telephone:
        return QStringLiteral("tel");
    case CustomerRepository::Field::Person:
        return QStringLiteral("fzr");
    case CustomerRepository::Field::Address:
        return QStringLiteral("dz");
    case CustomerRepository::Field::QQ:
        return QStringLiteral("QQ");
    }
    return QStringLiteral("kh");
}

} // namespace

// Customer declares address before person, while the columns have person first, so the values are
// picked by column name. The credit limit is not among the columns and stays empty. A customer
// read this way needs its limit filled in before it goes to change(), which would otherwise store
// no limit.
Customer CustomerList::value(qsizetype index) const {
    const auto at = [&](Column column) { return m_rows.text(index, column); };
    return Customer{at(Name), at(Telephone), at(Address), at(Person), at(QQ), at(Mnemonic), {}};
}

// Must follow the Column enum and kSelect. A swap here would put texts under the wrong titles
// without any error.
QStringList CustomerList::rowOf(const Customer& c) {
    return {c.name, c.telephone, c.person, c.address, c.qq, c.mnemonic};
}

CustomerList CustomerRepository::select(const QString& where, const QVariantList& values) {
    CustomerList list;
    TextTable& rows = list.rows();
    // The condition text brings its own leading space and the word where, or is empty for all
    // customers. The values bind to its placeholders in order.
    Rows q = m_db.rows(kSelect + where + m_db.insertionOrder(), values);
    while (q.next())
        q.appendTo(rows, CustomerList::ColumnCount);
    return list;
}

CustomerList CustomerRepository::all() {
    return select(QString(), {});
}

QStringList CustomerRepository::names() {
    QStringList list;
    Rows q = m_db.rows(QStringLiteral("select kh from custominfo where kh is not null") +
                       m_db.insertionOrder());
    while (q.next())
        list.append(q.text(0));
    return list;
}

std::optional<Customer> CustomerRepository::find(const QString& name) {
    const CustomerList found = select(QStringLiteral(" where kh=?"), {name});
    if (found.isEmpty())
        return std::nullopt;
    return found.value(0);
}

bool CustomerRepository::exists(const QString& name) {
    return m_db.scalar(QStringLiteral("select count(*) from custominfo where kh=?"), {name})
               .toInt() > 0;
}

void CustomerRepository::add(const Customer& customer) {
    addMany({customer});
}

void CustomerRepository::addMany(const QList<Customer>& customers) {
    // One commit after the loop covers the whole batch, so the customers and their price rows are
    // stored together. No check for an existing name is made here; callers can use exists() first.
    Transaction transaction(m_db);
    PreparedStatement insert(
        m_db,
        QStringLiteral("insert into custominfo(kh,tel,dz,fzr,QQ,zjm,xyed) values(?,?,?,?,?,?,?)"));
    // The copies are written in the order of the owner index, as they have
    // always been, on every engine.
    PreparedStatement copyBusiness(m_db,
                                   QStringLiteral("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
                                                  "select ?,ywlx,ywlb,yw,dw,dj,tsj from ywkd "
                                                  "where kh=? order by ywlx,ywlb,rowid"));
    PreparedStatement copyMaterials(m_db, QStringLiteral("insert into pmj(kh,jglx,jg,tsj) "
                                                         "select ?,jglx,jg,tsj from pmj where kh=? "
                                                         "order by jglx,rowid"));
    for (const Customer& c : customers) {
        insert.run({c.name, c.telephone, c.address, c.person, c.qq, c.mnemonic, c.creditLimit});
        // The first value becomes the name on the copied rows, the second selects whose rows are
        // copied. If the default owner has five rows in ywkd, each new customer gets five of its
        // own.
        copyBusiness.run({c.name, defaultPriceOwner()});
        copyMaterials.run({c.name, defaultPriceOwner()});
    }
    transaction.commit();
}

void CustomerRepository::remove(const QString& name) {
    Transaction transaction(m_db);
    // Must come before the deletes, because it reads the record it describes from custominfo.
    recordRemoval(name);
    m_db.exec(QStringLiteral("delete from custominfo where kh=?"), {name});
    m_db.exec(QStringLiteral("delete from ywkd where kh=?"), {name});
    m_db.exec(QStringLiteral("delete from pmj where kh=?"), {name});
    transaction.commit();
}

void CustomerRepository::change(const QString& oldName, const Customer& c) {
    const bool renamed = c.name != oldName;
    // The block may run again after a failed attempt, so it works only from its arguments and
    // changes nothing outside the database.
    m_db.inRetriedTransaction([&] {
        // A rename moves the deposit and the orders: not while another
        // counter pays from them.
        m_db.lockCustomers({oldName, c.name});
        // Checked under the lock and before the first write, so a refusal leaves nothing half
        // changed. Without a rename the check is skipped, as the customer would find its own
        // record.
        if (renamed && exists(c.name))
            throw DbError(QStringLiteral("此客户名已存在，请重新输入！"));
        // Every field is overwritten, so the caller must pass the complete customer and not just
        // the changed fields. The row is found by the old name, which is bound last.
        m_db.exec(
            QStringLiteral(
                "update custominfo set kh=?,tel=?,fzr=?,dz=?,QQ=?,zjm=?,xyed=? where kh=?"),
            {c.name, c.telephone, c.person, c.address, c.qq, c.mnemonic, c.creditLimit, oldName});
        if (renamed) {
            // The orders table calls the name khmc, the others kh. Any table left out would keep
            // its rows under the old name: debts are looked up by khmc, so orders not carried over
            // would vanish from the customer's debt.
            for (const char* sql :
                 {"update ywkd set kh=? where kh=?", "update pmj set kh=? where kh=?",
                  "update yck set kh=? where kh=?", "update hxjl set kh=? where kh=?",
                  "update lsdj set khmc=? where khmc=?"})
                m_db.exec(QString::fromLatin1(sql), {c.name, oldName});
            AuditTrail::record(m_db, AuditTrail::Kind::RenameCustomer, oldName,
                               AuditTrail::change(oldName, c.name));
        }
    });
}

void CustomerRepository::recordRemoval(const QString& name) {
    const std::optional<Customer> c = find(name);
    // Without a record there is nothing to describe and no audit entry is made, but remove() still
    // goes on to delete price rows under that name.
    if (!c)
        return;
    // What the record held: enough to type it in again.
    QStringList held;
    for (const auto& [label, text] : {std::pair{"电话", &c->telephone},
                                      {"负责人", &c->person},
                                      {"地址", &c->address},
                                      {"QQ", &c->qq}}) {
        // Empty fields are left out, so a customer with only a telephone 123 and a QQ 456 is
        // recorded as "电话 123，QQ 456".
        if (!text->isEmpty())
            held.append(QString::fromUtf8(label) + u' ' + *text);
    }
    AuditTrail::record(m_db, AuditTrail::Kind::DeleteCustomer, name,
                       held.join(QStringLiteral("，")));
}

CustomerList CustomerRepository::findMatching(const Customer& p) {
    const std::pair<const char*, const QString*> fields[] = {
        {"kh", &p.name},    {"tel", &p.telephone}, {"fzr", &p.person},
        {"dz", &p.address}, {"QQ", &p.qq},         {"zjm", &p.mnemonic}};
    QStringList conditions;
    QVariantList values;
    for (const auto& [column, text] : fields) {
        if (text->isEmpty())
            continue;
        // A condition and its value are added together, so placeholders and values stay in the
        // same order. A name and a telephone give two conditions joined by "and", and a customer
        // must match both.
        conditions.append(QString::fromLatin1(column) + m_db.likeCondition());
        values.append(Database::likePattern(*text));
    }
    // With no condition the SQL would end in a bare "where", so an empty pattern lists everyone.
    if (conditions.isEmpty())
        return all();
    return select(QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")), values);
}

CustomerList CustomerRepository::search(Field field, const QString& text) {
    if (text.isEmpty())
        return all();
    return select(QStringLiteral(" where ") + columnOf(field) + m_db.likeCondition(),
                  {Database::likePattern(text)});
}

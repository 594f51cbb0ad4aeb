/*
 * Stores operators in the table czqx and turns its rows back into Operator values. One list of
 * column names feeds the select, the insert and the update, so flags travel by position: the
 * helpers that build SQL text and those that build value lists must keep the same order. Values
 * are bound, not written into the SQL. An update leaves the password column alone; only the insert
 * and the two password setters write it.
 */
#include "admin/OperatorRepository.h"

#include "store/Database.h"
#include "store/PasswordHash.h"
#include "store/TextNumber.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// A name's position here is its index in Operator::flags, for reading and writing alike.
// Exchanging two names would make rows already stored read with those two permissions exchanged.
const char* const kColumns[kPermissionCount] = {
    "gly", "ywdj", "pmj", "dysz", "khgl",   "xzkh",   "xgkh",   "sckh", "dldj",
    "yck", "qkhx", "kd",  "tjcx", "cdlsdj", "dclsdj", "sclsdj", "bfhy", "cesz",
};

QString flagColumns() {
    QStringList names;
    for (const char* c : kColumns)
        names.append(QString::fromLatin1(c));
    return names.join(u',');
}

Operator readOperator(const Rows& q) {
    Operator op;
    op.id = q.integer(0);
    op.login = q.text(1);
    op.fullName = q.text(2);
    op.telephone = q.text(3);
    op.passwordHash = q.text(4);
    // selectAll() puts five columns before the flags, so flag 0 is column 5. The text "1" reads as
    // true and "0" as false.
    for (int i = 0; i < kPermissionCount; ++i)
        op.flags[i] = TextNumber::leadingInt(q.text(5 + i)) != 0;
    return op;
}

QString selectAll() {
    return QStringLiteral("select bh,logo,zsxm,tel,psw,%1 from czqx").arg(flagColumns());
}

QVariantList flagValues(const Operator& op) {
    QVariantList values;
    for (bool on : op.flags)
        values.append(on ? QStringLiteral("1") : QStringLiteral("0"));
    return values;
}

// Login name, full name, telephone and the permission flags.
QString detailAssignments() {
    QString sets = QStringLiteral("logo=?,zsxm=?,tel=?");
    for (const char* c : kColumns)
        sets += QStringLiteral(",%1=?").arg(QString::fromLatin1(c));
    return sets;
}

QVariantList detailValues(const Operator& op) {
    // Same order as the placeholders of detailAssignments(): three details, then the flags.
    // Callers append the value for their where clause last.
    QVariantList values{op.login, op.fullName, op.telephone};
    values += flagValues(op);
    return values;
}

} // namespace

QList<Operator> OperatorRepository::all() {
    QList<Operator> list;
    Rows q = m_db.rows(selectAll() + QStringLiteral(" order by bh"));
    while (q.next())
        list.append(readOperator(q));
    return list;
}

std::optional<Operator> OperatorRepository::findByLogin(const QString& login) {
    std::optional<Operator> found;
    Rows q = m_db.rows(selectAll() + QStringLiteral(" where logo=? order by bh"), {login});
    // With rows 3 and 8 under one name, row 8 overwrites row 3; with no row the result stays
    // empty.
    while (q.next())
        found = readOperator(q);
    return found;
}

qint64 OperatorRepository::add(const Operator& op) {
    QString marks = QStringLiteral("?,?,?,?");
    for (int i = 0; i < kPermissionCount; ++i)
        marks += QStringLiteral(",?");
    // The hash is stored as given, so the caller must have hashed the password already. op.id is
    // ignored: the new key comes back from the insert.
    QVariantList values{op.login, op.fullName, op.telephone, op.passwordHash};
    values += flagValues(op);
    QSqlQuery q = m_db.exec(QStringLiteral("insert into czqx(logo,zsxm,tel,psw,%1) values(%2)")
                                .arg(flagColumns(), marks),
                            values);
    return q.lastInsertId().toLongLong();
}

void OperatorRepository::update(const Operator& op) {
    QVariantList values = detailValues(op);
    values.append(op.id);
    m_db.exec(QStringLiteral("update czqx set %1 where bh=?").arg(detailAssignments()), values);
}

// The row is sought by `login` and then given op.login, so a rename passes the old name here and
// the new one in `op`.
void OperatorRepository::updateLogin(const QString& login, const Operator& op) {
    QVariantList values = detailValues(op);
    values.append(login);
    m_db.exec(QStringLiteral("update czqx set %1 where logo=?").arg(detailAssignments()), values);
}

void OperatorRepository::removeLogin(const QString& login) {
    m_db.exec(QStringLiteral("delete from czqx where logo=?"), {login});
}

void OperatorRepository::setPasswordOfLogin(const QString& login, const QString& password) {
    m_db.exec(QStringLiteral("update czqx set psw=? where logo=?"),
              {PasswordHash::hash(password), login});
}

void OperatorRepository::remove(qint64 id) {
    m_db.exec(QStringLiteral("delete from czqx where bh=?"), {id});
}

void OperatorRepository::setPassword(qint64 id, const QString& password) {
    m_db.exec(QStringLiteral("update czqx set psw=? where bh=?"),
              {PasswordHash::hash(password), id});
}

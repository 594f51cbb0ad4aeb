#include "customers/DepositLedger.h"

#include "store/Database.h"
#include "store/TextNumber.h"

#include <QSqlQuery>

std::optional<QString> DepositLedger::balanceText(const QString& customer) {
    QSqlQuery q = m_db.exec(
        QStringLiteral("select ye from yck where kh=? order by bh desc limit 1"), {customer});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QString DepositLedger::shownBalance(const QString& customer) {
    return balanceText(customer).value_or(QStringLiteral("0"));
}

QString DepositLedger::append(const Movement& m, double newBalance) {
    const QString balance = TextNumber::money(newBalance);
    m_db.exec(
        QStringLiteral("insert into yck(kh,sj,lx,je,ye,jsr,bz) values(?,?,?,?,?,?,?)"),
        {m.customer, m_db.dateTimeValue(m.time), m.kind, m.amount, balance, m.handler, m.remark});
    return balance;
}

#include "customers/DepositLedger.h"

#include "store/AuditTrail.h"
#include "store/Database.h"
#include "store/TextNumber.h"

std::optional<QString> DepositLedger::balanceText(const QString& customer) {
    Rows q = m_db.rows(QStringLiteral("select ye from yck where kh=? order by bh desc limit 1"),
                       {customer});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

QString DepositLedger::shownBalance(const QString& customer) {
    return balanceText(customer).value_or(QStringLiteral("0"));
}

namespace {

const QString kInsertMovement =
    QStringLiteral("insert into yck(kh,sj,lx,je,ye,jsr,bz) values(?,?,?,?,?,?,?)");

QVariantList movementValues(Database& db, const DepositLedger::Movement& m,
                            const QString& balance) {
    return {m.customer, db.dateTimeValue(m.time), m.kind, m.amount, balance, m.handler, m.remark};
}

} // namespace

QString DepositLedger::append(const Movement& m, double newBalance) {
    const QString balance = TextNumber::money(newBalance);
    m_db.exec(kInsertMovement, movementValues(m_db, m, balance));
    const QString before = TextNumber::money(newBalance - TextNumber::leadingDouble(m.amount));
    AuditTrail::record(
        m_db, AuditTrail::Kind::Deposit, m.customer,
        QStringLiteral("%1 %2 余额 %3").arg(m.kind, m.amount, AuditTrail::change(before, balance)));
    return balance;
}

void DepositLedger::appendMany(const QList<QPair<Movement, double>>& movements) {
    Transaction transaction(m_db);
    PreparedStatement insert(m_db, kInsertMovement);
    for (const auto& [movement, newBalance] : movements)
        insert.run(movementValues(m_db, movement, TextNumber::money(newBalance)));
    transaction.commit();
}

QList<DepositLedger::Entry> DepositLedger::history(const QString& customer) {
    QList<Entry> list;
    Rows q = m_db.rows(
        QStringLiteral("select bh,sj,lx,je,ye,jsr,bz from yck where kh=? order by bh"), {customer});
    while (q.next()) {
        list.append(Entry{q.integer(0), readDateTime(q.value(1)), q.text(2), q.text(3), q.text(4),
                          q.text(5), q.text(6)});
    }
    return list;
}

DepositLedger::Entry DepositLedger::record(const QString& customer, const QDateTime& time,
                                           bool refund, const QString& typedAmount,
                                           const QString& handler, const QString& remark) {
    const QString signedAmount =
        (refund ? QStringLiteral("-") : QStringLiteral("+")) + TextNumber::wholeCents(typedAmount);
    const Movement movement{
        customer,     time,    refund ? QStringLiteral("退还") : QStringLiteral("充值"),
        signedAmount, handler, remark};
    Entry entry;
    // The balance is read under the customer's lock: a payment another
    // counter makes at the same moment comes before or after, never between.
    m_db.inRetriedTransaction([&] {
        m_db.lockCustomers({customer});
        const double balance = TextNumber::leadingDouble(shownBalance(customer));
        const QString newBalance =
            append(movement, balance + TextNumber::leadingDouble(signedAmount));
        const qint64 id =
            m_db.scalar(QStringLiteral("select max(bh) from yck where kh=?"), {customer})
                .toLongLong();
        entry = Entry{id, time, movement.kind, signedAmount, newBalance, handler, remark};
    });
    return entry;
}

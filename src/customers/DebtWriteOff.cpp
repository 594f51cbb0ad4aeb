#include "customers/DebtWriteOff.h"

#include "customers/Accounts.h"
#include "customers/DebtQueries.h"
#include "customers/DepositLedger.h"
#include "store/AuditTrail.h"
#include "store/Database.h"
#include "store/TextNumber.h"

#include <cmath>

using TextNumber::leadingDouble;

namespace {

struct OrderFigures {
    qint64 entry;
    QString number;
    QDateTime time;
    QString cash;
    double total;
    double discount;
    double owed; // d, from the expression every debt figure uses
};

QList<OrderFigures> ordersOf(Database& db, const QString& customer) {
    QList<OrderFigures> list;
    Rows q = db.rows(QStringLiteral("select 编号,dh,sj,xs,je,yh,%1 from lsdj where khmc=? "
                                    "order by 编号")
                         .arg(DebtQueries::orderBalanceSql(db)),
                     {customer});
    while (q.next()) {
        list.append(OrderFigures{q.integer(0), q.text(1), readDateTime(q.value(2)), q.text(3),
                                 leadingDouble(q.utf8(4)), leadingDouble(q.utf8(5)),
                                 q.value(6).toDouble()});
    }
    return list;
}

long long cents(double value) {
    return std::llround(value * 100.0);
}

} // namespace

QList<UnpaidOrder> DebtWriteOff::unpaidOrders(const QString& customer) {
    QList<UnpaidOrder> list;
    for (const OrderFigures& o : ordersOf(m_db, customer)) {
        const double d = o.owed;
        if (Accounts::owes(d))
            list.append(UnpaidOrder{o.entry, o.number, o.time, d});
    }
    return list;
}

DebtWriteOff::Result DebtWriteOff::writeOff(const Request& request) {
    // The money that moves is whole cents, so that the orders, the deposit
    // and the record all move by the same amount.
    Request r = request;
    r.amount = TextNumber::wholeCents(request.amount);
    Result result;
    // The orders and the deposit are read again under the customer's lock:
    // what another counter paid or wrote off meanwhile counts.
    m_db.inRetriedTransaction([&] {
        m_db.lockCustomers({r.customer});
        result = writeOffLocked(r);
    });
    return result;
}

DebtWriteOff::Result DebtWriteOff::writeOffLocked(const Request& r) {
    const QList<OrderFigures> orders = ordersOf(m_db, r.customer);
    double selectedOwed = 0.0; // negative
    for (const OrderFigures& o : orders) {
        if (Accounts::owes(o.owed) && r.orderNumbers.contains(o.number))
            selectedOwed += o.owed;
    }
    const double amount = leadingDouble(r.amount);
    if (cents(amount) > cents(-selectedOwed))
        throw WriteOffError(WriteOffError::AmountAboveDebt,
                            QStringLiteral("核销金额大于所选订单的欠款金额%1，请重新输入！")
                                .arg(TextNumber::money(-selectedOwed)));

    Result result;
    result.owedBefore = TextNumber::money(-selectedOwed);
    if (r.fromDeposit) {
        DepositLedger ledger(m_db);
        const std::optional<QString> balanceText = ledger.balanceText(r.customer);
        const double balance = balanceText ? leadingDouble(*balanceText) : 0.0;
        // The deposit must cover the whole selected debt, not only the amount.
        if (balance + selectedOwed < 0)
            throw WriteOffError(WriteOffError::InsufficientDeposit,
                                QStringLiteral("预存款不足，无法进行支付！请充值后再操作。"));
        if (balanceText) {
            result.newBalance = ledger.append(
                DepositLedger::Movement{r.customer, r.time, QStringLiteral("欠款核销"),
                                        QStringLiteral("-") + r.amount, r.handler, QString()},
                balance - amount);
        }
    }

    double rest = amount;
    for (const OrderFigures& o : orders) {
        if (rest <= 0)
            break;
        const double d = o.owed;
        if (!Accounts::owes(d) || !r.orderNumbers.contains(o.number) ||
            result.owedAfter.contains(o.number))
            continue;
        QString newCash;
        if (-d > rest) {
            newCash = TextNumber::money(leadingDouble(o.cash) + rest);
            result.owedAfter.insert(o.number, TextNumber::money(d + rest));
            rest = 0;
        } else {
            newCash = TextNumber::money(o.total - o.discount);
            result.owedAfter.insert(o.number, QStringLiteral("0"));
            rest -= -d;
        }
        m_db.exec(QStringLiteral("update lsdj set xs=? where 编号=?"), {newCash, o.entry});
    }

    m_db.exec(
        QStringLiteral("insert into hxjl(kh,sj,je,sje,jsr,bz) values(?,?,?,?,?,?)"),
        {r.customer, m_db.dateTimeValue(r.time), result.owedBefore, r.amount, r.handler, r.remark});
    AuditTrail::record(
        m_db, AuditTrail::Kind::WriteOff, r.customer,
        QStringLiteral("欠款 %1（核销 %2%3）")
            .arg(AuditTrail::change(
                     result.owedBefore,
                     TextNumber::money(double(cents(-selectedOwed) - cents(amount)) / 100.0)),
                 r.amount, r.fromDeposit ? QStringLiteral("，预存款支付") : QString()));
    return result;
}

void DebtWriteOff::recordMany(const QList<Settlement>& settlements) {
    Transaction transaction(m_db);
    PreparedStatement settle(m_db, QStringLiteral("update lsdj set xs=? where dh=?"));
    PreparedStatement record(
        m_db, QStringLiteral("insert into hxjl(kh,sj,je,sje,jsr,bz) values(?,?,?,?,?,?)"));
    for (const Settlement& s : settlements) {
        for (const auto& [number, cash] : s.cashByOrder)
            settle.run({cash, number});
        const WriteOffRecord& r = s.record;
        record.run({s.customer, m_db.dateTimeValue(r.time), r.owed, r.amount, r.handler, r.remark});
    }
    transaction.commit();
}

QList<WriteOffRecord> DebtWriteOff::history(const QString& customer) {
    QList<WriteOffRecord> list;
    Rows q = m_db.rows(QStringLiteral("select sj,je,sje,jsr,bz from hxjl where kh=? order by bh"),
                       {customer});
    while (q.next())
        list.append(
            WriteOffRecord{readDateTime(q.value(0)), q.text(1), q.text(2), q.text(3), q.text(4)});
    return list;
}

void DebtWriteOff::clearHistory(const QString& customer) {
    m_db.inTransaction([&] {
        const int count =
            m_db.scalar(QStringLiteral("select count(*) from hxjl where kh=?"), {customer}).toInt();
        m_db.exec(QStringLiteral("delete from hxjl where kh=?"), {customer});
        AuditTrail::record(
            m_db, AuditTrail::Kind::ClearWriteOffs, customer,
            AuditTrail::change(QStringLiteral("%1 条核销记录").arg(count), QStringLiteral("0 条")));
    });
}

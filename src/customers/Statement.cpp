#include "customers/Statement.h"

#include "customers/Accounts.h"
#include "store/Database.h"
#include "store/TextNumber.h"

#include <QRegularExpression>

#include <algorithm>

using TextNumber::leadingDouble;

namespace {

// Lines of one moment: the order first, then what paid it, then a write-off.
int rankOf(StatementLine::Kind kind) {
    return static_cast<int>(kind);
}

struct Dated {
    StatementLine line;
    qint64 key = 0; // the row's own key: the order entries were made in
    // A movement of an order's payment: what a later save of the order gave
    // back lessens what the deposit paid out, it puts nothing in.
    bool orderPayment = false;
};

// Before the period: counts towards the opening figures. An entry without a
// valid time is as old as can be.
bool before(const QDateTime& time, const std::optional<QDate>& from) {
    return from && (!time.isValid() || time.date() < *from);
}

bool after(const QDateTime& time, const std::optional<QDate>& to) {
    return to && time.isValid() && time.date() > *to;
}

// A movement as a statement names it: what paid an order names the order.
// True for a movement of an order's payment.
bool describeMovement(const QString& type, const QString& remark, StatementLine* line) {
    static const QRegularExpression orderPayment(QStringLiteral("^订单\\[(.*)\\]支付$"));
    const QRegularExpressionMatch match = orderPayment.match(type);
    if (match.hasMatch()) {
        line->what = line->moved > 0 ? QStringLiteral("预存款退回") : QStringLiteral("预存款支付");
        line->reference = match.captured(1);
        return true;
    }
    if (type == QStringLiteral("欠款核销")) {
        line->what = QStringLiteral("预存款核销");
        line->reference = remark;
    } else {
        line->what = type;
        line->reference = remark;
    }
    return false;
}

} // namespace

QString Statement::periodText() const {
    if (!from && !to)
        return QStringLiteral("全部");
    const auto day = [](const std::optional<QDate>& d) {
        return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    return QStringLiteral("%1 至 %2").arg(day(from), day(to));
}

Statement ReadStatement(Database& db, const QString& customer, std::optional<QDate> from,
                        std::optional<QDate> to, const QDate& today) {
    Statement s;
    s.customer = customer;
    s.from = from;
    s.to = to;
    s.asOf = to ? *to : today;

    QList<Dated> lines;
    Rows orders = db.rows(QStringLiteral("select 编号,dh,sj,je,yh,xs,%1 from lsdj where khmc=? "
                                         "order by 编号")
                              .arg(DebtQueries::orderBalanceSql(db)),
                          {customer});
    while (orders.next()) {
        StatementLine line;
        line.kind = StatementLine::Kind::Order;
        line.time = readDateTime(orders.value(2));
        if (after(line.time, to))
            continue;
        const double d = orders.value(6).toDouble();
        line.owed = Accounts::owes(d) ? d : 0.0;
        if (before(line.time, from)) {
            s.openingDebt += line.owed;
            if (line.owed != 0.0)
                s.debtByAge.owed[DebtByAge::bandOf(line.time.date(), s.asOf)] += line.owed;
            continue;
        }
        line.what = QStringLiteral("订单");
        line.reference = orders.text(1);
        line.amount = leadingDouble(orders.utf8(3));
        line.discount = leadingDouble(orders.utf8(4));
        // Cash beyond what was due went back as change: the order was paid
        // what it was due, and no more.
        const double due = line.amount - line.discount;
        const double given = leadingDouble(orders.utf8(5));
        line.paid = due >= 0 && given > due ? due : given;
        lines.append(Dated{line, orders.integer(0)});
    }

    std::optional<double> openingBalance;
    Rows movements = db.rows(
        QStringLiteral("select bh,sj,lx,je,ye,bz from yck where kh=? order by bh"), {customer});
    while (movements.next()) {
        StatementLine line;
        line.kind = StatementLine::Kind::Deposit;
        line.time = readDateTime(movements.value(1));
        if (after(line.time, to))
            continue;
        line.moved = leadingDouble(movements.utf8(3));
        line.depositBalance = leadingDouble(movements.utf8(4));
        if (before(line.time, from)) {
            openingBalance = line.depositBalance;
            continue;
        }
        const bool orderPayment = describeMovement(movements.text(2), movements.text(5), &line);
        lines.append(Dated{line, movements.integer(0), orderPayment});
    }
    s.openingDeposit = openingBalance.value_or(0.0);

    Rows writeOffs =
        db.rows(QStringLiteral("select bh,sj,sje,bz from hxjl where kh=? order by bh"), {customer});
    while (writeOffs.next()) {
        StatementLine line;
        line.kind = StatementLine::Kind::WriteOff;
        line.time = readDateTime(writeOffs.value(1));
        if (after(line.time, to) || before(line.time, from))
            continue;
        line.what = QStringLiteral("欠款核销");
        line.moved = leadingDouble(writeOffs.utf8(2));
        line.reference = writeOffs.text(3);
        lines.append(Dated{line, writeOffs.integer(0)});
    }

    std::stable_sort(lines.begin(), lines.end(), [](const Dated& a, const Dated& b) {
        if (a.line.time != b.line.time)
            return a.line.time < b.line.time;
        if (a.line.kind != b.line.kind)
            return rankOf(a.line.kind) < rankOf(b.line.kind);
        return a.key < b.key;
    });

    double deposit = s.openingDeposit;
    double debt = s.openingDebt;
    for (Dated& dated : lines) {
        StatementLine& line = dated.line;
        switch (line.kind) {
        case StatementLine::Kind::Order:
            debt += line.owed;
            ++s.orders;
            s.amount += line.amount;
            s.discount += line.discount;
            s.paid += line.paid;
            s.owed += line.owed;
            if (line.owed != 0.0)
                s.debtByAge.owed[DebtByAge::bandOf(line.time.date(), s.asOf)] += line.owed;
            break;
        case StatementLine::Kind::Deposit:
            // The balance as the deposit screen shows it: the stored one.
            deposit = line.depositBalance;
            (line.moved >= 0 && !dated.orderPayment ? s.paidIn : s.takenOut) += line.moved;
            break;
        case StatementLine::Kind::WriteOff:
            s.writtenOff += line.moved;
            break;
        }
        line.depositBalance = deposit;
        line.debt = debt;
        s.lines.append(line);
    }
    s.closingDeposit = deposit;
    s.closingDebt = debt;
    return s;
}

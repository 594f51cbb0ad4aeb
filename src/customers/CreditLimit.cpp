/*
 * Validates a typed credit limit, reads the stored one, and works out whether an order would take
 * a customer's debt beyond it. Debts arrive from SQL as zero or negative sums and leave in an
 * Overrun as positive amounts, which the message functions all format through figures().
 * Comparisons are made in whole cents, so binary fractions cannot tip a debt that exactly meets
 * the limit.
 */
#include "customers/CreditLimit.h"

#include "customers/Accounts.h"
#include "customers/DebtQueries.h"
#include "store/Database.h"
#include "store/TextNumber.h"

#include <QRegularExpression>

using TextNumber::money;

namespace CreditLimit {

std::optional<QString> fromTyped(const QString& typed) {
    const QString text = typed.trimmed();
    // An empty box gives a present but empty text, meaning no limit, while nullopt means the input
    // was refused. Callers must test the optional, not the text.
    if (text.isEmpty())
        return QString();
    // A plain decimal: a sign, a letter or a second figure in the box is a slip.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]*)?$|^\\.[0-9]+$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    const double value = TextNumber::leadingDouble(text);
    // The pattern puts no bound on the number of digits, so the size needs its own check.
    if (!TextNumber::isSaneFigure(value))
        return std::nullopt;
    return TextNumber::wholeCents(text);
}

QString refusalText() {
    return QStringLiteral("信用额度只能填写不小于0的金额（不超过1000000000），不填表示不限额。");
}

QString textOf(Database& db, const QString& customer) {
    return db.scalar(QStringLiteral("select xyed from custominfo where kh=?"), {customer})
        .toString()
        .trimmed();
}

std::optional<double> of(Database& db, const QString& customer) {
    const QString text = textOf(db, customer);
    if (text.isEmpty())
        return std::nullopt;
    return TextNumber::leadingDouble(text);
}

std::optional<Overrun> overrun(Database& db, const QString& customer, double orderOwed,
                               const QString& replacing) {
    // An order that owes nothing cannot raise the debt, so it passes before any query, even when
    // the customer is already over the limit.
    if (!Accounts::owes(orderOwed))
        return std::nullopt;
    const std::optional<double> limit = of(db, customer);
    if (!limit)
        return std::nullopt;
    QString sql = QStringLiteral("select coalesce(sum(d), 0) from (select %1 as d from lsdj "
                                 "where khmc=?")
                      .arg(DebtQueries::orderBalanceSql(db));
    QVariantList values{customer};
    // Without this, saving an order again would count it twice: stored owing 30 and now owing 40,
    // it would add 70 instead of 40.
    if (!replacing.isEmpty()) {
        sql += QStringLiteral(" and dh<>?");
        values.append(replacing);
    }
    sql += QStringLiteral(") t where %1").arg(DebtQueries::owesSql(db, QStringLiteral("d")));
    const double debt = db.scalar(sql, values).toDouble();
    // Reaching the limit exactly is allowed. With limit 100 and debt -80, an order of -20 gives
    // 10000 <= 10000 and passes, while -20.01 gives 10001 and is an overrun.
    if (TextNumber::cents(-(debt + orderOwed)) <= TextNumber::cents(*limit))
        return std::nullopt;
    return Overrun{*limit, 0.0 - debt, 0.0 - orderOwed}; // never "-0.00"
}

namespace {

QString figures(const QString& customer, const Overrun& o) {
    return QStringLiteral("客户[%1]的欠款将超过信用额度：额度 %2，现欠 %3，本单欠 %4，合计 %5。")
        .arg(customer, money(o.limit), money(o.owedNow), money(o.orderOwes),
             money(o.owedNow + o.orderOwes));
}

} // namespace

QString question(const QString& customer, const Overrun& o) {
    return figures(customer, o) + QStringLiteral("\n\n确定超额赊账并保存订单吗？");
}

QString refusal(const QString& customer, const Overrun& o) {
    return figures(customer, o) + QStringLiteral("\n\n您没有超额赊账的权限，订单不能保存！");
}

QString grewElsewhere(const QString& customer, const Overrun& o) {
    return figures(customer, o) +
           QStringLiteral("\n\n其他电脑刚刚增加了该客户的欠款，订单没有保存，请重新保存。");
}

QString roomText(const std::optional<double>& limit, double debt) {
    if (!limit)
        return QString();
    // The debt is zero or negative, so adding it subtracts what is owed: limit 100 and debt -80
    // leave 2000 cents, shown as 20.00, while debt -120 gives -2000 and the exceeded text.
    const qint64 room = TextNumber::cents(*limit) + TextNumber::cents(debt);
    if (room < 0)
        return QStringLiteral("已超出 %1").arg(money(-room / 100.0));
    return money(room / 100.0);
}

} // namespace CreditLimit

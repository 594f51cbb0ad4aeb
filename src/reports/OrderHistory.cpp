#include "reports/OrderHistory.h"

#include "customers/CustomerRepository.h"
#include "order/OrderMath.h"
#include "store/Database.h"
#include "store/Rows.h"
#include "store/TextNumber.h"


using TextNumber::leadingDouble;

QString shownTime(const QDateTime& time) {
    // Written digit by digit: a month of orders formats thousands of times,
    // and the general formatter costs several times more than the query.
    const QDate day = time.date();
    if (!time.isValid() || day.year() < 0 || day.year() > 9999)
        return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QTime clock = time.time();
    QString text(19, u' ');
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = QChar(u'0' + value % 10);
    };
    put(0, day.year(), 4);
    text[4] = u'/';
    put(5, day.month(), 2);
    text[7] = u'/';
    put(8, day.day(), 2);
    put(11, clock.hour(), 2);
    text[13] = u':';
    put(14, clock.minute(), 2);
    text[16] = u':';
    put(17, clock.second(), 2);
    return text;
}

QList<HistoryRow> QueryOrderHistory(Database& db, const HistoryFilter& f) {
    QStringList conditions;
    QVariantList values;
    if (f.range) {
        conditions.append(QStringLiteral("sj between ? and ?"));
        values += f.range->bounds(db);
    }
    if (!f.number.isEmpty()) {
        conditions.append(QStringLiteral("dh=?"));
        values.append(f.number);
    }
    if (!f.customerPart.isEmpty()) {
        // The pattern is tried once per distinct name (a few thousand) instead
        // of once per order (a million); the names come from the index.
        conditions.append(QStringLiteral("khmc in (with n as materialized (select distinct khmc "
                                         "from lsdj) select khmc from n where khmc like ? "
                                         "escape '\\')"));
        values.append(containsPattern(f.customerPart));
    }
    if (!f.telephone.isEmpty()) {
        conditions.append(QStringLiteral("lxdh=?"));
        values.append(f.telephone);
    }
    QString sql = QStringLiteral("select %1 from lsdj").arg(StoredOrder::columns());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by 编号");

    QList<HistoryRow> rows;
    Rows q(db, sql, values);
    while (q.next()) {
        HistoryRow row{StoredOrder::fromRow(q), QString()};
        const StoredOrder& o = row.order;
        const double d =
            leadingDouble(o.cash) - (leadingDouble(o.total) - leadingDouble(o.discount));
        if (d < 0)
            row.owed = TextNumber::money(d);
        rows.append(std::move(row));
    }
    return rows;
}

HistoryTotals TotalsOf(const QList<HistoryRow>& rows) {
    double amount = 0.0;
    double owed = 0.0;
    for (const HistoryRow& row : rows) {
        amount += leadingDouble(row.order.total);
        owed += leadingDouble(row.owed);
    }
    return HistoryTotals{int(rows.size()), TextNumber::money(amount), TextNumber::money(owed)};
}

LineTotals LineTotalsOf(const QList<OrderLine>& lines) {
    const OrderMath::Totals t = OrderMath::totals(lines);
    return LineTotals{t.quantity, t.area};
}

#include "reports/OrderHistory.h"

#include "customers/Accounts.h"
#include "order/OrderMath.h"
#include "store/Database.h"
#include "store/FixedDecimal.h"
#include "store/TextNumber.h"

#include <cstring>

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

namespace {

// The stored form "YYYY-MM-DD HH:MM:SS" of a real moment is shown as it
// stands with slashes for dashes, written into `out` (19 bytes); anything
// else is read by the general reader and shown as shownTime() shows it.
QByteArrayView shownStoredTime(QByteArrayView stored, char* out, QByteArray& other) {
    if (isStoredTimeText(stored)) {
        std::memcpy(out, stored.data(), size_t(stored.size()));
        out[4] = '/';
        out[7] = '/';
        return QByteArrayView(out, stored.size());
    }
    other = shownTime(readDateTime(QString::fromUtf8(stored))).toUtf8();
    return other;
}

} // namespace

HistoryList QueryOrderHistory(Database& db, const HistoryFilter& filter) {
    using Q = OrderHistoryQuery;
    HistoryList list;
    TextTable& rows = list.rows();
    Rows q = OrderHistoryQuery(db).run(filter);
    QByteArrayView cells[HistoryList::ColumnCount];
    char timeText[19];
    QByteArray otherTime;
    while (q.next()) {
        const QByteArrayView total = q.utf8(Q::Total);
        const QByteArrayView discount = q.utf8(Q::Discount);
        const QByteArrayView cash = q.utf8(Q::Cash);
        const QByteArrayView time = shownStoredTime(q.utf8(Q::Time), timeText, otherTime);
        const double d = leadingDouble(cash) - (leadingDouble(total) - leadingDouble(discount));
        const std::string owed = Accounts::owes(d) ? fixedDecimal(d, 2) : std::string();
        cells[HistoryList::Number] = q.utf8(Q::Number);
        cells[HistoryList::Customer] = q.utf8(Q::Customer);
        cells[HistoryList::Telephone] = q.utf8(Q::Telephone);
        cells[HistoryList::Time] = time;
        cells[HistoryList::Total] = total;
        cells[HistoryList::Owed] = QByteArrayView(owed.data(), qsizetype(owed.size()));
        cells[HistoryList::Remark] = q.utf8(Q::Remark);
        cells[HistoryList::Discount] = discount;
        cells[HistoryList::Cash] = cash;
        rows.appendRow(cells, HistoryList::ColumnCount);
    }
    return list;
}

HistoryTotals TotalsOf(const HistoryList& orders) {
    const TextTable& rows = orders.rows();
    double amount = 0.0;
    double owed = 0.0;
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        amount += leadingDouble(rows.utf8(r, HistoryList::Total));
        owed += leadingDouble(rows.utf8(r, HistoryList::Owed));
    }
    return HistoryTotals{int(rows.rowCount()), TextNumber::money(amount), TextNumber::money(owed)};
}

LineTotals LineTotalsOf(const QList<OrderLine>& lines) {
    const OrderMath::Totals t = OrderMath::totals(lines);
    return LineTotals{t.quantity, t.area};
}

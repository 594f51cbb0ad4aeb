/*
 * Reads stored orders into a list of ready-to-show text cells and keeps the sums of amount and
 * debt beside them in whole cents. OrderHistoryReader steps through the query in portions and
 * hands each row to HistoryList::appendOrder(), which works out the debt and the shown time.
 * Appending, merging and removing all adjust the sums, so TotalsOf() only has to format them.
 * QueryOrderHistory() runs a reader to its end in one go.
 */
#include "reports/OrderHistory.h"

#include "customers/Accounts.h"
#include "order/OrderMath.h"
#include "store/Database.h"
#include "store/FixedDecimal.h"
#include "store/TextNumber.h"

#include <cmath>
#include <cstring>

using TextNumber::leadingDouble;

QString shownTime(const QDateTime& time) {
    // Written digit by digit: a month of orders formats thousands of times,
    // and the general formatter costs several times more than the query.
    const QDate day = time.date();
    // Only years 0 to 9999 fit the four places written below; other years and invalid times go to
    // the general formatter.
    if (!time.isValid() || day.year() < 0 || day.year() > 9999)
        return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QTime clock = time.time();
    // Starts as 19 spaces; position 10 is never overwritten and stays the gap between date and
    // time.
    QString text(19, u' ');
    // Fills from the right and pads with zeros: month 5 with two digits puts 5 at the second
    // place, then 0 at the first.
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
    // The result is a view, so its bytes must outlast this function; that is why the caller
    // supplies both buffers.
    other = shownTime(readDateTime(QString::fromUtf8(stored))).toUtf8();
    return other;
}

} // namespace

qint64 CentsOf(QByteArrayView money) {
    return TextNumber::cents(leadingDouble(money));
}

void HistoryList::appendOrder(const Rows& q) {
    using Q = OrderHistoryQuery;
    // The cells are views into the current query row and into timeText, otherTime and owed, which
    // must all stay alive until appendRow() has taken them.
    QByteArrayView cells[HistoryList::ColumnCount];
    char timeText[19];
    QByteArray otherTime;
    const QByteArrayView total = q.utf8(Q::Total);
    const QByteArrayView discount = q.utf8(Q::Discount);
    const QByteArrayView cash = q.utf8(Q::Cash);
    const double totalValue = leadingDouble(total);
    // Cash less the amount due, so a debt is negative: total 100, discount 10 and cash 60 give 60
    // - 90 = -30, stored as "-30.00" if Accounts::owes() counts it as owed. Otherwise the cell
    // stays empty.
    const double d = leadingDouble(cash) - (totalValue - leadingDouble(discount));
    const std::string owed = Accounts::owes(d) ? fixedDecimal(d, 2) : std::string();
    cells[Number] = q.utf8(Q::Number);
    cells[Customer] = q.utf8(Q::Customer);
    cells[Telephone] = q.utf8(Q::Telephone);
    cells[Time] = shownStoredTime(q.utf8(Q::Time), timeText, otherTime);
    cells[Total] = total;
    cells[Owed] = QByteArrayView(owed.data(), qsizetype(owed.size()));
    cells[Remark] = q.utf8(Q::Remark);
    cells[Discount] = discount;
    cells[Cash] = cash;
    m_rows.appendRow(cells, ColumnCount);
    m_amountCents += TextNumber::cents(totalValue); // as CentsOf(total)
    // Summed from the rounded text, not from d, so the total matches the cells and remove() can
    // take off exactly what was added.
    if (!owed.empty())
        m_owedCents += CentsOf(cells[Owed]);
}

void HistoryList::remove(qsizetype row) {
    if (row < 0 || row >= size())
        return;
    // The cents are read from the row's own cells, so this must come before the row is removed.
    m_amountCents -= CentsOf(m_rows.utf8(row, Total));
    m_owedCents -= CentsOf(m_rows.utf8(row, Owed));
    m_rows.removeRows(row);
}

void HistoryList::append(HistoryList&& more) {
    // A list holding nothing takes over the other's storage instead of copying rows. The move
    // replaces the filter too, so this list's own is put back.
    if (isEmpty() && m_rows.storedBytes() == 0) {
        const HistoryFilter filter = m_filter;
        *this = std::move(more);
        m_filter = filter;
        return;
    }
    m_rows.insertRows(m_rows.rowCount(), more.m_rows);
    m_amountCents += more.m_amountCents;
    m_owedCents += more.m_owedCents;
    more = HistoryList();
}

// Guesses the bytes from the rows so far: 100 rows holding 12000 bytes give 128 a row. An empty
// list has no average and uses 96.
void HistoryList::reserve(qsizetype orders) {
    // As many bytes a row as the rows so far hold, a little more for safety.
    const qsizetype perRow = isEmpty() ? 96 : m_rows.storedBytes() / size() + 8;
    m_rows.reserve(orders, orders * perRow);
}

OrderHistoryReader::OrderHistoryReader(Database& db, const HistoryFilter& filter, qint64 after,
                                       qint64 limit)
    : m_rows(OrderHistoryQuery(db).run(filter, after, limit)), m_last(after) {}

// True means more may follow, not that it does: if the last row fills the portion exactly, only
// the next call finds the end and returns false. m_done keeps next() from being called again after
// that.
bool OrderHistoryReader::read(HistoryList& into, qsizetype count) {
    for (qsizetype n = 0; n < count && !m_done; ++n) {
        if (!m_rows.next()) {
            m_done = true;
            break;
        }
        into.appendOrder(m_rows);
        m_last = m_rows.integer(OrderHistoryQuery::Entry);
    }
    return !m_done;
}

HistoryList QueryOrderHistory(Database& db, const HistoryFilter& filter) {
    HistoryList list(filter);
    OrderHistoryReader reader(db, filter);
    while (reader.read(list, 4096)) {
    }
    return list;
}

namespace {

// "-12.34" for -1234 cents.
QString centsText(qint64 cents) {
    // Division truncates toward zero, so -34 cents give whole 0 and part -34. The sign is
    // therefore taken from cents itself, which yields "-0.34".
    const qint64 whole = cents / 100;
    const qint64 part = cents % 100;
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    text += QString::number(whole < 0 ? -whole : whole);
    text += u'.';
    const qint64 fraction = part < 0 ? -part : part;
    text += QChar(u'0' + int(fraction / 10));
    text += QChar(u'0' + int(fraction % 10));
    return text;
}

} // namespace

HistoryTotals TotalsOf(const HistoryList& orders) {
    return HistoryTotals{int(orders.size()), centsText(orders.amountCents()),
                         centsText(orders.owedCents())};
}

LineTotals LineTotalsOf(const QList<OrderLine>& lines) {
    const OrderMath::Totals t = OrderMath::totals(lines);
    return LineTotals{t.quantity, t.area};
}

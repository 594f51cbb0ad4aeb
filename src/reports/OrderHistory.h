#pragma once

#include "order/OrderLine.h"
#include "order/OrderRepository.h"
#include "reports/DateRange.h"
#include "reports/OrderHistoryQuery.h"
#include "store/TextTable.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// The orders found, one row each, with the texts the history list shows,
// read straight into one table: a month of orders makes no string per field.
class HistoryList {
public:
    enum Column {
        Number,    // dh
        Customer,  // khmc
        Telephone, // lxdh
        Time,      // sj as shownTime() writes it
        Total,     // je
        Owed,      // "%.2lf" of xs − (je − yh) when owed (Accounts::owes), else empty
        Remark,    // bz
        Discount,  // yh
        Cash,      // xs
        ColumnCount
    };

    HistoryList() = default;
    explicit HistoryList(const HistoryFilter& filter) : m_filter(filter) {}

    qsizetype size() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Empty outside the list.
    QString text(qsizetype row, Column column) const { return m_rows.text(row, column); }
    void remove(qsizetype row);
    // Adds the orders of `more`, found by the same filter, at the end.
    void append(HistoryList&& more);
    // Room for about `orders` more orders like those in the list.
    void reserve(qsizetype orders);
    // Adds one order as the query gives it.
    void appendOrder(const Rows& order);

    // The filter the orders were found by.
    const HistoryFilter& filter() const { return m_filter; }
    // The sums of the 金额 and 欠款金额 columns, in whole cents, kept as
    // orders come and go.
    qint64 amountCents() const { return m_amountCents; }
    qint64 owedCents() const { return m_owedCents; }

    const TextTable& rows() const { return m_rows; }
    // For reordering the rows, which keeps the sums: orders are added and
    // removed through the functions above.
    TextTable& rows() { return m_rows; }

private:
    TextTable m_rows{ColumnCount};
    HistoryFilter m_filter;
    qint64 m_amountCents = 0;
    qint64 m_owedCents = 0;
};

// Reads the orders a filter finds piece by piece, in entry order, from
// those entered after a given one: a list of a million orders can be shown
// from its first rows on while the rest is still read.
class OrderHistoryReader {
public:
    // `after`: the 编号 of the last order already read (0 for none);
    // `limit`: how many to read at most (0 for all).
    OrderHistoryReader(Database& db, const HistoryFilter& filter, qint64 after = 0,
                       qint64 limit = 0);

    // Adds up to `count` more orders to the end of `into`; false once the
    // last one has been read.
    bool read(HistoryList& into, qsizetype count);
    // The 编号 of the last order read, `after` before the first.
    qint64 lastEntry() const { return m_last; }

private:
    Rows m_rows;
    qint64 m_last;
    bool m_done = false;
};

struct HistoryTotals {
    int count = 0;
    QString amount = QStringLiteral("0.00");
    QString owed = QStringLiteral("0.00");
};

struct LineTotals {
    QString quantity = QStringLiteral("0"); // whole pieces
    QString area = QStringLiteral("0.0000");
};

// The stored orders matching the filter, in entry order.
HistoryList QueryOrderHistory(Database& db, const HistoryFilter& filter);
HistoryTotals TotalsOf(const HistoryList& orders);
// The whole cents a money text of the list shows ("12.30" → 1230); beyond
// the largest figure the program takes, that largest; no number, 0.
qint64 CentsOf(QByteArrayView money);
LineTotals LineTotalsOf(const QList<OrderLine>& lines);

// The time of a stored order as the lists show it.
QString shownTime(const QDateTime& time);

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

    qsizetype size() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Empty outside the list.
    QString text(qsizetype row, Column column) const { return m_rows.text(row, column); }
    void remove(qsizetype row) { m_rows.removeRows(row); }

    const TextTable& rows() const { return m_rows; }
    TextTable& rows() { return m_rows; }

private:
    TextTable m_rows{ColumnCount};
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
LineTotals LineTotalsOf(const QList<OrderLine>& lines);

// The time of a stored order as the lists show it.
QString shownTime(const QDateTime& time);

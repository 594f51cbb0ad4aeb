#pragma once

#include "order/OrderLine.h"
#include "order/OrderRepository.h"
#include "reports/DateRange.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

struct HistoryFilter {
    std::optional<DateRange> range;
    QString number;       // exact
    QString customerPart; // anywhere in the name
    QString telephone;    // exact
};

struct HistoryRow {
    StoredOrder order;
    QString owed; // "%.2lf" of xs − (je − yh) when below zero, else empty
};
Q_DECLARE_TYPEINFO(HistoryRow, Q_RELOCATABLE_TYPE);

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
QList<HistoryRow> QueryOrderHistory(Database& db, const HistoryFilter& filter);
HistoryTotals TotalsOf(const QList<HistoryRow>& rows);
LineTotals LineTotalsOf(const QList<OrderLine>& lines);

// The time of a stored order as the lists show it.
QString shownTime(const QDateTime& time);

#pragma once

#include "customers/DebtQueries.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// One line of a customer's statement: an order, a deposit movement or a
// write-off, with the deposit balance and the debt after it.
struct StatementLine {
    enum class Kind { Order, Deposit, WriteOff };
    Kind kind = Kind::Order;
    QDateTime time;
    QString what;      // 订单, or the movement's type as stored, or 欠款核销
    QString reference; // the order number; the remark of a movement or a write-off
    // An order's figures as stored and its debt as it stands today (zero or
    // negative): a later write-off shows in what it paid.
    double amount = 0;
    double discount = 0;
    double paid = 0;
    double owed = 0;
    // A deposit movement's signed amount; a write-off's amount.
    double moved = 0;
    double depositBalance = 0; // after the line
    double debt = 0;           // after the line, zero or negative
};

// A customer's account over a period: where it stood before, every order,
// deposit movement and write-off of the period in time order, where it
// stands at the end and how old the debt is. Orders are counted as they
// stand today, as the history and the debt statistics count them, so a
// write-off is shown where it was made but moves the debt of its orders.
struct Statement {
    QString customer;
    std::optional<QDate> from; // none: from the first entry
    std::optional<QDate> to;   // none: up to now
    QDate asOf;                // the day the debt is aged on

    double openingDeposit = 0;
    double openingDebt = 0;
    QList<StatementLine> lines;
    double closingDeposit = 0;
    double closingDebt = 0;
    DebtByAge debtByAge; // of the closing debt

    // Sums over the period's lines.
    int orders = 0;
    double amount = 0;
    double discount = 0;
    double paid = 0;
    double owed = 0;
    double paidIn = 0;     // deposit movements that put money in
    double takenOut = 0;   // deposit movements that took money out (negative)
    double writtenOff = 0; // write-offs
    double netPosition() const { return closingDeposit + closingDebt; }

    // "2026-01-01 至 2026-12-13", "全部" for an open period.
    QString periodText() const;
};

// Reads the customer's statement over the days from `from` to `to`, both
// included, the debt aged on `to` (or on `today` without it). Throws
// DbError.
Statement ReadStatement(Database& db, const QString& customer, std::optional<QDate> from,
                        std::optional<QDate> to, const QDate& today);

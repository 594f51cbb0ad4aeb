#pragma once

#include "store/DbError.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

class Database;

// An order that still owes: d = xs − (je − yh) below zero.
struct UnpaidOrder {
    qint64 entry = 0; // 编号
    QString number;   // dh
    QDateTime time;
    double owed = 0.0; // d, negative
};

// One recorded write-off (hxjl).
struct WriteOffRecord {
    QDateTime time;
    QString owed;    // je: the selected debt before it, positive
    QString amount;  // sje: as typed
    QString handler; // jsr
    QString remark;  // bz
};

class WriteOffError : public DbError {
public:
    enum Kind { AmountAboveDebt, InsufficientDeposit };
    WriteOffError(Kind kind, const QString& text) : DbError(text), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Settling customers' debts: the payment is spread over the chosen orders
// from the oldest on by raising their stored cash received.
class DebtWriteOff {
public:
    explicit DebtWriteOff(Database& db) : m_db(db) {}

    QList<UnpaidOrder> unpaidOrders(const QString& customer);

    struct Request {
        QString customer;
        QSet<QString> orderNumbers; // the selected orders
        QString amount;             // as typed
        bool fromDeposit = false;
        QString handler;
        QString remark;
        QDateTime time;
    };
    struct Result {
        QString owedBefore;                // the selected debt, "%.2lf", positive
        std::optional<QString> newBalance; // when the deposit paid
        QMap<QString, QString> owedAfter;  // per settled order: new d, or "0"
    };
    // Writes the deposit movement, every order's new cash, the write-off
    // record and its row in the audit trail in one transaction. Refuses (WriteOffError) an amount
    // above the selected debt and, from the deposit, a balance that does not cover the whole
    // selected debt; nothing is written then.
    Result writeOff(const Request& request);

    // A write-off already settled: the orders' new cash received by order
    // number and the record. The deposit movement, if any, is the ledger's.
    struct Settlement {
        QString customer;
        QList<QPair<QString, QString>> cashByOrder; // dh, new xs
        WriteOffRecord record;
    };
    // Writes many settlements as given, without checks, in one transaction,
    // each statement prepared once for all of them.
    void recordMany(const QList<Settlement>& settlements);

    QList<WriteOffRecord> history(const QString& customer);
    // Deletes the customer's write-off records, with a row in the audit trail.
    void clearHistory(const QString& customer);

private:
    // The write-off itself, inside the transaction that holds the lock.
    Result writeOffLocked(const Request& r);

    Database& m_db;
};

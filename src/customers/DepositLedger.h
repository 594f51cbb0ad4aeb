#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Database;

// The prepaid deposit movements (yck). A customer's balance is the running
// balance stored with its newest movement.
class DepositLedger {
public:
    explicit DepositLedger(Database& db) : m_db(db) {}

    // The stored balance text of the newest movement; none when the customer
    // has no movement at all.
    std::optional<QString> balanceText(const QString& customer);
    // The balance for display: the stored text, "0" when there is none.
    QString shownBalance(const QString& customer);

    struct Movement {
        QString customer;
        QDateTime time;
        QString kind;   // lx
        QString amount; // je as shown, "-" in front for money taken out
        QString handler;
        QString remark;
    };
    // Writes a movement with its new balance "%.2lf", and its row in the
    // audit trail, and returns that text. Call inside the transaction that
    // read the balance.
    QString append(const Movement& movement, double newBalance);
    // Writes many movements, each with its new balance, in one transaction,
    // the statement prepared once for all of them.
    void appendMany(const QList<QPair<Movement, double>>& movements);

    struct Entry {
        qint64 id = 0; // bh
        QDateTime time;
        QString kind;
        QString amount;
        QString balance;
        QString handler;
        QString remark;
    };
    // Every movement of the customer in entry order.
    QList<Entry> history(const QString& customer);

    // A pay-in ("充值") or refund ("退还") as typed, in whole cents: the amount
    // is stored with "+" or "-" in front, and the new balance is computed from the newest
    // stored movement in the same transaction. Returns the stored movement.
    Entry record(const QString& customer, const QDateTime& time, bool refund,
                 const QString& typedAmount, const QString& handler, const QString& remark);

private:
    Database& m_db;
};

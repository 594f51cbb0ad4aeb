#pragma once

#include <QDateTime>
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
    // Writes a movement with its new balance "%.2lf" and returns that text.
    // Call inside the transaction that read the balance.
    QString append(const Movement& movement, double newBalance);

private:
    Database& m_db;
};

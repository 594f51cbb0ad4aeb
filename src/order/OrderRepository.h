#pragma once

#include "order/OrderLine.h"
#include "store/DbError.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;
class Rows;

// The header of a stored order (lsdj).
struct StoredOrder {
    qint64 entry = 0;  // 编号, the entry order
    QString number;    // dh
    QString customer;  // khmc
    QString telephone; // lxdh
    QDateTime time;    // sj
    QString total;     // je
    QString discount;  // yh
    QString cash;      // xs
    QString remark;    // bz

    // The lsdj columns every reader selects, in the order fromRow reads them.
    static QString columns();
    static StoredOrder fromRow(const Rows& row);
};
Q_DECLARE_TYPEINFO(StoredOrder, Q_RELOCATABLE_TYPE);

// Why a save was refused before anything was written.
class OrderSaveError : public DbError {
public:
    enum Kind {
        EmptyNumber,
        DuplicateNumber,
        InsufficientDeposit,
        OutOfBounds,
        ChangedElsewhere,
        BeyondCreditLimit
    };
    OrderSaveError(Kind kind, const QString& text) : DbError(text), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Money taken from the customer's prepaid deposit by an order.
struct DepositPayment {
    QString amount;  // the cash box text
    QString handler; // the operator
};

// What the counter knew of the order it saves.
struct SaveBasis {
    // The program drew the number (it was not typed or loaded): when another
    // counter took it meanwhile, the next free one is used instead.
    bool numberDrawn = false;
    // A re-save: the stored order as it was loaded. When another counter
    // changed or deleted it since, the save is refused.
    std::optional<StoredOrder> loaded;
    QList<OrderLine> loadedLines;
    // The operator, who has the right to, chose to take the customer's debt
    // beyond its credit limit. Without it such a save is refused.
    bool beyondCreditLimit = false;
};

// What a save stored.
struct StoreResult {
    QString number;                    // the order number it was stored under
    std::optional<QString> newBalance; // when the order was paid from the deposit
};

// An order with its lines, as a bulk write takes them.
struct OrderRecord {
    StoredOrder order;
    QList<OrderLine> lines;
};

// All SQL of stored orders (lsdj with its djmx lines).
class OrderRepository {
public:
    explicit OrderRepository(Database& db) : m_db(db) {}

    bool numberExists(const QString& number);

    // Stores the order, its lines and its deposit movement in one transaction,
    // replacing the stored order `replacing` when given. Paid from the
    // deposit, a replacing save moves only the difference to what the
    // earlier saves of that order took; paid otherwise, it leaves their
    // movements as they are. Nothing is written
    // when any step fails: an OrderSaveError says why it was refused, another
    // DbError carries the engine's text. The order numbers and the deposit
    // of the customers concerned are locked meanwhile, so that counters
    // saving at the same moment come one after the other.
    StoreResult store(const StoredOrder& order, const QList<OrderLine>& lines,
                      const std::optional<DepositPayment>& payment,
                      const QString& replacing = QString(), const SaveBasis& basis = {});

    // Stores many orders with their lines in one transaction, each statement
    // prepared once for all of them; no deposit moves. An empty number or a
    // figure out of bounds is refused as by store() before anything is
    // written; a number stored already fails on the unique index.
    void storeMany(const QList<OrderRecord>& orders);

    // Navigation by entry order.
    std::optional<qint64> lastEntry();
    std::optional<qint64> previousEntry(qint64 entry);
    std::optional<qint64> nextEntry(qint64 entry);
    std::optional<qint64> findEntry(const QString& number);

    std::optional<StoredOrder> load(qint64 entry);
    std::optional<StoredOrder> loadByNumber(const QString& number);
    QList<OrderLine> lines(const QString& number);

    // Deletes the order's header and lines together, with its row in the
    // audit trail.
    void remove(const QString& number);

private:
    // The next number after `taken` that no stored order has.
    QString nextFreeNumber(const QString& taken);
    // The save itself, inside its transaction.
    StoreResult storeLocked(const StoredOrder& order, const QList<OrderLine>& lines,
                            const std::optional<DepositPayment>& payment, const QString& replacing,
                            const SaveBasis& basis);
    std::optional<qint64> entryOf(const QString& sql, const QVariantList& values);
    void removeRows(const QString& number);
    Database& m_db;
};

/*
 * Stores, finds, loads and deletes orders, each held as one row in lsdj and its lines in djmx,
 * linked by the order number dh. Saving a single order runs in one transaction: it takes the
 * locks, checks the replaced order, removes its rows, settles the number, tests the credit limit,
 * moves the deposit and then inserts. A refusal is thrown as OrderSaveError. Batches go through
 * storeMany, which skips the locks, the deposit and the limit, and browsing uses the entry number
 * 编号.
 */
#include "order/OrderRepository.h"

#include "customers/CreditLimit.h"
#include "customers/DepositLedger.h"
#include "order/OrderMath.h"
#include "store/AuditTrail.h"
#include "store/Database.h"
#include "store/TextNumber.h"

#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>

QString StoredOrder::columns() {
    // fromRow reads these columns by position, so a change in their order has to be made in both
    // places.
    return QStringLiteral("编号,dh,khmc,lxdh,sj,je,yh,xs,bz");
}

StoredOrder StoredOrder::fromRow(const Rows& q) {
    StoredOrder o;
    o.entry = q.integer(0);
    o.number = q.text(1);
    o.customer = q.text(2);
    o.telephone = q.text(3);
    o.time = readDateTime(q.value(4));
    o.total = q.text(5);
    o.discount = q.text(6);
    o.cash = q.text(7);
    o.remark = q.text(8);
    return o;
}

namespace {

QString paymentKind(const QString& number) {
    // This text is also the key by which takenByOrder finds an order's deposit movements again.
    // With a different wording, movements already stored would no longer be counted.
    return QStringLiteral("订单[%1]支付").arg(number);
}

OrderSaveError depositTooSmall(const QString& customer) {
    return OrderSaveError(
        OrderSaveError::InsufficientDeposit,
        QStringLiteral("客户[%1] 的预存款不足，无法完成支付，请充值后再操作或选择其他方式支付。")
            .arg(customer));
}

// Cents that the saves of the order `number` took from the customer's
// deposit so far, less what they gave back.
qint64 takenByOrder(Database& db, const QString& customer, const QString& number) {
    Rows q = db.rows(QStringLiteral("select je from yck where kh=? and lx=?"),
                     {customer, paymentKind(number)});
    qint64 taken = 0;
    // Payments are stored with a minus sign and returns with a plus, hence the subtraction: -50.00
    // and then +20.00 leave 3000 cents taken.
    while (q.next())
        taken -= TextNumber::cents(TextNumber::leadingDouble(q.utf8(0)));
    return taken;
}

// Moves `cents` out of the customer's deposit (back into it when negative)
// for the order `number`, and returns the new balance. The balance comes
// from the newest stored movement inside this transaction, never from a
// label that another counter may have outdated.
QString moveForOrder(Database& db, const QString& customer, const QString& number,
                     const QDateTime& time, qint64 cents, const QString& amountText,
                     const QString& handler) {
    DepositLedger ledger(db);
    const std::optional<QString> balance = ledger.balanceText(customer);
    // A customer without a deposit balance is refused too, even for an amount of 0. A negative
    // amount gives money back and passes as long as the balance is not itself further below zero.
    if (!balance || cents > TextNumber::cents(TextNumber::leadingDouble(*balance)))
        throw depositTooSmall(customer);
    // Nothing to move means no ledger entry, for instance when an order is saved again with the
    // same payment.
    if (cents == 0)
        return *balance;
    // A difference between two saves has no text of its own, so it is written from the cents; the
    // sign is added below. With a balance of 100 and 3000 cents, -30.00 is recorded and 70
    // remains.
    const QString amount =
        amountText.isEmpty() ? TextNumber::money(std::abs(cents) / 100.0) : amountText;
    return ledger.append(DepositLedger::Movement{customer, time, paymentKind(number),
                                                 QString(cents > 0 ? u'-' : u'+') + amount, handler,
                                                 QString()},
                         TextNumber::leadingDouble(*balance) - double(cents) / 100.0);
}

// Takes the order's payment from its customer's deposit. A save that
// replaces a stored order takes only what it adds to what the earlier saves
// took, or gives back what it takes less; when the customer or the number
// changed, the earlier saves are given back in full to whom they were taken
// from.
QString takeFromDeposit(Database& db, const StoredOrder& order, const DepositPayment& payment,
                        const std::optional<StoredOrder>& replaced) {
    const QString amount = TextNumber::wholeCents(payment.amount);
    const qint64 cents = TextNumber::cents(TextNumber::leadingDouble(amount));
    if (!replaced)
        return moveForOrder(db, order.customer, order.number, order.time, cents, amount,
                            payment.handler);
    const qint64 taken = takenByOrder(db, replaced->customer, replaced->number);
    // Same customer and number: only the difference moves. If 50 was taken before and the payment
    // is now 80, 30 more is taken; if it is now 30, 20 goes back. When nothing was taken before,
    // the amount's own text is kept.
    if (replaced->customer == order.customer && replaced->number == order.number)
        return moveForOrder(db, order.customer, order.number, order.time, cents - taken,
                            taken == 0 ? amount : QString(), payment.handler);
    // The return comes before the new payment, so when only the number changed, the customer's
    // balance is filled up again before it is tested.
    if (taken != 0)
        moveForOrder(db, replaced->customer, replaced->number, order.time, -taken, QString(),
                     payment.handler);
    return moveForOrder(db, order.customer, order.number, order.time, cents, amount,
                        payment.handler);
}

// A figure that is not finite or beyond the largest one is a slip that no
// shop means to keep; stored, it would vanish from or swamp every total.
void refuseFiguresOutOfBounds(const StoredOrder& order, const QList<OrderLine>& lines) {
    // The lines and the three figures of the order itself are tested, so one bad figure anywhere
    // refuses the whole save.
    bool sane = std::all_of(lines.cbegin(), lines.cend(), OrderMath::isSaneLine);
    for (const QString& figure : {order.total, order.discount, order.cash})
        sane = sane && TextNumber::isSaneFigure(TextNumber::leadingDouble(figure));
    if (!sane)
        throw OrderSaveError(OrderSaveError::OutOfBounds,
                             QStringLiteral("订单中有无效或过大的数值（不能超过1000000000），"
                                            "订单不能保存！"));
}

const QString kInsertOrder = QStringLiteral("insert into lsdj(dh,khmc,lxdh,sj,je,yh,xs,bz) "
                                            "values(?,?,?,?,?,?,?,?)");
const QString kInsertLine =
    QStringLiteral("insert into djmx(dh,ywlx,ywlb,ywmc,dw,cd,hd,dj,sl,mj,shuchufei,xiangcefei,xj,"
                   "bz) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

QVariantList orderValues(Database& db, const StoredOrder& order) {
    // The values are bound by position and must follow the column list of kInsertOrder.
    return {order.number, order.customer, order.telephone, db.dateTimeValue(order.time),
            order.total,  order.discount, order.cash,      order.remark};
}

QVariantList lineValues(const QString& number, const OrderLine& line) {
    // Follows the column list of kInsertLine. The line's own number is not stored; lines() counts
    // it anew when reading.
    return {number,
            line.at(OrderLine::Material),
            line.at(OrderLine::Category),
            line.at(OrderLine::Business),
            line.at(OrderLine::Unit),
            line.at(OrderLine::Length),
            line.at(OrderLine::Width),
            line.at(OrderLine::Price),
            line.at(OrderLine::Quantity),
            line.at(OrderLine::Area),
            line.at(OrderLine::OutputFee),
            line.at(OrderLine::MakingFee),
            line.at(OrderLine::Subtotal),
            line.at(OrderLine::Remark)};
}

// An order's figures as the audit trail keeps them.
QString figuresOf(const StoredOrder& order) {
    QString text = QStringLiteral("合计 %1").arg(order.total);
    // The discount is named only when it is not zero, so its absence from an audit text means
    // there was none.
    if (TextNumber::leadingDouble(order.discount) != 0.0)
        text += QStringLiteral(" 优惠 %1").arg(order.discount);
    return text + QStringLiteral(" 现收 %1").arg(order.cash);
}

void refuseEmptyNumber(const StoredOrder& order) {
    if (order.number.isEmpty())
        throw OrderSaveError(OrderSaveError::EmptyNumber, QStringLiteral("单号不能为空！"));
}

} // namespace

bool OrderRepository::numberExists(const QString& number) {
    return m_db.scalar(QStringLiteral("select count(*) from lsdj where dh=?"), {number}).toInt() >
           0;
}

namespace {

OrderSaveError duplicateNumber() {
    return OrderSaveError(OrderSaveError::DuplicateNumber,
                          QStringLiteral("已有重复的单号，请检查当前电脑的日期是否正确？"));
}

bool sameOrder(const StoredOrder& a, const StoredOrder& b) {
    // Texts are compared as they stand, so 5 and 5.00 count as a change although the figures are
    // equal.
    return a.entry == b.entry && a.number == b.number && a.customer == b.customer &&
           a.telephone == b.telephone && a.time == b.time && a.total == b.total &&
           a.discount == b.discount && a.cash == b.cash && a.remark == b.remark;
}

bool sameLines(const QList<OrderLine>& a, const QList<OrderLine>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The running number is left out, but the sequence counts: the same lines in another order
        // are a difference.
        for (int c = OrderLine::Material; c <= OrderLine::Remark; ++c) {
            if (a.at(i).cells[c] != b.at(i).cells[c])
                return false;
        }
    }
    return true;
}

} // namespace

QString OrderRepository::nextFreeNumber(const QString& taken) {
    // A drawn number is the time to the second, all digits: the one after
    // the highest stored number of its length from there on (digits of one
    // length sort as numbers do). Any other text gets a counter behind it.
    bool digits = !taken.isEmpty() && taken.size() <= 18;
    // isDigit also accepts digits of other scripts, so the code point is limited to ASCII. The
    // limit of 18 characters above keeps the number within a 64-bit integer.
    for (QChar c : taken)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (digits) {
        // The number taken has to be stored already, as it is when storeLocked calls this;
        // otherwise the query may find nothing and the count would start from 0.
        const QString highest =
            m_db.scalar(QStringLiteral("select max(dh) from lsdj where dh>=? and length(dh)=?"),
                        {taken, int(taken.size())})
                .toString();
        // The padding keeps leading zeros: when 0099 is taken and 0104 is the highest stored, the
        // result is 0105.
        return QString::number(highest.toLongLong() + 1).rightJustified(taken.size(), u'0');
    }
    // The counter starts at 2 because the bare text is the first: A7 is followed by A7-2, then
    // A7-3.
    for (int n = 2;; ++n) {
        const QString candidate = taken + u'-' + QString::number(n);
        if (!numberExists(candidate))
            return candidate;
    }
}

StoreResult OrderRepository::store(const StoredOrder& order, const QList<OrderLine>& lines,
                                   const std::optional<DepositPayment>& payment,
                                   const QString& replacing, const SaveBasis& basis) {
    // These two checks need only the arguments, so they refuse a bad order before any lock is
    // taken.
    refuseEmptyNumber(order);
    refuseFiguresOutOfBounds(order, lines);
    StoreResult result;
    // The work may be run more than once, so storeLocked has to start afresh each time and the
    // result is replaced as a whole.
    m_db.inRetriedTransaction(
        [&] { result = storeLocked(order, lines, payment, replacing, basis); });
    return result;
}

StoreResult OrderRepository::storeLocked(const StoredOrder& order, const QList<OrderLine>& lines,
                                         const std::optional<DepositPayment>& payment,
                                         const QString& replacing, const SaveBasis& basis) {
    // The duplicate test, the search for a free number and the insert belong together; the lock
    // comes first so that no other counter takes the number in between.
    m_db.lockOrderNumbers();
    std::optional<StoredOrder> current;
    // The replaced order is read before the customers are locked, because its customer has to be
    // known for that. An empty text in replacing means a new order.
    if (!replacing.isEmpty())
        current = loadByNumber(replacing);
    // Both customers are locked when an order is replaced, since its payment may go back to one
    // and be taken from the other.
    m_db.lockCustomers(current ? QStringList{order.customer, current->customer}
                               : QStringList{order.customer});
    // With a loaded order to compare, the save goes on only if the stored order and its lines
    // still match it exactly. An order that has vanished is refused as well, instead of being
    // stored anew.
    if (basis.loaded) {
        // Read again under the locks: what another counter stored last counts.
        if (current)
            current = load(current->entry);
        if (!current || !sameOrder(*current, *basis.loaded) ||
            !sameLines(this->lines(current->number), basis.loadedLines))
            throw OrderSaveError(OrderSaveError::ChangedElsewhere,
                                 QStringLiteral("订单[%1]在调出后已被其他电脑修改或删除，不能保存。"
                                                "请重新调出这张订单后再修改。")
                                     .arg(basis.loaded->number));
    }
    // The old rows go before the duplicate test; otherwise an order saved again under its own
    // number would be refused as its own duplicate.
    if (!replacing.isEmpty())
        removeRows(replacing);
    StoredOrder stored = order;
    // The duplicate is found before any money moves; the unique index backs
    // this up.
    if (numberExists(stored.number)) {
        // Only a drawn number may be swapped for the next free one; any other duplicate is
        // refused. The number finally used goes back to the caller in the result.
        if (!basis.numberDrawn)
            throw duplicateNumber();
        stored.number = nextFreeNumber(stored.number);
    }
    // The limit is tested on the debt as it stands under the customer's
    // lock: what another counter saved since the question counts.
    if (!basis.beyondCreditLimit) {
        // owedBy is below zero when the order leaves a debt, and that signed figure is what the
        // limit test receives. The test is left out when the basis already allows going beyond the
        // limit.
        if (const std::optional<CreditLimit::Overrun> over =
                CreditLimit::overrun(m_db, stored.customer,
                                     OrderMath::owedBy(stored.total, stored.discount, stored.cash)))
            throw OrderSaveError(OrderSaveError::BeyondCreditLimit,
                                 CreditLimit::grewElsewhere(stored.customer, *over));
    }
    StoreResult result;
    result.number = stored.number;
    // The payment is booked for stored, not for order, so the ledger carries the final number. It
    // needs the replaced order as read above, since its rows are already gone.
    if (payment)
        result.newBalance = takeFromDeposit(m_db, stored, *payment, current);
    m_db.exec(kInsertOrder, orderValues(m_db, stored));
    for (const OrderLine& line : lines)
        m_db.exec(kInsertLine, lineValues(stored.number, line));
    // Only a save that replaced an order leaves an audit record. The customers are named in front
    // of the figures when the order passed from one to another.
    if (current) {
        const bool sameCustomer = current->customer == stored.customer;
        AuditTrail::record(
            m_db, AuditTrail::Kind::ResaveOrder, stored.number,
            AuditTrail::change(
                sameCustomer ? figuresOf(*current) : current->customer + u' ' + figuresOf(*current),
                sameCustomer ? figuresOf(stored) : stored.customer + u' ' + figuresOf(stored)));
    }
    return result;
}

void OrderRepository::storeMany(const QList<OrderRecord>& orders) {
    // The whole batch is checked before anything is written, so one bad order keeps all of them
    // out. Numbers are not tested for duplicates here, and none is swapped for a free one.
    for (const OrderRecord& r : orders) {
        refuseEmptyNumber(r.order);
        refuseFiguresOutOfBounds(r.order, r.lines);
    }
    Transaction transaction(m_db);
    // The statements are prepared once and run again for each order and line, which spares
    // preparing them anew in a large batch.
    PreparedStatement insertOrder(m_db, kInsertOrder);
    PreparedStatement insertLine(m_db, kInsertLine);
    for (const OrderRecord& r : orders) {
        insertOrder.run(orderValues(m_db, r.order));
        for (const OrderLine& line : r.lines)
            insertLine.run(lineValues(r.order.number, line));
    }
    transaction.commit();
}

std::optional<qint64> OrderRepository::entryOf(const QString& sql, const QVariantList& values) {
    const QVariant v = m_db.scalar(sql, values);
    // max and min over no rows still return one row holding NULL, so an empty result shows up as a
    // null value and not just as an invalid one.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<qint64> OrderRepository::lastEntry() {
    return entryOf(QStringLiteral("select max(编号) from lsdj"), {});
}

std::optional<qint64> OrderRepository::previousEntry(qint64 entry) {
    // Deleted orders leave gaps, so the neighbour is searched for and not counted: with entries 3
    // and 7 stored, the one before 7 is 3.
    return entryOf(QStringLiteral("select max(编号) from lsdj where 编号<?"), {entry});
}

std::optional<qint64> OrderRepository::nextEntry(qint64 entry) {
    return entryOf(QStringLiteral("select min(编号) from lsdj where 编号>?"), {entry});
}

std::optional<qint64> OrderRepository::findEntry(const QString& number) {
    // Should a number occur more than once, the lowest entry is taken; an unknown number gives no
    // value.
    return entryOf(QStringLiteral("select min(编号) from lsdj where dh=?"), {number});
}

std::optional<StoredOrder> OrderRepository::load(qint64 entry) {
    Rows q = m_db.rows(
        QStringLiteral("select %1 from lsdj where 编号=?").arg(StoredOrder::columns()), {entry});
    if (!q.next())
        return std::nullopt;
    return StoredOrder::fromRow(q);
}

std::optional<StoredOrder> OrderRepository::loadByNumber(const QString& number) {
    const std::optional<qint64> entry = findEntry(number);
    return entry ? load(*entry) : std::nullopt;
}

QList<OrderLine> OrderRepository::lines(const QString& number) {
    // Lines come back in the order they were written.
    const QString order = m_db.insertionOrder();
    Rows q = m_db.rows(
        QStringLiteral("select ywlx,ywlb,ywmc,dw,cd,hd,dj,sl,mj,shuchufei,xiangcefei,xj,bz "
                       "from djmx where dh=?") +
            order,
        {number});
    QList<OrderLine> list;
    while (q.next()) {
        OrderLine line;
        // Numbers are given from 1 in reading order, so they can differ from those the lines had
        // on screen when they were saved.
        line.number = int(list.size()) + 1;
        // The query starts with the material, which is column 1 of the line but field 0 of the
        // row, hence c - 1. The select list has to keep the order of OrderLine::Column.
        for (int c = OrderLine::Material; c <= OrderLine::Remark; ++c)
            line.cells[c] = q.text(c - 1);
        list.append(line);
    }
    return list;
}

void OrderRepository::remove(const QString& number) {
    m_db.inRetriedTransaction([&] {
        // The customer's debt changes with the order: not while another
        // counter writes it off.
        const std::optional<StoredOrder> order = loadByNumber(number);
        // Without a matching order there is no customer to lock and nothing to record, yet any
        // lines left under the number are still deleted.
        if (order)
            m_db.lockCustomers({order->customer});
        removeRows(number);
        // The figures come from the order read before the deletion, as its row no longer exists
        // here.
        if (order)
            AuditTrail::record(m_db, AuditTrail::Kind::DeleteOrder, number,
                               order->customer + u' ' + figuresOf(*order));
    });
}

void OrderRepository::removeRows(const QString& number) {
    // Has to run inside the caller's transaction: between the two deletes the lines exist without
    // their order.
    m_db.exec(QStringLiteral("delete from lsdj where dh=?"), {number});
    m_db.exec(QStringLiteral("delete from djmx where dh=?"), {number});
}

// One counter of a busy shop, for the test of several counters on one
// server: saves orders (half of them paid from the deposits of the same few
// customers), takes pay-ins and writes off debts, with random pauses, all
// through the program's own repositories. Prints what it did on one line.
//
//   counter_worker URL COUNTER ORDERS SEED

#include "customers/DebtWriteOff.h"
#include "customers/DepositLedger.h"
#include "order/OrderRepository.h"
#include "store/Database.h"
#include "store/DataStore.h"
#include "store/TextNumber.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

// refused counts both withdrawals and write-offs that were turned down. An order refused for its
// deposit and then saved otherwise adds to refused and to orders.
struct Tally {
    int orders = 0, fromDeposit = 0, payIns = 0, writeOffs = 0, refused = 0, renumbered = 0;
};

// Amounts are summed as whole cents in integers and become text here, so adding up the lines
// gathers no rounding error.
QString cents(qint64 value) {
    return TextNumber::money(double(value) / 100.0);
}

// Quantity is 1, so price and subtotal are the same text. The index gives the lines of one order
// different sizes: 5寸, 6寸, 7寸.
OrderLine lineOf(int index, qint64 subtotal) {
    OrderLine line;
    line.at(OrderLine::Material) = QStringLiteral("数码");
    line.at(OrderLine::Category) = QStringLiteral("冲印");
    line.at(OrderLine::Business) = QStringLiteral("%1寸").arg(index + 5);
    line.at(OrderLine::Quantity) = QStringLiteral("1");
    line.at(OrderLine::Price) = cents(subtotal);
    line.at(OrderLine::Subtotal) = cents(subtotal);
    return line;
}

// The upper bound of bounded() is excluded: customers run from 1 to 5, an order has one to three
// lines, and a line costs 1.00 to 49.99. So few customers make counters meet on the same deposits.
void saveOrder(Database& db, QRandomGenerator& random, int counter, int index, Tally& tally) {
    const QString customer = QStringLiteral("客户%1").arg(random.bounded(1, 6));
    const int lineCount = random.bounded(1, 4);
    QList<OrderLine> lines;
    qint64 total = 0;
    for (int i = 0; i < lineCount; ++i) {
        const qint64 subtotal = random.bounded(100, 5000);
        lines.append(lineOf(i, subtotal));
        total += subtotal;
    }
    bool deposit = random.bounded(2) == 0;
    // A deposit that is too small leads to another pass without one. Customer and lines stay the
    // same, while cash, time and number are made anew.
    for (;;) {
        // Cash paid: all of it from the deposit, else anything up to the total.
        const qint64 cash = deposit ? total : random.bounded(total + 1);
        StoredOrder order;
        order.customer = customer;
        order.time = QDateTime::currentDateTime();
        // The number is accurate to the second, so two counters can propose the same one. The
        // result of store() tells which number was used, and a difference counts as renumbered.
        order.number = order.time.toString(QStringLiteral("yyyyMMddhhmmss"));
        order.total = cents(total);
        order.cash = cents(cash);
        // Writes the order's own figures into the row, so what was stored can be compared with
        // what was sent.
        order.remark = QStringLiteral("counter=%1 order=%2 lines=%3 cash=%4")
                           .arg(counter)
                           .arg(index)
                           .arg(lineCount)
                           .arg(cents(cash));
        SaveBasis basis;
        basis.numberDrawn = true;
        try {
            const StoreResult stored = OrderRepository(db).store(
                order, lines,
                deposit ? std::optional<DepositPayment>(DepositPayment{order.cash, "柜台"})
                        : std::nullopt,
                QString(), basis);
            ++tally.orders;
            tally.fromDeposit += deposit ? 1 : 0;
            tally.renumbered += stored.number != order.number ? 1 : 0;
            return;
        } catch (const OrderSaveError& e) {
            // Other reasons are passed on and end the loop, so they cannot be counted as ordinary
            // refusals.
            if (e.kind() != OrderSaveError::InsufficientDeposit)
                throw;
            ++tally.refused;
            deposit = false; // the customer pays otherwise, as at the counter
        }
    }
}

void payIn(Database& db, QRandomGenerator& random, Tally& tally) {
    const QString customer = QStringLiteral("客户%1").arg(random.bounded(1, 6));
    DepositLedger(db).record(customer, QDateTime::currentDateTime(), false,
                             cents(random.bounded(1000, 20000)), QStringLiteral("柜台"), QString());
    ++tally.payIns;
}

// Picks up to three unpaid orders at random and pays part or all of their debt. The list may be
// outdated by the time of the write-off, because other counters work on the same customers.
void writeOff(Database& db, QRandomGenerator& random, Tally& tally) {
    const QString customer = QStringLiteral("客户%1").arg(random.bounded(1, 6));
    const QList<UnpaidOrder> unpaid = DebtWriteOff(db).unpaidOrders(customer);
    if (unpaid.isEmpty())
        return;
    DebtWriteOff::Request request;
    request.customer = customer;
    double owed = 0;
    for (int i = 0; i < std::min<qsizetype>(3, unpaid.size()); ++i) {
        // The same order can be picked twice. Its debt is added on the first pick alone, since the
        // set of numbers holds it once; owed is negative, hence the subtraction.
        const UnpaidOrder& o = unpaid.at(random.bounded(int(unpaid.size())));
        if (!request.orderNumbers.contains(o.number))
            owed -= o.owed;
        request.orderNumbers.insert(o.number);
    }
    const qint64 owedCents = std::llround(owed * 100);
    // With 8.00 owed this draws 0 to 799 and adds one, giving 0.01 to 8.00: not zero and not more
    // than the debt.
    request.amount = cents(random.bounded(owedCents) + 1);
    request.fromDeposit = random.bounded(2) == 0;
    request.handler = QStringLiteral("柜台");
    request.time = QDateTime::currentDateTime();
    try {
        DebtWriteOff(db).writeOff(request);
        ++tally.writeOffs;
    } catch (const WriteOffError&) {
        // Another counter was quicker, or the deposit is short: as at the counter.
        ++tally.refused;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        err << "usage: counter_worker URL COUNTER ORDERS SEED\n";
        return 2;
    }
    const int counter = args.at(2).toInt();
    const int orders = args.at(3).toInt();
    // The seed fixes the sequence of random numbers, but not the whole run: refusals and unpaid
    // lists depend on the other counters and change how many are drawn.
    QRandomGenerator random(args.at(4).toUInt());
    // Settings go to a temporary folder of this process, while the database is the shared one
    // named in the URL.
    QTemporaryDir folder;
    DataFolderFiles files(folder.path());
    files.setDatabaseUrl(args.at(1));
    Database db;
    Tally tally;
    try {
        DataStore::open(db, files);
        for (int i = 0; i < orders; ++i) {
            // Two in ten rounds start with a pay-in and two in ten with a write-off attempt; an
            // order follows in every round. A completed run therefore reports as many orders as
            // were asked for.
            const int action = random.bounded(10);
            if (action < 2)
                payIn(db, random, tally);
            else if (action < 4)
                writeOff(db, random, tally);
            saveOrder(db, random, counter, i, tally);
            // The pause is in microseconds, so it stays below 3 ms.
            QThread::usleep(random.bounded(3000));
        }
    } catch (const DbError& e) {
        err << "counter " << counter << ": " << e.text() << '\n';
        return 1;
    }
    out << "orders=" << tally.orders << " fromDeposit=" << tally.fromDeposit
        << " payIns=" << tally.payIns << " writeOffs=" << tally.writeOffs
        << " refused=" << tally.refused << " renumbered=" << tally.renumbered
        << " retries=" << db.retriesMade() << '\n';
    return 0;
}

/*
 * Runs order saving, re-saving, deletion, entry navigation, debt totals and price lookup against a
 * database that each test creates for itself, so no state passes between tests. Small helpers
 * build order headers and lines, and put an opening deposit into the ledger. A test then drives
 * the repository and reads the result back, partly through its own methods and partly with direct
 * SQL on the tables. Most refusal tests check two things: the kind of error raised, and that row
 * counts and deposit movements are the same as before the attempt.
 */
#include "customers/Accounts.h"
#include "customers/DepositLedger.h"
#include "order/OrderRepository.h"
#include "pricing/PriceRepository.h"
#include "store/TextNumber.h"
#include "TestData.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// The digits match the order number 20250305143007 used below, and tests expect this moment back
// both as a QDateTime and as the stored text "2025-03-05 14:30:07".
const QDateTime kMoment(QDate(2025, 3, 5), QTime(14, 30, 7));

// Amounts are passed as text, so a test controls the exact form that reaches the database ("100"
// and "100.00" are different inputs). Telephone, time and remark are the same for every order
// built here.
StoredOrder header(const QString& number, const QString& customer, const QString& total,
                   const QString& discount, const QString& cash) {
    StoredOrder o;
    o.number = number;
    o.customer = customer;
    o.telephone = QStringLiteral("138");
    o.time = kMoment;
    o.total = total;
    o.discount = discount;
    o.cash = cash;
    o.remark = QStringLiteral("加急");
    return o;
}

// The quantity is fixed at 1, so the one amount serves as both unit price and subtotal and the
// line adds up. Tests that need a line that does not add up overwrite fields afterwards.
OrderLine line(const QString& name, const QString& subtotal) {
    OrderLine l;
    l.at(OrderLine::Category) = QStringLiteral("冲印");
    l.at(OrderLine::Business) = name;
    l.at(OrderLine::Price) = subtotal;
    l.at(OrderLine::Quantity) = QStringLiteral("1");
    l.at(OrderLine::Subtotal) = subtotal;
    return l;
}

int count(Database& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

// Writes the pay-in straight to the ledger, with the same figure as amount and as resulting
// balance. That only holds for a customer without earlier movements, so call it once per customer
// and before any order is paid from the deposit.
void payIn(Database& db, const QString& customer, double balance) {
    DepositLedger(db).append({customer, kMoment, "充值", QString::number(balance), "管理员", ""},
                             balance);
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it fills the table of rows for the slot of the same name, which then runs once per row
// and reads the columns with QFETCH.
class OrderStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storesHeaderAndLines();
    void debtGrowsOnCredit();
    void creditLimitHoldsAtTheSave_data();
    void creditLimitHoldsAtTheSave();
    void payFromDeposit();
    void depositRefusals_data();
    void depositRefusals();
    void figuresOutOfBoundsAreNotStored_data();
    void figuresOutOfBoundsAreNotStored();
    void duplicateFoundBeforeMoneyMoves();
    void failedLineWritesNothing();
    void storeManyWritesAllOrNothing_data();
    void storeManyWritesAllOrNothing();
    void resaveReplacesStoredVersion();
    void resaveOfAnOrderChangedElsewhereIsRefused_data();
    void resaveOfAnOrderChangedElsewhereIsRefused();
    void resaveFromDepositMovesTheDifference_data();
    void resaveFromDepositMovesTheDifference();
    void resaveUnderAnotherNumberOrCustomer_data();
    void resaveUnderAnotherNumberOrCustomer();
    void takenDrawnNumberGoesToTheNextFree();
    void navigationByEntryOrder();
    void deleteRemovesHeaderAndLines();
    void debtQueryReadsTextNumbers();
    void ownPricesDecideTheOwner();
};

void OrderStoreTest::storesHeaderAndLines() {
    FreshDatabase f;
    OrderRepository orders(f.db);
    orders.store(header("20250305143007", "张三", "100.00", "8", "100"),
                 {line("6寸", "60.00"), line("8寸", "40.00")}, std::nullopt);
    const StoredOrder o = *orders.loadByNumber("20250305143007");
    QCOMPARE(o.customer, QString("张三"));
    QCOMPARE(o.cash, QString("100"));
    QCOMPARE(o.discount, QString("8"));
    QCOMPARE(o.remark, QString("加急"));
    QCOMPARE(o.time, kMoment);
    // Reads the raw column to pin the text format of the time, which the round trip through
    // loadByNumber alone would not reveal.
    QCOMPARE(f.db.scalar("select sj from lsdj").toString(), QString("2025-03-05 14:30:07"));
    const QList<OrderLine> lines = orders.lines(o.number);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].at(OrderLine::Business), QString("6寸"));
    QCOMPARE(lines[1].at(OrderLine::Subtotal), QString("40.00"));
    // Line numbers start at 1, so the second line in the list carries 2.
    QCOMPARE(lines[1].number, 2);

    // An order with no lines and a zero total is accepted too; several later tests rely on this to
    // store headers alone.
    orders.store(header("20250305143008", "张三", "0.00", "", "0"), {}, std::nullopt);
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 2);
}

void OrderStoreTest::debtGrowsOnCredit() {
    FreshDatabase f;
    OrderRepository orders(f.db);
    orders.store(header("1", "李四", "100.00", "8", "50"), {line("a", "100.00")}, std::nullopt);
    // Debt is total less discount less cash: 100 - 8 - 50 = 42, shown as a negative amount.
    QCOMPARE(Accounts::totalDebtText(f.db, "李四"), QString("-42.00"));
    orders.store(header("2", "李四", "30.00", "", "40"), {}, std::nullopt); // change given
    orders.store(header("3", "李四", "20.00", "", "0"), {}, std::nullopt);  // on credit
    // The 10 overpaid on order "2" is change and does not reduce the debt, so only the 20 of order
    // "3" is added: 42 + 20 = 62. Crediting the change would give 52.
    QCOMPARE(Accounts::totalDebtText(f.db, "李四"), QString("-62.00"));
    QCOMPARE(Accounts::totalDebtText(f.db, "guest"), QString("0.00"));
}

void OrderStoreTest::creditLimitHoldsAtTheSave_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("cash");      // of the new order of 50
    QTest::addColumn<QString>("replacing"); // the stored order the save replaces
    QTest::addColumn<bool>("allowed");      // the operator chose to go beyond
    QTest::addColumn<bool>("stored");
    // 李四 owes 60 (order "1") before the save.
    QTest::newRow("no limit") << ""
                              << "0"
                              << "" << false << true;
    // The old 60 and the new 50 make 110, so a debt equal to the limit is still accepted, while
    // 109.99 in the next row is one cent short.
    QTest::newRow("up to the cent") << "110"
                                    << "0"
                                    << "" << false << true;
    QTest::newRow("one cent beyond") << "109.99"
                                     << "0"
                                     << "" << false << false;
    QTest::newRow("beyond, chosen") << "100"
                                    << "0"
                                    << "" << true << true;
    // A limit of "0" differs from an empty one: empty means no limit, while 0 refuses even the
    // 0.01 left open here (50 - 49.99).
    QTest::newRow("a limit of 0 takes no debt") << "0"
                                                << "49.99"
                                                << "" << false << false;
    // 李四 already owes 60 against a limit of 0, yet the save passes because a fully paid order adds
    // no debt.
    QTest::newRow("paid in full") << "0"
                                  << "50"
                                  << "" << false << true;
    // Replacing order "1": its own 60 no longer counts.
    QTest::newRow("re-save within the limit") << "50"
                                              << "0"
                                              << "1" << false << true;
}

void OrderStoreTest::creditLimitHoldsAtTheSave() {
    QFETCH(QString, limit);
    QFETCH(QString, cash);
    QFETCH(QString, replacing);
    QFETCH(bool, allowed);
    QFETCH(bool, stored);
    FreshDatabase f;
    OrderRepository orders(f.db);
    // Stored before the customer's limit is inserted, so this opening debt of 60 is accepted even
    // in the rows whose limit is 0.
    orders.store(header("1", "李四", "60", "0", "0"), {}, std::nullopt);
    f.db.exec("insert into custominfo(kh, xyed) values(?, ?)", {"李四", limit});
    SaveBasis basis;
    basis.beyondCreditLimit = allowed;
    // A re-save keeps the number of the order it replaces; a new order takes "2", which is free.
    const QString number = replacing.isEmpty() ? QStringLiteral("2") : replacing;
    try {
        orders.store(header(number, "李四", "50", "0", cash), {line("a", "50")}, std::nullopt,
                     replacing, basis);
        // Reached only when store() did not throw, so a row that expects a refusal fails here. The
        // handler below makes the opposite check.
        QVERIFY(stored);
    } catch (const OrderSaveError& e) {
        QVERIFY2(!stored, qPrintable(e.text()));
        QCOMPARE(e.kind(), OrderSaveError::BeyondCreditLimit);
        QVERIFY(e.text().contains("超过信用额度"));
        // Nothing of the order was written.
        QCOMPARE(count(f.db, "select count(*) from lsdj"), 1);
        // Order "1" was stored without lines, so a single row here could only come from the
        // refused order.
        QCOMPARE(count(f.db, "select count(*) from djmx"), 0);
        QCOMPARE(Accounts::totalDebtText(f.db, "李四"), QString("-60.00"));
    }
}

void OrderStoreTest::payFromDeposit() {
    FreshDatabase f;
    payIn(f.db, "王五", 100);
    OrderRepository orders(f.db);
    // The amount due is 100 - 8 = 92, which leaves 8.00 of the 100 paid in. The result carries
    // both the new balance and the number under which the order was stored.
    const StoreResult stored =
        orders.store(header("20250305143007", "王五", "100.00", "8", "92.00"),
                     {line("a", "100.00")}, DepositPayment{"92.00", "小李"});
    QCOMPARE(stored.newBalance.value(), QString("8.00"));
    QCOMPARE(stored.number, QString("20250305143007"));
    // Sorted newest first, so the first row is the payment and not the pay-in.
    Rows q = f.db.rows("select lx, je, ye, jsr, sj from yck where kh=? order by bh desc", {"王五"});
    QVERIFY(q.next());
    QCOMPARE(q.text(0), QString("订单[20250305143007]支付"));
    QCOMPARE(q.text(1), QString("-92.00"));
    QCOMPARE(q.text(2), QString("8.00"));
    QCOMPARE(q.text(3), QString("小李"));
    // The movement carries the time of the order, not the clock time of the save.
    QCOMPARE(q.text(4), QString("2025-03-05 14:30:07"));
    QCOMPARE(DepositLedger(f.db).shownBalance("王五"), QString("8.00"));
}

void OrderStoreTest::depositRefusals_data() {
    QTest::addColumn<bool>("hasMovement");
    QTest::addColumn<QString>("cash");
    // One cent more than the 100 paid in.
    QTest::newRow("too small") << true << "100.01";
    // A customer without any ledger entry is refused even when the amount to take is 0.
    QTest::newRow("no movement at all") << false << "0";
}

void OrderStoreTest::depositRefusals() {
    QFETCH(bool, hasMovement);
    QFETCH(QString, cash);
    FreshDatabase f;
    if (hasMovement)
        payIn(f.db, "王五", 100);
    OrderRepository orders(f.db);
    try {
        orders.store(header("1", "王五", "100.01", "", cash), {line("a", "100.01")},
                     DepositPayment{cash, "管理员"});
        QFAIL("refused expected");
    } catch (const OrderSaveError& e) {
        QCOMPARE(e.kind(), OrderSaveError::InsufficientDeposit);
        QCOMPARE(e.text(), QString("客户[王五] 的预存款不足，无法完成支付，请充值后再操作或选择"
                                   "其他方式支付。"));
    }
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 0);
    QCOMPARE(count(f.db, "select count(*) from djmx"), 0);
    // Only the pay-in may remain, if there was one; a refused payment leaves no movement behind.
    QCOMPARE(count(f.db, "select count(*) from yck"), hasMovement ? 1 : 0);
}

void OrderStoreTest::figuresOutOfBoundsAreNotStored_data() {
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("cash");
    // Each row has exactly one field beyond the bounds and keeps the header total at 10, so the
    // subtotal of a line and the cash are each shown to be checked on their own.
    QTest::newRow("a line's inf") << "inf"
                                  << "10";
    QTest::newRow("a line of 1e308") << "1e308"
                                     << "10";
    QTest::newRow("a line beyond 1e9") << "1000000000.01"
                                       << "10";
    // This cash also exceeds the deposit of 100, yet the expected error is OutOfBounds, so the
    // bounds have to be judged before the deposit is.
    QTest::newRow("cash of 1e20") << "10"
                                  << "1e20";
}

void OrderStoreTest::figuresOutOfBoundsAreNotStored() {
    QFETCH(QString, subtotal);
    QFETCH(QString, cash);
    FreshDatabase f;
    payIn(f.db, "王五", 100);
    OrderLine huge = line("a", "10");
    huge.at(OrderLine::Subtotal) = subtotal;
    // For "inf" the quantity becomes 1e308 while the price stays 10. Their product, 1e309, is
    // beyond the range of a double, so the subtotal is what such a line really computes to.
    huge.at(OrderLine::Quantity) = subtotal == "inf" ? "1e308" : "1";
    try {
        OrderRepository(f.db).store(header("1", "王五", "10.00", "", cash), {huge},
                                    DepositPayment{cash, "管理员"});
        QFAIL("refusal expected");
    } catch (const OrderSaveError& e) {
        QCOMPARE(e.kind(), OrderSaveError::OutOfBounds);
    }
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 0);
    QCOMPARE(count(f.db, "select count(*) from yck"), 1);
}

void OrderStoreTest::duplicateFoundBeforeMoneyMoves() {
    FreshDatabase f;
    payIn(f.db, "王五", 100);
    OrderRepository orders(f.db);
    // Not paid from the deposit and stored without lines, so the counts at the end can be compared
    // with one pay-in and no lines.
    orders.store(header("7", "王五", "10.00", "", "10"), {}, std::nullopt);
    try {
        // The deposit of 100 would cover the 10, so the number already in use is the only ground
        // for refusal. No replaced order is named, which makes this a new order and not a re-save.
        orders.store(header("7", "王五", "10.00", "", "10"), {line("a", "10.00")},
                     DepositPayment{"10", "管理员"});
        QFAIL("duplicate expected");
    } catch (const OrderSaveError& e) {
        QCOMPARE(e.kind(), OrderSaveError::DuplicateNumber);
    }
    QCOMPARE(count(f.db, "select count(*) from yck"), 1);
    QCOMPARE(count(f.db, "select count(*) from djmx"), 0);
    // An empty number is refused with the same error type as a taken one.
    QVERIFY_THROWS_EXCEPTION(OrderSaveError,
                             orders.store(header("", "王五", "1", "", "1"), {}, std::nullopt));
}

void OrderStoreTest::failedLineWritesNothing() {
    FreshDatabase f;
    payIn(f.db, "王五", 100);
    // The trigger raises an error only for the line named 坏. As that is the second line, the save
    // breaks off midway, and whatever was written before it has to be rolled back.
    installFailingTrigger(f.db, "no_lines", "insert", "djmx", "new.ywmc='坏'", "disk full");
    OrderRepository orders(f.db);
    try {
        orders.store(header("9", "王五", "30.00", "", "30"), {line("好", "10"), line("坏", "20")},
                     DepositPayment{"30", "管理员"});
        // A database failure must reach the caller as DbError. An OrderSaveError, which stands for
        // a refusal on business grounds, would be caught by the first handler and fail the test.
        QFAIL("failure expected");
    } catch (const OrderSaveError&) {
        QFAIL("not a refusal");
    } catch (const DbError& e) {
        QVERIFY(e.text().contains("disk full"));
    }
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 0);
    QCOMPARE(count(f.db, "select count(*) from djmx"), 0);
    QCOMPARE(count(f.db, "select count(*) from yck"), 1);
    QCOMPARE(DepositLedger(f.db).shownBalance("王五"), QString("100.00"));
}

void OrderStoreTest::storeManyWritesAllOrNothing_data() {
    QTest::addColumn<QString>("secondNumber");
    QTest::addColumn<QString>("secondSubtotal");
    QTest::addColumn<bool>("stored");
    QTest::newRow("both orders") << "2"
                                 << "20" << true;
    // The marker stands in the last line of the second order, the latest point at which the write
    // can fail.
    QTest::newRow("a line of the second fails") << "2"
                                                << "坏" << false;
    QTest::newRow("the first number again") << "1"
                                            << "20" << false;
    QTest::newRow("a figure out of bounds") << "2"
                                            << "1e308" << false;
}

// A bulk write is one transaction: the first order goes when the second fails.
void OrderStoreTest::storeManyWritesAllOrNothing() {
    QFETCH(QString, secondNumber);
    QFETCH(QString, secondSubtotal);
    QFETCH(bool, stored);
    FreshDatabase f;
    // Installed for every row, but it fires only where a subtotal is 坏; the other failing rows are
    // stopped by the repository's own checks.
    installFailingTrigger(f.db, "no_lines", "insert", "djmx", "new.xj='坏'", "disk full");
    OrderRepository orders(f.db);
    try {
        orders.storeMany({{header("1", "王五", "10.00", "", "10"), {line("好", "10.00")}},
                          {header(secondNumber, "王五", "20.00", "", "20"),
                           {line("六寸", "5.00"), line("八寸", secondSubtotal)}}});
        QVERIFY(stored);
    } catch (const DbError& e) {
        QVERIFY2(!stored, qPrintable(e.text()));
    }
    // Two headers and 1 + 2 = 3 lines when stored, otherwise nothing, not even the valid first
    // order.
    QCOMPARE(count(f.db, "select count(*) from lsdj"), stored ? 2 : 0);
    QCOMPARE(count(f.db, "select count(*) from djmx"), stored ? 3 : 0);
    // The transaction has to be closed on success and on failure alike, otherwise later writes on
    // this connection would end up inside it.
    QCOMPARE(f.db.transactionDepth(), 0);
    if (stored) {
        const QList<OrderLine> lines = orders.lines("2");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1).at(OrderLine::Business), QString("八寸"));
        QCOMPARE(orders.loadByNumber("2")->time, kMoment);
    }
}

void OrderStoreTest::resaveReplacesStoredVersion() {
    FreshDatabase f;
    OrderRepository orders(f.db);
    orders.store(header("5", "张三", "30.00", "", "30"), {line("a", "10"), line("b", "20")},
                 std::nullopt);
    // The last argument names the stored order being replaced. Without it, number "5" would be
    // refused as a duplicate.
    orders.store(header("5", "张三", "10.00", "", "10"), {line("a", "10")}, std::nullopt, "5");
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 1);
    QCOMPARE(orders.lines("5").size(), 1);
    QCOMPARE(orders.loadByNumber("5")->total, QString("10.00"));
}

void OrderStoreTest::resaveOfAnOrderChangedElsewhereIsRefused_data() {
    QTest::addColumn<QString>("elsewhere"); // what another counter did after the load
    QTest::newRow("nothing") << "";
    // The three changes touch a header field, a line, and the header row as a whole, so comparing
    // headers alone would miss the second.
    QTest::newRow("wrote part of its debt off") << "update lsdj set xs='25' where dh='5'";
    QTest::newRow("changed a line") << "update djmx set xj='9' where dh='5' and xj='20'";
    QTest::newRow("deleted it") << "delete from lsdj where dh='5'";
}

void OrderStoreTest::resaveOfAnOrderChangedElsewhereIsRefused() {
    QFETCH(QString, elsewhere);
    FreshDatabase f;
    OrderRepository orders(f.db);
    orders.store(header("5", "张三", "30.00", "", "0"), {line("a", "10"), line("b", "20")},
                 std::nullopt);
    // The order as the operator saw it, taken before the other counter acts. The save compares it
    // with what is stored at that time, so it must not be reloaded after the change.
    SaveBasis loaded{false, orders.loadByNumber("5"), orders.lines("5")};
    if (!elsewhere.isEmpty()) {
        // A second connection to the same database files. It ends with this block, before the
        // re-save starts.
        Database other; // another counter
        DataStore::open(other, f.folder.files());
        other.exec(elsewhere);
    }
    const auto resave = [&] {
        orders.store(header("5", "张三", "10.00", "", "10"), {line("a", "10")}, std::nullopt, "5",
                     loaded);
    };
    if (elsewhere.isEmpty()) {
        resave();
        QCOMPARE(orders.loadByNumber("5")->total, QString("10.00"));
        return;
    }
    try {
        resave();
        QFAIL("saved over another counter's change");
    } catch (const OrderSaveError& e) {
        QCOMPARE(e.kind(), OrderSaveError::ChangedElsewhere);
        QVERIFY(e.text().contains("已被其他电脑修改或删除"));
    }
    QCOMPARE(count(f.db, "select count(*) from djmx where xj='10'"), 1); // the old lines stay
}

namespace {

// The deposit movements of the customer after its pay-in: "lx je ye".
QStringList movementsAfterPayIn(Database& db, const QString& customer) {
    QStringList list;
    Rows q = db.rows("select lx, je, ye from yck where kh=? order by bh", {customer});
    // Skips the pay-in, which is the oldest movement; the caller must have made exactly one for
    // this customer before any order.
    q.next();
    while (q.next())
        list.append(q.text(0) + u' ' + q.text(1) + u' ' + q.text(2));
    return list;
}

// Saves order "5" of 王五 again as it was last stored, now with `cash`,
// paid from the deposit or not.
void resave(OrderRepository& orders, const QString& cash, bool fromDeposit,
            const StoredOrder& as = header("5", "王五", "", "", "")) {
    const std::optional<StoredOrder> loaded = orders.loadByNumber("5");
    // In a helper, a failed QVERIFY returns only from the helper. The test is marked as failed,
    // but its caller goes on.
    QVERIFY(loaded);
    StoredOrder order = as;
    // Total and cash are set equal, so a re-save leaves no debt and the credit limit plays no
    // part.
    order.total = order.cash = cash;
    const std::optional<DepositPayment> payment =
        fromDeposit ? std::optional<DepositPayment>(DepositPayment{cash, "小李"}) : std::nullopt;
    // The basis is read afresh on each call, so repeated re-saves are not taken for changes made
    // elsewhere. Errors from store() pass through to the caller.
    orders.store(order, {line("a", cash)}, payment, "5",
                 SaveBasis{false, loaded, orders.lines("5")});
}

} // namespace

void OrderStoreTest::resaveFromDepositMovesTheDifference_data() {
    // 王五 has 100.00 and pays order 5 with 60 from it; then the order is
    // saved again with each of `resaves` ("D" paid from the deposit, "C" not).
    QTest::addColumn<QStringList>("resaves");
    QTest::addColumn<QStringList>("movements"); // after the pay-in
    QTest::addColumn<QString>("balance");

    // A first payment keeps the amount as it was typed ("-60"), while differences are written with
    // two decimals and an explicit sign ("-20.00", "+14.50").
    const QString first = "订单[5]支付 -60 40.00";
    QTest::newRow("unchanged amount moves nothing")
        << QStringList{"D60"} << QStringList{first} << "40.00";
    QTest::newRow("more takes only what is added")
        << QStringList{"D80"} << QStringList{first, "订单[5]支付 -20.00 20.00"} << "20.00";
    // The whole 95 is more than the 40 left, the 35 added is not.
    QTest::newRow("the check looks at what is added")
        << QStringList{"D95"} << QStringList{first, "订单[5]支付 -35.00 5.00"} << "5.00";
    QTest::newRow("less gives the rest back")
        << QStringList{"D45.50"} << QStringList{first, "订单[5]支付 +14.50 54.50"} << "54.50";
    // 60 to 80 takes 20 and leaves 20; 80 to 70 gives 10 back and leaves 30; the second 70 moves
    // nothing. Comparing with the first payment alone would go wrong from the second save on.
    QTest::newRow("every save counts what the earlier ones took")
        << QStringList{"D80", "D70", "D70"}
        << QStringList{first, "订单[5]支付 -20.00 20.00", "订单[5]支付 +10.00 30.00"} << "30.00";
    // "C80" neither takes money nor returns the 60 taken earlier. The following "D80" therefore
    // still counts those 60 and takes only 20.
    QTest::newRow("another payment leaves the deposit alone")
        << QStringList{"C80", "D80"} << QStringList{first, "订单[5]支付 -20.00 20.00"} << "20.00";
}

void OrderStoreTest::resaveFromDepositMovesTheDifference() {
    QFETCH(QStringList, resaves);
    FreshDatabase f;
    payIn(f.db, "王五", 100);
    OrderRepository orders(f.db);
    orders.store(header("5", "王五", "60", "", "60"), {line("a", "60")},
                 DepositPayment{"60", "小李"});
    for (const QString& r : resaves)
        resave(orders, r.mid(1), r.startsWith(u'D'));
    QTEST(movementsAfterPayIn(f.db, "王五"), "movements");
    QTEST(DepositLedger(f.db).shownBalance("王五"), "balance");
    QCOMPARE(orders.loadByNumber("5")->cash, resaves.last().mid(1));

    // What is added beyond the balance is refused, and nothing of the save stays.
    const QStringList before = movementsAfterPayIn(f.db, "王五");
    // One cent more than the deposit can carry: what the order already took, plus what is left,
    // plus 0.01. After "D80" that is 80 + 20 + 0.01 = 100.01, so the 20.01 to be added exceeds the
    // 20.00 left.
    const QString tooMuch = TextNumber::money(
        TextNumber::leadingDouble(resaves.last().mid(1)) +
        TextNumber::leadingDouble(DepositLedger(f.db).shownBalance("王五")) + 0.01);
    try {
        resave(orders, tooMuch, true);
        QFAIL("refused expected");
    } catch (const OrderSaveError& e) {
        QCOMPARE(e.kind(), OrderSaveError::InsufficientDeposit);
    }
    QCOMPARE(movementsAfterPayIn(f.db, "王五"), before);
    QCOMPARE(orders.loadByNumber("5")->cash, resaves.last().mid(1));
}

void OrderStoreTest::resaveUnderAnotherNumberOrCustomer_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("customer");
    QTest::newRow("another number") << "6"
                                    << "王五";
    QTest::newRow("another customer") << "5"
                                      << "赵六";
}

void OrderStoreTest::resaveUnderAnotherNumberOrCustomer() {
    // What the old order took goes back to whom it was taken from, under its
    // number; the order as it is now takes its whole amount. Each number of
    // each customer then holds what its order took.
    QFETCH(QString, number);
    QFETCH(QString, customer);
    FreshDatabase f;
    payIn(f.db, "王五", 100);
    payIn(f.db, "赵六", 100);
    OrderRepository orders(f.db);
    orders.store(header("5", "王五", "60", "", "60"), {line("a", "60")},
                 DepositPayment{"60", "小李"});
    // Under a new number the 80 is more than the 40 left after the first payment, so the old 60
    // must be returned before the new amount is taken: 40 + 60 - 80 = 20.
    resave(orders, "80", true, header(number, customer, "", "", ""));
    const QStringList back{"订单[5]支付 -60 40.00", "订单[5]支付 +60.00 100.00"};
    if (customer == "王五") {
        QCOMPARE(movementsAfterPayIn(f.db, "王五"), back + QStringList{"订单[6]支付 -80 20.00"});
    } else {
        QCOMPARE(movementsAfterPayIn(f.db, "王五"), back);
        QCOMPARE(movementsAfterPayIn(f.db, "赵六"), QStringList{"订单[5]支付 -80 20.00"});
    }
    QCOMPARE(orders.loadByNumber(number)->customer, customer);
}

void OrderStoreTest::takenDrawnNumberGoesToTheNextFree() {
    FreshDatabase f;
    OrderRepository orders(f.db);
    // The two stored numbers leave a gap at ...08, which shows whether a replacement number fills
    // gaps or goes on after the highest.
    orders.store(header("20250305143007", "张三", "1", "", "1"), {}, std::nullopt);
    orders.store(header("20250305143009", "张三", "1", "", "1"), {}, std::nullopt);
    SaveBasis drawn;
    drawn.numberDrawn = true;
    const StoreResult stored =
        orders.store(header("20250305143007", "李四", "2", "", "2"), {}, std::nullopt, {}, drawn);
    // Number ...07 is taken, and the order gets ...10, one past the highest stored, although ...08
    // is free. Callers must go on with the number in the result, since it can differ from the one
    // they passed.
    QCOMPARE(stored.number, QString("20250305143010"));
    QCOMPARE(orders.loadByNumber("20250305143010")->customer, QString("李四"));
    // A number the operator typed is his own: refused, nothing stored.
    QVERIFY_THROWS_EXCEPTION(
        OrderSaveError,
        orders.store(header("20250305143007", "李四", "2", "", "2"), {}, std::nullopt));
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 3);
}

void OrderStoreTest::navigationByEntryOrder() {
    FreshDatabase f;
    OrderRepository orders(f.db);
    // Without orders there is no last entry. The navigation calls return an optional, so it has to
    // be tested before use; the plain dereferences below rely on orders known to exist.
    QVERIFY(!orders.lastEntry());
    for (const char* n : {"A", "B", "C"})
        orders.store(header(n, "张三", "1", "", "1"), {}, std::nullopt);
    const qint64 c = *orders.lastEntry();
    QCOMPARE(orders.load(c)->number, QString("C"));
    // Entries are integer keys separate from the order number, and moving back from C and then
    // from B follows the order of saving. Both ends answer with no value instead of wrapping
    // around.
    const qint64 b = *orders.previousEntry(c);
    QCOMPARE(orders.load(b)->number, QString("B"));
    const qint64 a = *orders.previousEntry(b);
    QVERIFY(!orders.previousEntry(a));
    QVERIFY(!orders.nextEntry(c));
    // Deleting the middle order is skipped over, not fallen into.
    orders.remove("B");
    QCOMPARE(orders.load(*orders.nextEntry(a))->number, QString("C"));
    QCOMPARE(*orders.findEntry("A"), a);
    QVERIFY(!orders.findEntry("B"));
}

void OrderStoreTest::deleteRemovesHeaderAndLines() {
    FreshDatabase f;
    OrderRepository orders(f.db);
    orders.store(header("1", "李四", "50.00", "", "0"), {line("a", "50")}, std::nullopt);
    orders.store(header("2", "李四", "20.00", "", "0"), {line("b", "20")}, std::nullopt);
    QCOMPARE(Accounts::totalDebtText(f.db, "李四"), QString("-70.00"));
    // Blocks the deletion of lines, so a remove() that did not undo its work on the header would
    // leave lines without one.
    installFailingTrigger(f.db, "keep_lines", "delete", "djmx", "", "locked");
    QVERIFY_THROWS_EXCEPTION(DbError, orders.remove("1"));
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 2); // header kept with its lines
    dropFailingTrigger(f.db, "keep_lines", "djmx");
    // The same call succeeds once the trigger is gone, and the debt falls by the 50 of the deleted
    // order, from 70 to 20.
    orders.remove("1");
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 1);
    QCOMPARE(count(f.db, "select count(*) from djmx"), 1);
    QCOMPARE(Accounts::totalDebtText(f.db, "李四"), QString("-20.00"));
}

void OrderStoreTest::debtQueryReadsTextNumbers() {
    FreshDatabase f;
    // Texts as old databases hold them: blanks, junk, nulls.
    f.db.exec("insert into lsdj(dh,khmc,je,yh,xs) values('1','c','100.5元','','50'),"
              "('2','c',' 20',null,'abc'),('3','c','10','0.5','20'),('4','c','.5','0','0')");
    // Leading digits count, and blank, null or junk texts count as 0. The orders owe 100.5 - 50 =
    // 50.5, then 20, then 0, then 0.5, which makes 71. The third is overpaid (10 - 0.5 - 20 =
    // -10.5) and counts as 0; otherwise the total would be 60.5.
    QCOMPARE(Accounts::totalDebtText(f.db, "c"), QString("-71.00"));
}

void OrderStoreTest::ownPricesDecideTheOwner() {
    FreshDatabase f;
    // 张三 has a single price of his own and 李四 has none. 6寸 is inserted before 5寸 so that the
    // sorted result cannot come from insertion order.
    f.db.exec("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values"
              "('系统默认','数码','冲印','6寸','张','1.00','1.00'),"
              "('系统默认','数码','冲印','5寸','张','0.80','0.80'),"
              "('系统默认','制作','相册','10寸','本','100','100'),"
              "('张三','数码','冲印','6寸','张','1.00','0.70')");
    PriceRepository prices(f.db);
    QCOMPARE(prices.ownerFor("李四"), QString("系统默认"));
    // One own price is enough to make the customer the owner; without any, the shared owner 系统默认
    // applies.
    QCOMPARE(prices.ownerFor("张三"), QString("张三"));
    const QList<BusinessPrice> digital = prices.pricesOfType("系统默认", "数码");
    QCOMPARE(digital.size(), 2);
    QCOMPARE(digital[0].name, QString("5寸")); // by category, then name
    // value(0) yields a default-constructed entry if the list is empty, so a missing price fails
    // the comparison instead of reading out of range.
    QCOMPARE(prices.pricesOfType("张三", "数码").value(0).special, QString("0.70"));
    QCOMPARE(prices.categoriesOfType("系统默认", "制作"), QStringList{"相册"});
    QCOMPARE(prices.pricesOfCategory("系统默认", "冲印").size(), 2);
    QCOMPARE(prices.categories("系统默认").size(), 2);
    QCOMPARE(prices.businessesOfCategory("系统默认", "冲印").size(), 2);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(OrderStoreTest)
#include "tst_orderstore.moc"

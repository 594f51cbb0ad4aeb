/*
 * Checks that a change to orders, deposits, debts, prices, customers, users or the whole database
 * and its row in the audit trail stand or fall together. Each test builds a Shop on a fresh
 * database, brings it to the state a change needs, makes the change through the real repositories
 * and then compares the trail or the data. The changes in cases() are used twice: once to read the
 * row they write, and once with the trail refusing rows, where the data must stay as it was. A
 * further test makes the change itself fail and expects no row to remain.
 */
#include "TestData.h"

#include "admin/Backup.h"
#include "admin/OperatorRepository.h"
#include "admin/Restore.h"
#include "admin/UserAdmin.h"
#include "customers/CustomerRepository.h"
#include "customers/DebtWriteOff.h"
#include "customers/DepositLedger.h"
#include "order/OrderRepository.h"
#include "pricing/PriceAdjust.h"
#include "pricing/PriceRepository.h"
#include "store/AuditTrail.h"
#include "store/Schema.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTest>

#include <functional>
#include <map>

namespace {

using AuditTrail::Entry;

// Set as the acting operator in Shop, and expected as the operator of each row in the trail.
const QString kOperator = QStringLiteral("小王");
const QDateTime kOrderTime(QDate(2024, 3, 8), QTime(10, 0, 0));

// A small shop: four prints and a paper on the default lists, two customers
// with their copies, an operator, and whatever a case adds.
struct Shop {
    FreshDatabase data;
    // A reference into data, so data has to be declared before it; members are built in the order
    // of their declaration.
    Database& db = data.db;

    // The acting operator is set before the first write. The prices of the default lists come
    // first, and the customers' copies of them supply the old prices, such as 0.80 for 6寸, that
    // the expected texts name.
    Shop() {
        db.setActingOperator(kOperator);
        PriceRepository prices(db);
        for (const auto& [name, price] :
             {std::pair{"5寸", "0.50"}, {"6寸", "0.80"}, {"7寸", "1.00"}, {"8寸", "1.50"}})
            prices.addDefaultBusiness(QStringLiteral("数码"), QStringLiteral("冲印"),
                                      QString::fromUtf8(name), QStringLiteral("张"),
                                      QString::fromUtf8(price));
        prices.addDefaultMaterial(QStringLiteral("相纸"), QStringLiteral("20"));
        CustomerRepository customers(db);
        customers.add(Customer{QStringLiteral("张三"), QStringLiteral("139"), {}, {}, {}, {}});
        customers.add(Customer{
            QStringLiteral("李四"), QStringLiteral("138"), QStringLiteral("北街1号"), {}, {}, {}});
        UserAdmin::addUser(db, {QStringLiteral("小李"), QStringLiteral("李五"), {}});
    }

    // Stores an order of 张三 at a fixed time. It has one blank line, so that deleting or replacing
    // the order has a detail row to touch; the failing triggers on djmx depend on that.
    void storeOrder(const QString& number, const QString& total, const QString& cash,
                    const std::optional<DepositPayment>& payment = std::nullopt) {
        OrderRepository(db).store(StoredOrder{0,
                                              number,
                                              QStringLiteral("张三"),
                                              {},
                                              kOrderTime,
                                              total,
                                              QStringLiteral("0"),
                                              cash,
                                              {}},
                                  {OrderLine{}}, payment);
    }
    // The false marks money coming in; the refund case calls record with true instead.
    void payIn(const QString& amount) {
        DepositLedger(db).record(QStringLiteral("张三"), kOrderTime, false, amount, kOperator, {});
    }
    // The request always names order 1001, so a test has to store that order before it uses this.
    DebtWriteOff::Request writeOffOf(const QString& amount, bool fromDeposit) {
        DebtWriteOff::Request r;
        r.customer = QStringLiteral("张三");
        r.orderNumbers = {QStringLiteral("1001")};
        r.amount = amount;
        r.fromDeposit = fromDeposit;
        r.handler = kOperator;
        r.time = kOrderTime;
        return r;
    }
    // Pairs the prices by position with the rows of 张三's copies. The list may be shorter than
    // those rows but not longer, and its order has to be that of the price list: 5寸, 6寸, 7寸, 8寸.
    QList<QPair<qint64, QString>> customerPrices(const QList<QString>& prices) {
        QList<QPair<qint64, QString>> rows;
        const QList<BusinessPrice> own = PriceRepository(db).prices(QStringLiteral("张三"));
        for (qsizetype i = 0; i < prices.size(); ++i)
            rows.append({own.at(i).rowId, prices.at(i)});
        return rows;
    }
    // An empty trail gives null for max, which coalesce turns into 0, so that every later row
    // counts as new.
    qint64 lastId() {
        return db.scalar(QStringLiteral("select coalesce(max(bh),0) from czrz")).toLongLong();
    }
    // Reads the trail without a filter and drops what was there before, so a test sees only the
    // rows of its own change.
    QList<Entry> rowsAfter(qint64 id) {
        QList<Entry> rows = AuditTrail::read(db, {});
        rows.removeIf([id](const Entry& e) { return e.id <= id; });
        return rows;
    }
    // Every table of the shop's data but the trail, each row as text, sorted:
    // equal before and after a change that was taken back.
    QStringList contents() {
        QStringList lines;
        for (const QString& table : Schema::firstTables()) {
            QSqlQuery q = db.exec(QStringLiteral("select * from ") + table);
            while (q.next()) {
                // The table's name leads each line, so that equal rows of two tables stay apart.
                // Null and empty text both come out as empty here and cannot be told from each
                // other.
                QStringList cells{table};
                for (int c = 0; c < q.record().count(); ++c)
                    cells.append(q.value(c).toString());
                lines.append(cells.join(u'|'));
            }
        }
        // The select has no order by, so the database may return rows in another order the second
        // time. Sorting keeps that from looking like a change.
        lines.sort();
        return lines;
    }
};

// One change through the real code: `prepare` builds what it needs (its
// rows in the trail are not looked at), `act` makes the change and returns
// the text that stands for %1 in the expected key and content.
struct Case {
    std::function<void(Shop&)> prepare;
    std::function<QString(Shop&)> act;
};

void nothing(Shop&) {}

// The names are the link to the data functions. The map is built once and shared, which works
// because the functions keep no state and get their Shop as an argument.
const QMap<QString, Case>& cases() {
    static const QMap<QString, Case> all{
        {"delete order",
         {[](Shop& s) { s.storeOrder("1001", "120.00", "100.00"); },
          [](Shop& s) {
              OrderRepository(s.db).remove("1001");
              return QString();
          }}},
        {"re-save order",
         {[](Shop& s) { s.storeOrder("1001", "120.00", "100.00"); },
          [](Shop& s) {
              // The last argument names the order that is being replaced. Without it this would be
              // a new order, not a re-save with an old and a new state to report.
              OrderRepository(s.db).store(
                  StoredOrder{0, "1001", "张三", {}, kOrderTime, "150.00", "0", "150.00", {}}, {},
                  std::nullopt, "1001");
              return QString();
          }}},
        {"pay-in",
         {[](Shop& s) { s.payIn("50"); },
          [](Shop& s) {
              s.payIn("100");
              return QString();
          }}},
        {"refund",
         {[](Shop& s) { s.payIn("150"); },
          [](Shop& s) {
              DepositLedger(s.db).record("张三", kOrderTime, true, "30", kOperator, {});
              return QString();
          }}},
        {"order paid from the deposit",
         {[](Shop& s) { s.payIn("100"); },
          [](Shop& s) {
              // Only the deposit gives a row: the test expects exactly one, so storing a new order
              // adds none of its own.
              s.storeOrder("1002", "40.00", "40.00", DepositPayment{"40", kOperator});
              return QString();
          }}},
        {"write-off",
         {[](Shop& s) { s.storeOrder("1001", "100.00", "20.00"); },
          [](Shop& s) {
              DebtWriteOff(s.db).writeOff(s.writeOffOf("50", false));
              return QString();
          }}},
        {"clear write-offs",
         {[](Shop& s) {
              // The order's debt is 100 - 20 = 80, which covers both write-offs of 50 and 10.
              // Clearing them gives one row that states their number, not one row for each.
              s.storeOrder("1001", "100.00", "20.00");
              DebtWriteOff(s.db).writeOff(s.writeOffOf("50", false));
              DebtWriteOff(s.db).writeOff(s.writeOffOf("10", false));
          },
          [](Shop& s) {
              DebtWriteOff(s.db).clearHistory("张三");
              return QString();
          }}},
        {"business price",
         {nothing,
          [](Shop& s) {
              PriceRepository(s.db).changeBusiness("数码", "冲印", "6寸", "冲印", "6寸", "张",
                                                   "1.00");
              return QString();
          }}},
        {"business renamed",
         {nothing,
          [](Shop& s) {
              PriceRepository(s.db).changeBusiness("数码", "冲印", "6寸", "冲印", "6寸光面", "张",
                                                   "0.90");
              return QString();
          }}},
        {"business added",
         {nothing,
          [](Shop& s) {
              PriceRepository(s.db).addDefaultBusiness("数码", "冲印", "10寸", "张", "3.00");
              return QString();
          }}},
        {"business deleted",
         {nothing,
          [](Shop& s) {
              PriceRepository(s.db).deleteBusiness("数码", "冲印", "7寸");
              return QString();
          }}},
        {"square-metre price",
         {nothing,
          [](Shop& s) {
              PriceRepository(s.db).changeMaterial("相纸", "相纸", "25");
              return QString();
          }}},
        {"customer price",
         {nothing,
          [](Shop& s) {
              // All four prices are handed over but only 6寸 differs, 0.80 against 0.70. The trail
              // must name that one and leave out the unchanged ones.
              PriceRepository(s.db).setSpecialPrices(
                  PriceRepository::Table::Business,
                  s.customerPrices({"0.50", "0.70", "1.00", "1.50"}));
              return QString();
          }}},
        {"bulk adjustment",
         {nothing,
          [](Shop& s) {
              // Ticks all four prices of the customer and takes 10 percent off. The whole
              // adjustment is one change and so gives one row, whose text is kBulkContent.
              QList<TickedPrice> ticked;
              for (const BusinessPrice& p : PriceRepository(s.db).prices("张三"))
                  ticked.append({p.rowId, p.price});
              PriceRepository(s.db).setSpecialPrices(PriceRepository::Table::Business,
                                                     AdjustTickedPrices(ticked, "10")->pricesByRow);
              return QString();
          }}},
        {"rename customer",
         {nothing,
          [](Shop& s) {
              // The customer keeps the phone number 139, so the row speaks of the name alone.
              CustomerRepository(s.db).change("张三", Customer{"张三丰", "139", {}, {}, {}, {}});
              return QString();
          }}},
        {"delete customer",
         {nothing,
          [](Shop& s) {
              // 李四 is used since this customer has a phone number and an address, both of which
              // the row has to preserve once the customer is gone.
              CustomerRepository(s.db).remove("李四");
              return QString();
          }}},
        {"add user",
         {nothing,
          [](Shop& s) {
              UserAdmin::addUser(s.db, {"小赵", "赵六", "1"});
              return QString();
          }}},
        {"delete user",
         {nothing,
          [](Shop& s) {
              UserAdmin::deleteUser(s.db, "小李");
              return QString();
          }}},
        {"permission change",
         {nothing,
          [](Shop& s) {
              UserAdmin::Change change;
              change.selectedLogin = "小李";
              change.details = {"小李", "李五", {}};
              // The user was added without either permission, so both appear with a plus sign.
              // Login and name are passed unchanged, which must not add anything to the row.
              change.flags[int(Permission::Deposits)] = true;
              change.flags[int(Permission::DeleteOrder)] = true;
              UserAdmin::changeUser(s.db, change);
              return QString();
          }}},
        {"new password",
         {nothing,
          [](Shop& s) {
              UserAdmin::Change change;
              change.selectedLogin = "小李";
              change.details = {"小李", "李五", {}};
              change.resetPassword = true;
              // The password and its repetition have to agree for the change to go through. The
              // row says only that a new one was set, never what it is.
              change.password = change.repeat = "abc";
              UserAdmin::changeUser(s.db, change);
              return QString();
          }}},
        {"initial password",
         {nothing,
          [](Shop& s) {
              UserAdmin::resetToInitialPassword(s.db, "小李", "835");
              return QString();
          }}},
        {"restore",
         {[](Shop& s) { BackupDatabase(s.db, s.data.folder.filePath("bak"), kOrderTime); },
          [](Shop& s) {
              // The backup is named after the time it is given: kOrderTime, 2024-03-08 10:00:00,
              // becomes 20240308100000.mdb.
              const QString backup = s.data.folder.filePath("bak/20240308100000.mdb");
              const QString safety =
                  RestoreDatabase(s.db, backup, s.data.folder.filePath("bak"), kOrderTime);
              // The present data is saved before it is replaced, and the name of that copy is
              // known only afterwards. It is returned to fill the %1 in the expected content.
              return QFileInfo(safety).fileName();
          }}},
    };
    return all;
}

// The prices of the customer's copies before the adjustment, and after.
const QString kBulkContent =
    QStringLiteral("冲印/5寸 0.50 → 0.45；冲印/6寸 0.80 → 0.72；冲印/7寸 1.00 → 0.90 等 4 项");

} // namespace

class TestAuditTrail : public QObject {
    Q_OBJECT

private slots:
    void everyChangeWritesItsRow_data();
    void everyChangeWritesItsRow();
    void aChangeTakenBackLeavesNoRow_data();
    void aChangeTakenBackLeavesNoRow();
    void aRowThatCannotBeWrittenTakesTheChangeBack_data();
    void aRowThatCannotBeWrittenTakesTheChangeBack();
};

void TestAuditTrail::everyChangeWritesItsRow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("content");
    // Converts from UTF-8 explicitly, so that the Chinese texts reach the QString columns intact.
    // The first argument is both the name of the row and the key into cases().
    const auto row = [](const char* name, const char* kind, const char* key, const char* content) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(kind)
                            << QString::fromUtf8(key) << QString::fromUtf8(content);
    };
    row("delete order", "删除订单", "1001", "张三 合计 120.00 现收 100.00");
    row("re-save order", "重存订单", "1001", "合计 120.00 现收 100.00 → 合计 150.00 现收 150.00");
    // The prepared balance of 50 plus 100 gives 150. The refund works the other way, 150 - 30 =
    // 120, and the order paid from the deposit leaves 100 - 40 = 60.
    row("pay-in", "预存款", "张三", "充值 +100 余额 50.00 → 150.00");
    row("refund", "预存款", "张三", "退还 -30 余额 150.00 → 120.00");
    row("order paid from the deposit", "预存款", "张三", "订单[1002]支付 -40 余额 100.00 → 60.00");
    // The debt is what the order still lacks, 100.00 - 20.00 = 80.00; writing off 50 leaves 30.00.
    row("write-off", "欠款核销", "张三", "欠款 80.00 → 30.00（核销 50）");
    row("clear write-offs", "清除核销记录", "张三", "2 条核销记录 → 0 条");
    row("business price", "价格修改", "系统默认", "冲印/6寸 0.80 → 1.00");
    row("business renamed", "价格修改", "系统默认", "冲印/6寸 0.80 → 冲印/6寸光面 0.90");
    row("business added", "价格修改", "系统默认", "新增 冲印/10寸 3.00");
    row("business deleted", "价格修改", "系统默认", "删除 冲印/7寸 1.00");
    row("square-metre price", "价格修改", "系统默认", "相纸 20 → 25");
    row("customer price", "价格修改", "张三", "冲印/6寸 0.80 → 0.70");
    QTest::newRow("bulk adjustment") << "bulk adjustment"
                                     << "价格修改"
                                     << "张三" << kBulkContent;
    row("rename customer", "客户改名", "张三", "张三 → 张三丰");
    row("delete customer", "删除客户", "李四", "电话 138，地址 北街1号");
    row("add user", "添加用户", "小赵", "赵六");
    row("delete user", "删除用户", "小李", "李五");
    row("permission change", "权限修改", "小李", "+预存款 +删除历史订单");
    row("new password", "重置密码", "小李", "设置新密码");
    row("initial password", "重置密码", "小李", "恢复初始密码");
    row("restore", "数据还原", "20240308100000.mdb", "还原前的数据另存为 %1");
}

void TestAuditTrail::everyChangeWritesItsRow() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, content);
    if (name == QLatin1String("restore") && TestEngine::onServer())
        QSKIP("the server's own tool restores a database on the server");
    Shop shop;
    // Indexing a const QMap returns a copy, which this reference keeps alive. A name missing from
    // the map gives an empty Case, and calling its function then throws std::bad_function_call.
    const Case& change = cases()[name];
    change.prepare(shop);
    // Taken after prepare, so the rows written while the shop was set up do not count as rows of
    // the change.
    const qint64 before = shop.lastId();
    // One second of slack on either side allows for a time stored more coarsely than the clock
    // reads.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

    const QString detail = change.act(shop);

    const QList<Entry> rows = shop.rowsAfter(before);
    QCOMPARE(rows.size(), 1);
    const Entry& e = rows.first();
    QCOMPARE(e.kind, kind);
    QCOMPARE(e.key, key);
    // arg is called only when there is a %1 to fill; on a text without one Qt prints a warning.
    QCOMPARE(e.content, content.contains(u"%1") ? content.arg(detail) : content);
    QCOMPARE(e.operatorName, kOperator);
    QCOMPARE(e.host, QSysInfo::machineHostName());
    // The restore is handed kOrderTime, so its row is not held to the clock. The others have to
    // carry the moment of the change, even where the deposit or order itself is dated in 2024.
    if (name != QLatin1String("restore")) {
        QVERIFY(e.time >= start);
        QVERIFY(e.time <= QDateTime::currentDateTime().addSecs(1));
    }
}

void TestAuditTrail::aChangeTakenBackLeavesNoRow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("when");
    // The statement that fails comes after the row was written.
    QTest::newRow("delete customer") << "delete customer"
                                     << "pmj"
                                     << "delete";
    QTest::newRow("write-off paid from the deposit") << "write-off from the deposit"
                                                     << "hxjl"
                                                     << "insert";
    QTest::newRow("re-save order") << "re-save order"
                                   << "djmx"
                                   << "insert";
    // With these triggers the trail's row is already written when the statement fails, so only a
    // rollback of the whole change can remove it.
    QTest::newRow("delete order") << "delete order"
                                  << "djmx"
                                  << "delete";
    // Refused before anything was written.
    QTest::newRow("write-off above the debt") << "write-off above the debt"
                                              << ""
                                              << "";
    QTest::newRow("order changed elsewhere") << "re-save of an order changed elsewhere"
                                             << ""
                                             << "";
}

void TestAuditTrail::aChangeTakenBackLeavesNoRow() {
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(QString, when);
    Shop shop;
    // The debt of 80 and the deposit of 200 suit all the cases below: 50 can be written off and
    // paid from the deposit, while 90 is more than is owed.
    shop.storeOrder("1001", "100.00", "20.00");
    shop.payIn("200");
    // The functions capture this test's shop by reference, so the map has to stay local. Only the
    // one named by the data row is run.
    const std::map<QString, std::function<void()>> changes{
        {"delete customer", [&] { CustomerRepository(shop.db).remove("李四"); }},
        {"write-off from the deposit",
         [&] { DebtWriteOff(shop.db).writeOff(shop.writeOffOf("50", true)); }},
        {"re-save order",
         [&] {
             // One line is passed here, unlike in cases(), because the save has to insert into
             // djmx to meet the failing trigger.
             OrderRepository(shop.db).store(
                 StoredOrder{0, "1001", "张三", {}, kOrderTime, "150.00", "0", "150.00", {}},
                 {OrderLine{}}, std::nullopt, "1001");
         }},
        {"delete order", [&] { OrderRepository(shop.db).remove("1001"); }},
        {"write-off above the debt",
         [&] { DebtWriteOff(shop.db).writeOff(shop.writeOffOf("90", false)); }},
        {"re-save of an order changed elsewhere",
         [&] {
             SaveBasis basis;
             basis.loaded = OrderRepository(shop.db).loadByNumber("1001");
             // The stored order has 20.00 paid, but the basis claims it was 0.00 when loaded. To
             // store this looks like a change made by someone else in the meantime, so it refuses
             // to overwrite.
             basis.loaded->cash = "0.00";
             OrderRepository(shop.db).store(
                 StoredOrder{0, "1001", "张三", {}, kOrderTime, "150.00", "0", "150.00", {}}, {},
                 std::nullopt, "1001", basis);
         }},
    };
    // The trigger may be installed only now, since storing the order above inserts into djmx
    // itself. Without a table the change has to be refused on its own account.
    if (!table.isEmpty())
        installFailingTrigger(shop.db, "refuse_change", when, table, {}, "refused");
    const QStringList contents = shop.contents();
    const qint64 before = shop.lastId();

    // Only a DbError counts. A name missing from the map makes at throw std::out_of_range, which
    // fails the test instead of passing as a refusal.
    QVERIFY_THROWS_EXCEPTION(DbError, changes.at(name)());

    // contents() leaves the trail out, so the trail needs this check of its own.
    QCOMPARE(shop.lastId(), before);
    QCOMPARE(shop.contents(), contents);
}

void TestAuditTrail::aRowThatCannotBeWrittenTakesTheChangeBack_data() {
    QTest::addColumn<QString>("name");
    // Taking the names from the map means that a case added to cases() is tested here without
    // further work, though it still needs its expected row in everyChangeWritesItsRow_data.
    for (const QString& name : cases().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestAuditTrail::aRowThatCannotBeWrittenTakesTheChangeBack() {
    QFETCH(QString, name);
    if (name == QLatin1String("restore"))
        QSKIP("a restore replaces every table, the trail's trigger with it");
    Shop shop;
    const Case& change = cases()[name];
    change.prepare(shop);
    // The trigger has to come after prepare, whose own changes write to the trail as well and
    // would fail with it in place.
    installFailingTrigger(shop.db, "refuse_audit", "insert", "czrz", {}, "no audit");
    const QStringList contents = shop.contents();

    QVERIFY_THROWS_EXCEPTION(DbError, change.act(shop));

    // The refused row has to undo the change it belongs to: no data may be altered without a
    // record of who altered it.
    QCOMPARE(shop.contents(), contents);
}

QTEST_GUILESS_MAIN(TestAuditTrail)
#include "tst_audittrail.moc"

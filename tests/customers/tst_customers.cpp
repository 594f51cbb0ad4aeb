/*
 * Checks how a customer's name ties together rows in several tables: adding a customer copies the
 * default price rows, removing one drops its prices but leaves its orders, and a rename carries
 * prices, deposits and orders along. The database tests work on a FreshDatabase of their own
 * through CustomerRepository, and the price and order checks count rows with plain SQL rather than
 * trusting the repository's own reads. Default prices have to be seeded before a customer is
 * added, because the copy is taken at that moment.
 */
#include "customers/Accounts.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "customers/Mnemonic.h"
#include "order/OrderRepository.h"
#include "TestData.h"

#include <QtTest>

namespace {

// A result that is no number turns into 0 here, so an expected 0 says less than an expected 1 or
// 2.
int count(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.scalar(sql, values).toInt();
}

// Two ywkd rows and one pmj row under the name 系统默认. The counts of 2 and 1 per customer in the
// tests below come from here and change with these rows.
void seedDefaultPrices(Database& db) {
    db.exec("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values"
            "('系统默认','数码','冲印','6寸','张','1.00','1.00'),"
            "('系统默认','制作','相册','10寸','本','100','100')");
    db.exec("insert into pmj(kh,jglx,jg,tsj) values('系统默认','相纸','35','35')");
}

// The mnemonic is worked out from the name as a caller would do it; the repository stores what it
// is given.
Customer customer(const QString& name, const QString& tel = QString()) {
    return Customer{name, tel, QString(), QString(), QString(), MakeMnemonic(name), {}};
}

} // namespace

class CustomersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mnemonic_data();
    void mnemonic();
    void addCopiesDefaultPrices();
    void removeTakesPricesKeepsOrders();
    void renameCarriesEverything();
    void renameOntoExistingNameRefused();
    void quickFindAndSearch();
};

// Latin letters and digits add nothing, while a symbol repeats the code letter before it: 张（三）
// gives z, z again for the bracket, s, and s again for the closing one. With no letter before it a
// symbol adds nothing, so （张 is just z.
void CustomersTest::mnemonic_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("two level-1 characters") << "张三"
                                            << "zs";
    QTest::newRow("latin and digits give nothing") << "Studio 88"
                                                   << "";
    QTest::newRow("full-width bracket repeats") << "张（三）"
                                                << "zzss";
    QTest::newRow("mixed") << "A张b三9"
                           << "zs";
    QTest::newRow("level-2 character repeats") << "李丶"
                                               << "ll";
    QTest::newRow("nothing before a symbol") << "（张"
                                             << "z";
    QTest::newRow("first of the table") << "啊"
                                        << "a";
    QTest::newRow("last of the table") << "座"
                                       << "z";
    QTest::newRow("shop name") << "金色年华影楼"
                               << "jsnhyl";
}

void CustomersTest::mnemonic() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(MakeMnemonic(name), code);
}

// The first customer is added while the price tables are empty, which must succeed and copy
// nothing; the second gets the two ywkd rows and the pmj row with its values.
void CustomersTest::addCopiesDefaultPrices() {
    FreshDatabase f;
    CustomerRepository customers(f.db);
    customers.add(customer("无价客户")); // no default rows yet: nothing to copy
    QCOMPARE(count(f.db, "select count(*) from ywkd"), 0);
    seedDefaultPrices(f.db);
    customers.add(customer("张三", "138"));
    QCOMPARE(customers.find("张三")->mnemonic, QString("zs"));
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='张三'"), 2);
    QCOMPARE(count(f.db, "select count(*) from pmj where kh='张三' and tsj='35'"), 1);
    QCOMPARE(customers.names(), QStringList({"无价客户", "张三"}));
}

void CustomersTest::removeTakesPricesKeepsOrders() {
    FreshDatabase f;
    seedDefaultPrices(f.db);
    CustomerRepository customers(f.db);
    customers.add(customer("张三"));
    // A second customer with the same prices shows that the removal is limited to one name.
    customers.add(customer("李四"));
    StoredOrder o;
    o.number = "1";
    o.customer = "张三";
    o.total = "10";
    o.cash = "0";
    OrderRepository(f.db).store(o, {}, std::nullopt);
    customers.remove("张三");
    QVERIFY(!customers.exists("张三"));
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='张三'"), 0);
    QCOMPARE(count(f.db, "select count(*) from pmj where kh='张三'"), 0);
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='李四'"), 2);
    QCOMPARE(count(f.db, "select count(*) from lsdj where khmc='张三'"), 1);
}

// Puts something under the old name in each table involved, renames, then looks for it under the
// new one. The order of 50 with 20 paid leaves the debt of -30.00.
void CustomersTest::renameCarriesEverything() {
    FreshDatabase f;
    seedDefaultPrices(f.db);
    CustomerRepository customers(f.db);
    customers.add(customer("张三"));
    DepositLedger(f.db).record("张三", QDateTime::currentDateTime(), false, "100", "管理员", "");
    StoredOrder o;
    o.number = "1";
    o.customer = "张三";
    o.total = "50";
    o.cash = "20";
    OrderRepository(f.db).store(o, {}, std::nullopt);
    f.db.exec("insert into hxjl(kh,je,sje) values('张三','30','0')");

    Customer renamed = customer("张三丰", "139");
    renamed.mnemonic = "keep"; // stored as given, not recomputed
    customers.change("张三", renamed);
    QVERIFY(!customers.exists("张三"));
    QCOMPARE(customers.find("张三丰")->telephone, QString("139"));
    QCOMPARE(customers.find("张三丰")->mnemonic, QString("keep"));
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='张三丰'"), 2);
    QCOMPARE(count(f.db, "select count(*) from pmj where kh='张三丰'"), 1);
    QCOMPARE(count(f.db, "select count(*) from hxjl where kh='张三丰'"), 1);
    QCOMPARE(DepositLedger(f.db).shownBalance("张三丰"), QString("100.00"));
    QCOMPARE(Accounts::totalDebtText(f.db, "张三丰"), QString("-30.00"));
    // A name without deposit entries shows a plain 0, unlike the 100.00 format of a real balance.
    QCOMPARE(DepositLedger(f.db).shownBalance("张三"), QString("0"));
}

// The refusal must come before price rows move: had 张三's two rows gone over, 李四 would count 4 and
// 张三 0.
void CustomersTest::renameOntoExistingNameRefused() {
    FreshDatabase f;
    seedDefaultPrices(f.db);
    CustomerRepository customers(f.db);
    customers.add(customer("张三"));
    customers.add(customer("李四"));
    QVERIFY_THROWS_EXCEPTION(DbError, customers.change("张三", customer("李四")));
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='李四'"), 2);
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='张三'"), 2);
    // Changing other fields under the same name is fine.
    customers.change("张三", customer("张三", "555"));
    QCOMPARE(customers.find("张三")->telephone, QString("555"));
}

void CustomersTest::quickFindAndSearch() {
    FreshDatabase f;
    CustomerRepository customers(f.db);
    customers.add(customer("张三", "13812345678"));
    customers.add(customer("张四", "13900001234"));
    customers.add(customer("100%影楼", "020-1234"));
    customers.add(customer("O'Neil", "777"));

    Customer byPhone;
    byPhone.telephone = "1234";
    // The telephone matches anywhere in the number, so 1234 finds 13812345678, 13900001234 and
    // 020-1234 but not 777. Filled fields must match together, and an empty customer sets no
    // condition.
    QCOMPARE(customers.findMatching(byPhone).size(), 3);
    Customer both = byPhone;
    both.name = "张";
    QCOMPARE(customers.findMatching(both).size(), 2);
    QCOMPARE(customers.findMatching(Customer{}).size(), 4);

    using F = CustomerRepository::Field;
    QCOMPARE(customers.search(F::Mnemonic, "z").size(), 2);
    QCOMPARE(customers.search(F::Mnemonic, "zs").size(), 2);
    QCOMPARE(customers.search(F::Mnemonic, "zsx").size(), 0);
    // The quote must reach the database as data, not as the end of a string. value(0) yields an
    // empty customer when nothing is found, so a failed search fails the comparison instead of
    // indexing past the end.
    QCOMPARE(customers.search(F::Name, "'").value(0).name, QString("O'Neil"));
    QCOMPARE(customers.search(F::Name, "%").size(), 1); // a percent sign is just a character
    QCOMPARE(customers.search(F::Name, "_").size(), 0);
    QCOMPARE(customers.search(F::Name, "").size(), 4);
}

QTEST_GUILESS_MAIN(CustomersTest)
#include "tst_customers.moc"

/*
 * Runs the price repository and the batch adjustment rule through their rules, with a new database
 * for each database test so rows cannot leak between them. Prices are kept per owner: a default
 * row stands under 系统默认, and every customer has a copy under his own name. The tests change the
 * defaults through PriceRepository and then read the tables with plain SQL, so the result is
 * checked apart from the repository's own queries. The batch adjustment is a plain function of two
 * texts and is driven from a table of rows.
 */
#include "customers/CustomerRepository.h"
#include "pricing/PriceAdjust.h"
#include "pricing/PriceRepository.h"
#include "TestData.h"

#include <QtTest>

namespace {

// The values are bound to the question marks in order. toInt gives 0 for a result that is not a
// number.
int count(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.scalar(sql, values).toInt();
}

// Only owner and name select the row, not type or category, so a test has to keep business names
// unique within an owner for the answer to be definite.
QString special(Database& db, const QString& owner, const QString& name) {
    return db.scalar("select tsj from ywkd where kh=? and yw=?", {owner, name}).toString();
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs batchAdjustment with
// batchAdjustment_data by name, so the two must be renamed together.
class PricesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void businessChangesReachEveryOwner();
    void addWithoutCustomers();
    void materialsRenamedForEveryone();
    void batchAdjustment_data();
    void batchAdjustment();
    void specialPricesFollowTheirRows();
};

void PricesTest::businessChangesReachEveryOwner() {
    FreshDatabase f;
    CustomerRepository customers(f.db);
    // Both customers exist before the default row is added, so their copies can only come from
    // addDefaultBusiness itself.
    customers.add(Customer{"张三", "", "", "", "", "zs"});
    customers.add(Customer{"李四", "", "", "", "", "ls"});
    PriceRepository prices(f.db);
    prices.addDefaultBusiness("数码", "冲印", "6寸", "张", "1.50");
    QVERIFY(prices.defaultBusinessExists("数码", "冲印", "6寸"));
    QVERIFY(!prices.defaultBusinessExists("照相", "冲印", "6寸"));
    // Three rows: one for 系统默认 and one for each of the two customers.
    QCOMPARE(count(f.db, "select count(*) from ywkd where yw='6寸'"), 3);
    QCOMPARE(special(f.db, "李四", "6寸"), QString("1.50"));

    // A customer's special price is reset by a change of the default row.
    f.db.exec("update ywkd set tsj='1.20' where kh='张三'");
    // The first three arguments find the old row; the last four are its new category, name, unit
    // and price.
    prices.changeBusiness("数码", "冲印", "6寸", "扩印", "6寸光面", "张", "1.80");
    for (const char* owner : {"系统默认", "张三", "李四"}) {
        QCOMPARE(special(f.db, QString::fromUtf8(owner), "6寸光面"), QString("1.80"));
        // Owner alone is enough here, because each owner has a single row at this point.
        QCOMPARE(
            f.db.scalar("select ywlb from ywkd where kh=?", {QString::fromUtf8(owner)}).toString(),
            QString("扩印"));
    }
    prices.deleteBusiness("数码", "扩印", "6寸光面");
    // Zero, not two: deleting the default row takes the customers' copies with it.
    QCOMPARE(count(f.db, "select count(*) from ywkd"), 0);
}

void PricesTest::addWithoutCustomers() {
    FreshDatabase f;
    PriceRepository prices(f.db);
    prices.addDefaultBusiness("制作", "相册", "10寸", "本", "100");
    prices.addDefaultMaterial("相纸", "35");
    // With no customers there is nobody to copy to, so just the default row is stored.
    QCOMPARE(count(f.db, "select count(*) from ywkd"), 1);
    QCOMPARE(count(f.db, "select count(*) from pmj"), 1);
    QCOMPARE(prices.defaultMaterialNames(), QStringList{"相纸"});
}

void PricesTest::materialsRenamedForEveryone() {
    FreshDatabase f;
    PriceRepository prices(f.db);
    // One material is added before the customer and one after. 张三 must get the first when he is
    // created and the second when the default is added, which makes the two rows checked below.
    prices.addDefaultMaterial("相纸", "35");
    CustomerRepository(f.db).add(Customer{"张三", "", "", "", "", "zs"});
    prices.addDefaultMaterial("布纹", "60");
    QVERIFY(prices.defaultMaterialExists("布纹"));
    QCOMPARE(prices.materialRows("张三").size(), 2);
    prices.changeMaterial("相纸", "光面相纸", "38");
    // Two rows again: the default and the copy of 张三 both take the new name and price.
    QCOMPARE(count(f.db, "select count(*) from pmj where jglx='光面相纸' and tsj='38'"), 2);
    prices.deleteMaterial("布纹");
    // The two rows left are the renamed material, once per owner.
    QCOMPARE(count(f.db, "select count(*) from pmj"), 2);
}

void PricesTest::batchAdjustment_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("price"); // empty: not a number, left unchanged
    // 10 less 20 percent is 10 × 0.80 = 8.00; the result keeps two decimals.
    QTest::newRow("10 at 20") << "10"
                              << "20"
                              << "8.00";
    QTest::newRow("0.7 at 10") << "0.7"
                               << "10"
                               << "0.63";
    // 12.5 × 0.85 = 10.625, and the exact half cent goes down to 10.62.
    QTest::newRow("half cent falls, 12.5 at 15") << "12.5"
                                                 << "15"
                                                 << "10.62";
    // 25 × 0.875 = 21.875 becomes 21.87. Rounding half to even would give 21.88, so this row tells
    // the two rules apart.
    QTest::newRow("half cent falls, 25 at 12.5") << "25"
                                                 << "12.5"
                                                 << "21.87";
    QTest::newRow("half cent falls, 1 at 0.5") << "1"
                                               << "0.5"
                                               << "0.99";
    // 10 × 1.10 = 11.00: the sign is not rejected or dropped.
    QTest::newRow("negative discount raises") << "10"
                                              << "-10"
                                              << "11.00";
    QTest::newRow("base not a number") << "面议"
                                       << "10"
                                       << "";
    QTest::newRow("discount not a number") << "10"
                                           << "abc"
                                           << "";
    QTest::newRow("empty discount") << "10"
                                    << ""
                                    << "";
}

void PricesTest::batchAdjustment() {
    QFETCH(QString, base);
    QFETCH(QString, discount);
    QFETCH(QString, price);
    const std::optional<QString> adjusted = BatchAdjustedPrice(base, discount);
    // No result becomes a null string, which Qt compares as equal to the empty text in the table.
    QCOMPARE(adjusted.value_or(QString()), price);
}

void PricesTest::specialPricesFollowTheirRows() {
    FreshDatabase f;
    PriceRepository prices(f.db);
    prices.addDefaultBusiness("数码", "冲印", "5寸", "张", "0.80");
    prices.addDefaultBusiness("数码", "冲印", "6寸", "张", "1.00");
    prices.addDefaultBusiness("数码", "冲印", "7寸", "张", "2.00");
    CustomerRepository(f.db).add(Customer{"张三", "", "", "", "", "zs"});
    CustomerRepository(f.db).add(Customer{"李四", "", "", "", "", "ls"});
    // The grid sorted by name descending: rows are written by their row id,
    // not by their position.
    QList<BusinessPrice> rows = prices.pricesOfType("张三", "数码");
    // After the sort rows[0] is 7寸, rows[1] is 6寸 and rows[2] is 5寸; the failure case below relies
    // on these positions.
    std::sort(rows.begin(), rows.end(),
              [](const BusinessPrice& a, const BusinessPrice& b) { return a.name > b.name; });
    QList<QPair<qint64, QString>> edits;
    // Every row is written back, but only 7寸 gets a new value; the others repeat what they had.
    for (const BusinessPrice& row : rows)
        edits.append({row.rowId, row.name == "7寸" ? QStringLiteral("1.50") : row.special});
    prices.setSpecialPrices(PriceRepository::Table::Business, edits);
    QCOMPARE(special(f.db, "张三", "7寸"), QString("1.50"));
    QCOMPARE(special(f.db, "张三", "5寸"), QString("0.80"));
    // Another customer and the default keep 2.00, since a row id belongs to one owner's row.
    QCOMPARE(special(f.db, "李四", "7寸"), QString("2.00"));
    QCOMPARE(special(f.db, "系统默认", "7寸"), QString("2.00"));

    const QList<MaterialPrice> none = prices.materialRows("张三");
    QVERIFY(none.isEmpty());
    // From here an update of any 6寸 row fails, while 5寸 can still be written.
    installFailingTrigger(f.db, "stop", "update", "ywkd", "new.yw='6寸'", "locked");
    // 5寸 stands before the failing 6寸 in the list, so a write without rollback would leave its 9
    // behind.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             prices.setSpecialPrices(PriceRepository::Table::Business,
                                                     {{rows[2].rowId, "9"}, {rows[1].rowId, "9"}}));
    QCOMPARE(special(f.db, "张三", "5寸"), QString("0.80")); // nothing half-stored
}

QTEST_GUILESS_MAIN(PricesTest)
#include "tst_prices.moc"

/*
 * Sets up a shop with known prices for the dialog tests and reads it back as plain strings. The
 * constructor writes default prices first and then the customers, so adding a customer gives that
 * customer a full set of rows. business() and materials() query the tables directly, so a test
 * compares what was stored and not what a dialog shows. The free functions read and click a grid
 * by row and column.
 */
#include "PriceShop.h"

#include "customers/CustomerRepository.h"
#include "pricing/PriceRepository.h"

#include <QSqlQuery>
#include <QTest>

PriceShop::PriceShop(bool withCustomers)
    : clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0))),
      context(f.folder.files(), f.db, prompter, clock) {
    PriceRepository prices(db);
    prices.addDefaultBusiness("制作", "相册", "12寸", "本", "40");
    prices.addDefaultBusiness("制作", "相册", "10寸", "本", "60");
    prices.addDefaultBusiness("制作", "摆台", "7寸", "个", "25");
    prices.addDefaultBusiness("数码", "冲印", "6寸", "张", "1.50");
    prices.addDefaultMaterial("相纸", "35");
    prices.addDefaultMaterial("布纹", "60");
    if (!withCustomers)
        return;
    // The customers come last because adding one copies the default rows that exist at that
    // moment.
    CustomerRepository customers(db);
    customers.add(Customer{"张三", "", "", "", "", "zs"});
    customers.add(Customer{"李四", "", "", "", "", "ls"});
}

QStringList PriceShop::business(const QString& owner) {
    QStringList rows;
    QSqlQuery q = db.exec("select ywlx,ywlb,yw,dw,dj,tsj from ywkd where kh=? ", {owner});
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells.append(q.value(c).toString());
        rows.append(cells.join('/'));
    }
    return sorted(rows);
}

QStringList PriceShop::materials(const QString& owner) {
    QStringList rows;
    QSqlQuery q = db.exec("select jglx,jg,tsj from pmj where kh=? ", {owner});
    while (q.next())
        rows.append(
            QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(
                '/'));
    return sorted(rows);
}

// Needs a shop built with customers: otherwise 张三 and 李四 have no rows and the comparison fails.
// The expected rows may come in any order, since both sides are sorted.
void PriceShop::expectSameForEveryOwner(const QStringList& businessRows,
                                        const QStringList& materialRows) {
    for (const QString owner : {"系统默认", "张三", "李四"}) {
        QCOMPARE(business(owner), sorted(businessRows));
        QCOMPARE(materials(owner), sorted(materialRows));
    }
}

QStringList gridRows(const CGridCtrl* grid) {
    QStringList rows;
    // Row 0 is the header, so data starts at row 1.
    for (int r = 1; r < grid->rowCount(); ++r)
        rows.append(grid->rowTexts(r).join('|'));
    return rows;
}

QStringList gridNumbers(const CGridCtrl* grid) {
    QStringList numbers;
    for (int r = 1; r < grid->rowCount(); ++r)
        numbers.append(grid->text(r, 0));
    return numbers;
}

void clickCell(CGridCtrl* grid, int row, int column) {
    grid->setFocusCell(row, column);
    Q_EMIT grid->clicked(row, column);
}

int findRow(const CGridCtrl* grid, int column, const QString& text) {
    // The search skips the header row, so a hit is at least 1 and callers can test for > 0.
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (grid->text(r, column) == text)
            return r;
    }
    return -1;
}

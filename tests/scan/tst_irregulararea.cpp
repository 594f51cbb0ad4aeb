/*
 * Checks the area and money worked out from typed text, and the saving and loading of the list of
 * standard sizes. The figures go in and come out as strings, so the rows pin down rounding and the
 * handling of bad input together. The size tests write into a temporary data folder and read the
 * list back.
 */
#include "scan/IrregularArea.h"
#include "TestData.h"

#include <QtTest>

class IrregularAreaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figures_data();
    void figures();
    void sizesKeepTheirOrderAndText();
    void missingSizeFileIsEmpty();
};

void IrregularAreaTest::figures_data() {
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("money");
    // 1.20 m x 0.80 m x 2 = 1.92 square metres, and 1.92 x 35 = 67.20, so the lengths are in
    // centimetres and the area includes the quantity.
    QTest::newRow("120x80 twice at 35") << "120"
                                        << "80"
                                        << "2"
                                        << "35"
                                        << "1.92"
                                        << "67.20";
    // The money comes from the unrounded 0.1089, not from the shown 0.11.
    QTest::newRow("33x33 at 10") << "33"
                                 << "33"
                                 << "1"
                                 << "10"
                                 << "0.11"
                                 << "1.09";
    // Text that is no number gives zero figures, still with two decimals, rather than an error.
    QTest::newRow("length no number") << "abc"
                                      << "80"
                                      << "2"
                                      << "35"
                                      << "0.00"
                                      << "0.00";
    // 0.305 x 0.20 x 3 = 0.183, shown as 0.18, while the money is 0.183 x 10 = 1.83.
    QTest::newRow("typed decimals") << "30.5"
                                    << "20"
                                    << "3"
                                    << "10"
                                    << "0.18"
                                    << "1.83";
}

void IrregularAreaTest::figures() {
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, area);
    QFETCH(QString, money);
    const IrregularFigures f = IrregularAreaFigures(length, width, quantity, price);
    QCOMPARE(f.area, area);
    QCOMPARE(f.money, money);
}

void IrregularAreaTest::sizesKeepTheirOrderAndText() {
    TempDataFolder folder;
    // A repeated name, a length that is no number and an empty width must all survive the round
    // trip unchanged.
    const QList<StandardSize> sizes{
        {"12寸", "30.5", "25.4"}, {"A4", "29.7", "21"}, {"12寸", "x", ""}};
    QVERIFY(SaveStandardSizes(folder.files().sizeFile(), sizes));
    QCOMPARE(LoadStandardSizes(folder.files().sizeFile()), sizes);
    // GBK text, CR LF line ends.
    QCOMPARE(folder.readFile("Size.ini").left(12), QByteArray("12\xb4\xe7\r\n30.5\r\n"));
}

void IrregularAreaTest::missingSizeFileIsEmpty() {
    TempDataFolder folder;
    QVERIFY(LoadStandardSizes(folder.files().sizeFile()).isEmpty());
}

QTEST_GUILESS_MAIN(IrregularAreaTest)
#include "tst_irregulararea.moc"

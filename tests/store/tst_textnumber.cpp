/*
 * Checks the conversions between texts and numbers in TextNumber. The two leading functions read
 * the number at the front of a text and ignore what follows, so a text without one gives 0 and not
 * an error; fixed() goes the other way and rounds to a given number of decimals. Each _data slot
 * fills the columns its test fetches by name, and Qt Test runs the test once for each row.
 */
#include "store/TextNumber.h"

#include <QtTest>

class TextNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leadingDouble_data();
    void leadingDouble();
    void leadingInt_data();
    void leadingInt();
    void fixed_data();
    void fixed();
};

void TextNumberTest::leadingDouble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain") << "37.50" << 37.5;
    QTest::newRow("letters stop") << "12a.5" << 12.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("blanks and sign") << "  -3.25元" << -3.25;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("exponent") << "1.5e2" << 150.0;
    // An exponent counts only when digits follow it. Otherwise the number ends before the letter,
    // so this row and the next both give 2.
    QTest::newRow("bare exponent letter") << "2e" << 2.0;
    QTest::newRow("exponent without digits") << "2e+x" << 2.0;
    // Reading stops at the x and leaves the 0 in front of it, not 26.
    QTest::newRow("hex is not a number") << "0x1A" << 0.0;
    // C's strtod would accept this word and the next as numbers, so they need rows of their own.
    QTest::newRow("inf is not a number") << "inf" << 0.0;
    QTest::newRow("nan is not a number") << "nan" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("chinese text") << "张三" << 0.0;
    QTest::newRow("second point ignored") << "3.5.8" << 3.5;
    QTest::newRow("negative money") << "-92.00" << -92.0;
    QTest::newRow("full-width digits are not digits") << "１２" << 0.0;
    QTest::newRow("number before chinese unit") << "12.5平方" << 12.5;
}

void TextNumberTest::leadingDouble() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(TextNumber::leadingDouble(text), expected);
    // Lists read the number straight from the database's UTF-8.
    const QByteArray utf8 = text.toUtf8();
    // The UTF-8 overload has to agree on every row, including those with multi-byte characters.
    // The bytes are held in a variable because the view does not own them.
    QCOMPARE(TextNumber::leadingDouble(QByteArrayView(utf8)), expected);
}

void TextNumberTest::leadingInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("fraction cut") << "1.5" << 1;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("blanks, sign") << " -42x" << -42;
    // Values outside the range of int stop at its nearest limit; converting such a double directly
    // would be undefined.
    QTest::newRow("huge clamps") << "99999999999999" << INT_MAX;
    QTest::newRow("huge negative clamps") << "-99999999999999" << INT_MIN;
}

void TextNumberTest::leadingInt() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(TextNumber::leadingInt(text), expected);
}

void TextNumberTest::fixed_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("money") << 108.38688 << 2 << "108.39";
    QTest::newRow("exact tie away from zero") << 0.125 << 2 << "0.13";
    QTest::newRow("another exact tie") << 0.375 << 2 << "0.38";
    QTest::newRow("negative tie") << -0.125 << 2 << "-0.13";
    QTest::newRow("binary below the tie") << 2.675 << 2 << "2.67";
    // The double nearest to 1.005 lies just under it, so this is no tie and rounds down.
    QTest::newRow("binary above the tie") << 1.005 << 2 << "1.00";
    QTest::newRow("four decimals") << 1.0000499 << 4 << "1.0000";
    QTest::newRow("area") << 3.0968 << 4 << "3.0968";
    QTest::newRow("tie carries over") << 9.995 << 2 << "9.99";
    QTest::newRow("exact tie carries over") << 99.875 << 2 << "99.88";
    QTest::newRow("exact tie to whole") << 2.5 << 0 << "3";
    // The carry runs through the nine and adds a digit in front.
    QTest::newRow("exact tie of nines") << 9.5 << 0 << "10";
    QTest::newRow("zero") << 0.0 << 2 << "0.00";
    QTest::newRow("negative") << -12.0 << 2 << "-12.00";
    QTest::newRow("half cent exact") << 0.5 << 0 << "1";
    QTest::newRow("large") << 123456789.125 << 2 << "123456789.13";
}

void TextNumberTest::fixed() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(TextNumber::fixed(value, decimals), expected);
}

QTEST_GUILESS_MAIN(TextNumberTest)
#include "tst_textnumber.moc"

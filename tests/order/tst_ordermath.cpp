/*
 * Checks the arithmetic of one order without a window or database. The free functions recompute a
 * line, add lines up and derive what is due and what is owed. On top of them, Order decides
 * whether an edit or a merge is accepted, refused or changes nothing. Amounts go in and come out
 * as texts, so the expected values fix the decimals as well as the number. Most cases come from
 * tables in the paired data slots, while the merge and numbering tests drive one Order step by
 * step, each step building on the last.
 */
#include "core/MoneyInput.h"
#include "order/Order.h"
#include "order/OrderMath.h"

#include <QSignalSpy>
#include <QtTest>

// Test tables carry their cells in a QVariant, so OrderLine must be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(OrderLine)

namespace {

// A line counted in pieces: it names a business, has no material or size, and its fee cells stay
// empty until a case fills them.
OrderLine itemLine(const QString& price, const QString& quantity) {
    OrderLine line;
    line.at(OrderLine::Category) = QStringLiteral("冲印");
    line.at(OrderLine::Business) = QStringLiteral("6寸");
    line.at(OrderLine::Price) = price;
    line.at(OrderLine::Quantity) = quantity;
    return line;
}

// A line priced by area: length and width are in centimetres. 152.4 x 101.6 x 2 / 10000 gives
// 3.0968 square metres, and at 35 each that is 108.39.
OrderLine sqmLine(const QString& length, const QString& width, const QString& quantity,
                  const QString& price) {
    OrderLine line;
    line.at(OrderLine::Material) = QStringLiteral("相纸");
    line.at(OrderLine::Length) = length;
    line.at(OrderLine::Width) = width;
    line.at(OrderLine::Quantity) = quantity;
    line.at(OrderLine::Price) = price;
    return line;
}

} // namespace

class OrderMathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot once per row of the slot that has the same name plus _data; the QFETCH
    // names and types must match its columns.
    void recomputeLine_data();
    void recomputeLine();
    void totalsCountWholePieces();
    void receivableAndChange_data();
    void receivableAndChange();
    void moneyInput_data();
    void moneyInput();
    void figuresOutOfBoundsAreRefused_data();
    void figuresOutOfBoundsAreRefused();
    void mergeStaysWithinBounds();
    void numbersAreNeverReused();
    void mergeRaisesQuantity();
};

void OrderMathTest::recomputeLine_data() {
    QTest::addColumn<OrderLine>("line");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("outputFee");
    QTest::addColumn<QString>("subtotal");

    QTest::newRow("item") << itemLine("12.5", "3") << ""
                          << ""
                          << "37.50";
    // 12.5 x 3 + 5 = 42.50. On a piece line the output fee belongs to the operator: it is added in
    // and handed back as typed, "5" and not "5.00".
    OrderLine withFee = itemLine("12.5", "3");
    withFee.at(OrderLine::OutputFee) = QStringLiteral("5");
    QTest::newRow("item with output fee") << withFee << ""
                                          << "5"
                                          << "42.50";
    // The fraction counts in the money: 10 x 1.5 + 2.25 = 17.25.
    OrderLine withMaking = itemLine("10", "1.5");
    withMaking.at(OrderLine::MakingFee) = QStringLiteral("2.25");
    QTest::newRow("item, fractional quantity, making fee") << withMaking << ""
                                                           << ""
                                                           << "17.25";
    QTest::newRow("square metre") << sqmLine("152.4", "101.6", "2", "35") << "3.0968"
                                  << "108.39"
                                  << "108.39";
    // On an area line the output fee is computed, area times price, and overwrites the cell. The
    // making fee goes only into the subtotal: 20.00 + 3 = 23.00.
    OrderLine making = sqmLine("100", "100", "1", "20");
    making.at(OrderLine::MakingFee) = QStringLiteral("3");
    QTest::newRow("square metre with making fee") << making << "1.0000"
                                                  << "20.00"
                                                  << "23.00";
    // Without length and width the typed area stands, and the quantity does not multiply it: 2.5 x
    // 10 = 25.00 although three pieces are entered.
    OrderLine areaLine = sqmLine("", "", "3", "10");
    areaLine.at(OrderLine::Area) = QStringLiteral("2.5");
    QTest::newRow("area line keeps its area") << areaLine << "2.5000"
                                              << "25.00"
                                              << "25.00";
    // For the same reason a quantity of 0 does not bring a typed area down to nothing.
    OrderLine zero = sqmLine("", "", "0", "10");
    zero.at(OrderLine::Area) = QStringLiteral("1.5");
    QTest::newRow("area line, quantity 0") << zero << "1.5000"
                                           << "15.00"
                                           << "15.00";
    QTest::newRow("junk counts as zero") << sqmLine("abc", "50", "1", "x") << "0.0000"
                                         << "0.00"
                                         << "0.00";
}

void OrderMathTest::recomputeLine() {
    QFETCH(OrderLine, line);
    QFETCH(QString, area);
    QFETCH(QString, outputFee);
    QFETCH(QString, subtotal);
    // The line is changed in place, so the three cells compared below are the rewritten ones.
    OrderMath::recomputeLine(line);
    QCOMPARE(line.at(OrderLine::Area), area);
    QCOMPARE(line.at(OrderLine::OutputFee), outputFee);
    QCOMPARE(line.at(OrderLine::Subtotal), subtotal);
}

// Each line gives the piece count only its whole part, 1 for 1.5, so 1 + 2 = 3. The money keeps
// the fraction: 15.00 + 108.39 = 123.39.
void OrderMathTest::totalsCountWholePieces() {
    QList<OrderLine> lines{itemLine("10", "1.5"), sqmLine("152.4", "101.6", "2", "35")};
    for (OrderLine& l : lines)
        OrderMath::recomputeLine(l);
    const OrderMath::Totals t = OrderMath::totals(lines);
    QCOMPARE(t.quantity, QString("3"));
    QCOMPARE(t.area, QString("3.0968"));
    QCOMPARE(t.amount, QString("123.39"));
    QCOMPARE(OrderMath::totals({}).amount, QString("0.00"));
}

void OrderMathTest::receivableAndChange_data() {
    QTest::addColumn<bool>("discountOn");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("receivable");
    QTest::addColumn<QString>("change");
    QTest::newRow("discount 8, cash 100") << true << "8"
                                          << "100"
                                          << "92.00"
                                          << "8.00";
    // A shortfall is negative change: 80 - 92.00 = -12.00.
    QTest::newRow("discount 8, cash 80") << true << "8"
                                         << "80"
                                         << "92.00"
                                         << "-12.00";
    QTest::newRow("box clear ignores discount") << false << "8"
                                                << "100"
                                                << "100.00"
                                                << "0.00";
    QTest::newRow("on credit") << false << ""
                               << "0"
                               << "100.00"
                               << "-100.00";
}

void OrderMathTest::receivableAndChange() {
    QFETCH(bool, discountOn);
    QFETCH(QString, discount);
    QFETCH(QString, cash);
    QFETCH(QString, receivable);
    QFETCH(QString, change);
    const QString due = OrderMath::receivable(QStringLiteral("100.00"), discountOn, discount);
    QCOMPARE(due, receivable);
    QCOMPARE(OrderMath::change(cash, due).value(), change);
    // Negative change is passed on as the debt, sign included; anything else becomes a plain "0",
    // not "0.00".
    QCOMPARE(OrderMath::owedByOrder(change), change.startsWith('-') ? change : QString("0"));
    // A null cash text means nothing was entered and yields no change at all, unlike "0", which
    // leaves the full amount owing.
    QVERIFY(!OrderMath::change(QString(), due).has_value());
}

// With -1 the decimals are not limited; 2 cuts the text to whole cents.
void OrderMathTest::moneyInput_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("kept");
    // Characters other than digits and the first point are dropped: 12a.5.3 loses the letter and
    // the second point and becomes 12.53.
    QTest::newRow("pasted junk") << "12a.5.3" << -1 << "12.53";
    QTest::newRow("minus refused") << "-5" << -1 << "5";
    QTest::newRow("clean") << "100.50" << 2 << "100.50";
    QTest::newRow("full-width digits") << "１2" << -1 << "2";
    QTest::newRow("price text") << "12.5.0a" << -1 << "12.50";
    QTest::newRow("price keeps its decimals") << "0.125" << -1 << "0.125";
    // Surplus decimals are cut, never rounded, so half a cent becomes 0.00 and 12.345 becomes
    // 12.34.
    QTest::newRow("a half-cent") << "0.005" << 2 << "0.00";
    QTest::newRow("third decimal cut") << "12.345" << 2 << "12.34";
    QTest::newRow("junk and decimals") << "1.2x34" << 2 << "1.23";
    QTest::newRow("ten digits") << "1234567890" << 2 << "123456789";
    // The limit of nine digits applies before the point only; the cents survive the cut.
    QTest::newRow("ten digits and cents") << "12345678901.25" << 2 << "123456789.25";
    // The e is dropped like any letter, so an exponent cannot smuggle in a huge figure.
    QTest::newRow("exponent") << "1e308" << -1 << "1308";
}

void OrderMathTest::moneyInput() {
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(QString, kept);
    QCOMPARE(MoneyInput::clean(typed, decimals), kept);
}

void OrderMathTest::figuresOutOfBoundsAreRefused_data() {
    QTest::addColumn<OrderLine>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::newRow("huge quantity") << itemLine("1.50", "2") << int(OrderLine::Quantity) << "1e308";
    // 1e400 is beyond the range of a double, while the 1e308 above still fits; both must be
    // refused.
    QTest::newRow("overflowing quantity")
        << itemLine("1.50", "2") << int(OrderLine::Quantity) << "1e400";
    QTest::newRow("ten-digit price")
        << itemLine("1.50", "2") << int(OrderLine::Price) << "9999999999";
    QTest::newRow("negative beyond") << itemLine("1.50", "2") << int(OrderLine::Quantity) << "-2e9";
    // The quantity alone is allowed, but 900000000 x 1.50 = 1350000000 passes the limit of
    // 1000000000, so the computed subtotal is checked too.
    QTest::newRow("sum beyond") << itemLine("1.50", "2") << int(OrderLine::Quantity) << "900000000";
    QTest::newRow("huge length") << sqmLine("30", "20", "1", "35") << int(OrderLine::Length)
                                 << "1e200";
    QTest::newRow("huge fee") << itemLine("1.50", "2") << int(OrderLine::MakingFee) << "2e9";
}

void OrderMathTest::figuresOutOfBoundsAreRefused() {
    QFETCH(OrderLine, line);
    QFETCH(int, column);
    QFETCH(QString, typed);
    Order order;
    order.appendLine(line);
    // Fills the computed cells first, so the comparison after the refusal covers them as well.
    order.recomputeLine(0);
    const OrderLine before = order.line(0);
    const OrderMath::Totals totals = order.totals();
    // Created after the setup, so the count of 1 belongs to the refused edit alone.
    QSignalSpy changed(&order, &Order::lineChanged);
    QCOMPARE(order.editCell(0, OrderLine::Column(column), typed), Order::Edit::Refused);
    // The line keeps its old texts, and the view is told to show them again.
    QCOMPARE(order.line(0).cells, before.cells);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(order.totals().amount, totals.amount);
    // A sane edit still goes through.
    QCOMPARE(order.editCell(0, OrderLine::Column(column), "3"), Order::Edit::Changed);
    QVERIFY(OrderMath::isSaneLine(order.line(0)));
}

// With merging on, addBusiness returns the row it raised, or -1 when the raised line would leave
// the bounds.
void OrderMathTest::mergeStaysWithinBounds() {
    Order order;
    order.addBusiness("冲印", "6寸", "张", "1", true);
    // At price 1, quantity and subtotal reach the limit together: 999999999 + 1 is exactly
    // 1000000000 and still accepted.
    order.setCell(0, OrderLine::Quantity, "999999999");
    QCOMPARE(order.addBusiness("冲印", "6寸", "张", "1", true), 0);
    QCOMPARE(order.line(0).at(OrderLine::Quantity), QString("1000000000"));
    // One more piece would pass the largest figure: nothing changes.
    QCOMPARE(order.addBusiness("冲印", "6寸", "张", "1", true), -1);
    QCOMPARE(order.line(0).at(OrderLine::Quantity), QString("1000000000"));
    QCOMPARE(order.line(0).at(OrderLine::Subtotal), QString("1000000000.00"));
    // A quantity at the end of the int range never wraps to a negative one.
    order.setCell(0, OrderLine::Quantity, "2147483647");
    QCOMPARE(order.addBusiness("冲印", "6寸", "张", "1", true), -1);
    QCOMPARE(order.line(0).at(OrderLine::Quantity), QString("2147483647"));
    QCOMPARE(order.lineCount(), 1);
}

void OrderMathTest::numbersAreNeverReused() {
    Order order;
    for (int i = 0; i < 3; ++i)
        order.appendLine(itemLine("1", "1"));
    // Removing the middle line does not renumber the others, so rows 0 and 1 show 1 and 3.
    order.removeLine(1);
    QCOMPARE(order.line(0).number, 1);
    QCOMPARE(order.line(1).number, 3);
    order.appendLine(itemLine("1", "1"));
    QCOMPARE(order.line(2).number, 3); // the row it was added at
}

void OrderMathTest::mergeRaisesQuantity() {
    Order order;
    QSignalSpy changed(&order, &Order::lineChanged);
    // With the last argument false, the same business opens a new line each time.
    for (int i = 0; i < 3; ++i)
        order.addBusiness("冲印", "6寸", "张", "1.50", false);
    QCOMPARE(order.lineCount(), 3);

    Order merged;
    merged.addBusiness("冲印", "6寸", "张", "1.50", true);
    merged.setCell(0, OrderLine::OutputFee, "5");
    // setCell only stores the text, so the subtotal must be asked for: 1.50 + 5 = 6.50.
    merged.recomputeLine(0);
    QCOMPARE(merged.line(0).at(OrderLine::Subtotal), QString("6.50"));
    merged.addBusiness("冲印", "6寸", "张", "1.50", true);
    merged.addBusiness("冲印", "6寸", "张", "1.50", true);
    QCOMPARE(merged.lineCount(), 1);
    QCOMPARE(merged.line(0).at(OrderLine::Quantity), QString("3"));
    // Merging drops the typed fee from the subtotal until the line is edited.
    QCOMPARE(merged.line(0).at(OrderLine::Subtotal), QString("4.50"));
    // Any accepted edit recomputes the whole line, so a mere remark brings the fee back: 3 x 1.50
    // + 5 = 9.50.
    QCOMPARE(merged.editCell(0, OrderLine::Remark, "加急"), Order::Edit::Changed);
    QCOMPARE(merged.line(0).at(OrderLine::Subtotal), QString("9.50"));
    // The same text again is reported as Unchanged.
    QCOMPARE(merged.editCell(0, OrderLine::Remark, "加急"), Order::Edit::Unchanged);
}

QTEST_GUILESS_MAIN(OrderMathTest)
#include "tst_ordermath.moc"

/*
 * Draws whole receipts through ReceiptPass onto a RecordingDevice and compares the recorded texts,
 * lines, positions and page numbers with positions worked out again in the test. A typical test
 * takes a layout from Fixture, often altered by a lambda on PrintSettings, turns order or stored
 * values into ReceiptTexts and hands both to draw(). The expected y is then carried down the page:
 * a printed line adds the line spacing plus its character height, so a check rests on the steps
 * before it. Horizontal values come from dpiX, vertical ones from dpiY. The height helpers hold
 * only while the fixture uses the first-run font sizes.
 */
#include "print/FontText.h"
#include "print/ReceiptPass.h"
#include "ReceiptFixtures.h"
#include "RecordingDevice.h"

#include <QPainter>
#include <QtTest>

namespace {

const QString kLumo = QStringLiteral("Lumo后期制作");

// Character heights of the first-run fonts: 12 pt, 10.5 pt (printed at 10),
// 9 pt.
int titleHeight(int dpi) {
    return fontHeightForDevice(120, dpi);
}
// 105 prints as 10 pt, so at 203 dpi this is 28 dots, between 34 for the title and 25 for the
// body.
int headerHeight(int dpi) {
    return fontHeightForDevice(105, dpi);
}
int bodyHeight(int dpi) {
    return fontHeightForDevice(90, dpi);
}

// Owns the device, so the pointers that find() returns and the references to texts() and lines()
// stay valid only as long as this object lives.
struct Drawn {
    std::unique_ptr<RecordingDevice> device;
    QRect rect;
    int pages = 1;
};

// The receipt as printed, or (`sample`) as the settings dialog shows it.
Drawn draw(const ReceiptLayout& layout, const ReceiptTexts& texts, bool sample = false) {
    Drawn d;
    d.rect = Fixture::drawingRect(layout);
    // The size reaches from the paper's corner to the far margins, so the drawing rectangle lies
    // inside the device with its margins around it.
    d.device = std::make_unique<RecordingDevice>(
        layout.dpiX, layout.dpiY,
        QSize(d.rect.right() + layout.right, d.rect.bottom() + layout.bottom));
    // Declared after the Drawn object, the painter is destroyed before it and so ends while the
    // device still exists.
    QPainter painter(d.device.get());
    // The callback needs a plain pointer, as a unique_ptr cannot be copied into it. The device
    // lives on the heap, so the pointer also holds when the Drawn object is moved.
    RecordingDevice* device = d.device.get();
    ReceiptPassOptions options;
    // The sample is one continuous picture, so it gets no page callback.
    if (!sample)
        options.newPage = [device] { device->newPage(); };
    options.separatorsAsText = sample;
    ReceiptPass pass(painter, layout, d.rect, options);
    pass.run(texts);
    d.pages = pass.pageNumber();
    return d;
}

// The row with two resolutions catches a width scaled with dpiY or a height scaled with dpiX,
// which the square rows cannot show.
void addDpiRows() {
    QTest::addColumn<int>("dpiX");
    QTest::addColumn<int>("dpiY");
    QTest::newRow("thermal 203") << 203 << 203;
    QTest::newRow("office 600") << 600 << 600;
    QTest::newRow("300 x 600") << 300 << 600;
}

// The character height a text of the receipt prints with.
int heightOf(const QString& text, int dpiY) {
    if (text == kLumo)
        return titleHeight(dpiY);
    for (const char* header : {"单号:", "客户名称:", "电话:"})
        if (text.startsWith(QString::fromUtf8(header)))
            return headerHeight(dpiY);
    return bodyHeight(dpiY);
}

// The y of a dotted separator drawn at `top` in the body font.
int separatorY(int top, int dpiY) {
    return top + bodyHeight(dpiY) / 2;
}

} // namespace

// Qt Test pairs a test with its data function by name and runs the test once per row, so both have
// to be renamed together. Tests without a data function run once, at a resolution of their own.
class ReceiptPassTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyElementInOrder_data() { addDpiRows(); }
    void everyElementInOrder();
    void switchedOffElementsTakeNoSpace_data() { addDpiRows(); }
    void switchedOffElementsTakeNoSpace();
    void rollContinuesOnSecondPage_data() { addDpiRows(); }
    void rollContinuesOnSecondPage();
    void elementTallerThanPageNeverLeavesEmptyPage();
    void oneLineHeaderAllOffLeavesEmptyBand_data() { addDpiRows(); }
    void oneLineHeaderAllOffLeavesEmptyBand();
    void separateHeaderPutsPhoneBesideName_data() { addDpiRows(); }
    void separateHeaderPutsPhoneBesideName();
    void typeWidthZeroMovesColumnsLeft_data() { addDpiRows(); }
    void typeWidthZeroMovesColumnsLeft();
    void areaLineWithoutWidthPrintsEmptyProduct();
    void paymentForm_data();
    void paymentForm();
    void allWidthsZero_data() { addDpiRows(); }
    void allWidthsZero();
    void greetingCutAtMarkersTitleNot();
    void reprintTexts_data();
    void reprintTexts();
    void reprintNeverPrintsDepositAndDebt();
    void sampleDrawsSeparatorsAsText();
};

// The reference case with every element switched on. At 203 dpi a body line takes 3 + 25 = 28
// dots, the title starts at 15, the header line at 52 and the first separator's line at 83.
void ReceiptPassTest::everyElementInOrder() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    const ReceiptLayout layout = Fixture::layout(dpiX, dpiY);
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));

    // Empty cells are not drawn and leave no entry: the item line gives four texts, the area line
    // nine. The amounts belong together: 10.50 + 34.30 = 44.80, less 0.80 gives 44.00, and 50 in
    // cash leaves 6.00.
    const QStringList expected = {kLumo,
                                  "单号:20250305143007",
                                  "客户名称:张三",
                                  "电话:13800138000",
                                  "加工类型",
                                  "品名",
                                  "数量",
                                  "面积",
                                  "单价",
                                  "输出费",
                                  "制作费",
                                  "小计",
                                  "备注",
                                  "数码-5寸",
                                  "15",
                                  "0.70",
                                  "10.50",
                                  "写真纸",
                                  "60×90",
                                  "1",
                                  "0.5400",
                                  "45.00",
                                  "10.00",
                                  "0",
                                  "34.30",
                                  "覆膜",
                                  "总数:16   总面积:0.5400",
                                  "金额:44.80  优惠:0.80  应收:44.00",
                                  "收现:50  找零：6.00",
                                  "预存款余额:0.00  原欠款总额:0.00",
                                  "本次计入欠款:0  欠款合计:0.00",
                                  "时间:2025-03-05 14:30:07",
                                  "备注:加急",
                                  "感谢惠顾！欢迎下次再来！"};
    QCOMPARE(d.device->textList(), expected);
    QCOMPARE(d.pages, 1);

    // These repeat the fixture's settings, in tenths of a millimetre: spacing 5, margins 20,
    // columns 200.
    const int ls = toDeviceUnits(5, dpiY);
    const int left = toDeviceUnits(20, dpiX);
    const int col = toDeviceUnits(200, dpiX);
    const int body = bodyHeight(dpiY);
    int y = toDeviceUnits(20, dpiY);
    const auto& t = d.device->texts();
    QCOMPARE(t[0].left(), left);
    QCOMPARE(t[0].topDot(), y);
    y += ls + titleHeight(dpiY);
    // One-line header: each text 20 dots after the end of the one before.
    QCOMPARE(t[1].left(), left);
    QVERIFY(qAbs(t[2].x - (t[1].x + t[1].width + 20)) <= 1);
    QVERIFY(qAbs(t[3].x - (t[2].x + t[2].width + 20)) <= 1);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(t[i].topDot(), y);
    y += ls + headerHeight(dpiY);

    const QList<RecordedLine>& lines = d.device->lines();
    QCOMPARE(lines.size(), 5);
    for (const RecordedLine& l : lines) {
        QCOMPARE(l.pen.style(), Qt::DotLine);
        QCOMPARE(l.pen.width(), 1);
        QCOMPARE(qRound(l.line.x1()), left);
        // The line ends where the last column ends. Widths are cut to whole dots one by one: at
        // 203 dpi nine columns are 9 × 159 = 1431 dots, while 1800 tenths converted at once would
        // give 1438.
        QCOMPARE(qRound(l.line.x2()), left + 9 * col);
        QCOMPARE(l.line.y1(), l.line.y2());
    }
    QCOMPARE(qRound(lines[0].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    // The nine column headings follow the title and the three header texts, so they start at index
    // 4.
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(t[4 + c].left(), left + c * col);
        QCOMPARE(t[4 + c].topDot(), y);
    }
    y += ls + body;
    QCOMPARE(qRound(lines[1].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    // The item line: its type cell is empty, 品名 in the second column.
    QCOMPARE(d.device->find("数码-5寸")->left(), left + col);
    QCOMPARE(d.device->find("数码-5寸")->topDot(), y);
    // The subtotal stands in the eighth column although the cells between the price and it are
    // empty: a cell's place depends on the column widths, not on which cells are filled.
    QCOMPARE(d.device->find("10.50")->left(), left + 7 * col);
    y += ls + body;
    QCOMPARE(d.device->find("写真纸")->left(), left);
    QCOMPARE(d.device->find("写真纸")->topDot(), y);
    QCOMPARE(d.device->find("覆膜")->left(), left + 8 * col);
    QCOMPARE(d.device->find("覆膜")->topDot(), y);
    y += ls + body;
    QCOMPARE(qRound(lines[2].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    QCOMPARE(d.device->find("总数:16   总面积:0.5400")->topDot(), y);
    // Two lines down, past the totals and the amounts.
    y += 2 * (ls + body);
    QCOMPARE(qRound(lines[3].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    QCOMPARE(d.device->find("收现:50  找零：6.00")->topDot(), y);
    // Three lines down: the payment, the deposit and the debt.
    y += 3 * (ls + body);
    QCOMPARE(qRound(lines[4].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    QCOMPARE(d.device->find("时间:2025-03-05 14:30:07")->topDot(), y);
    // Two lines down, past the time and the remark.
    y += 2 * (ls + body);
    QCOMPARE(d.device->find("感谢惠顾！欢迎下次再来！")->topDot(), y);
    QCOMPARE(d.device->find("感谢惠顾！欢迎下次再来！")->left(), left);
}

// Switches off elements at the top, in the middle and near the end, so that the rest has to close
// up each time. At 203 dpi the header is at 15, then come a separator line at 46, the totals at
// 74, a separator line at 102, the payment at 130 and the debt at 158.
void ReceiptPassTest::switchedOffElementsTakeNoSpace() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    const ReceiptLayout layout = Fixture::layout(dpiX, dpiY, [](PrintSettings& s) {
        for (ReceiptElement e :
             {ReceiptElement::Title, ReceiptElement::Separator1, ReceiptElement::TableHeader,
              ReceiptElement::Separator2, ReceiptElement::OrderLines, ReceiptElement::Amounts,
              ReceiptElement::Deposit, ReceiptElement::Remark})
            s.switches[int(e)] = false;
        // The title is off, so its position setting must not move the order number down from the
        // top margin.
        s.titlePos = QStringLiteral("100");
    });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    const QStringList expected = {"单号:20250305143007",      "客户名称:张三",
                                  "电话:13800138000",         "总数:16   总面积:0.5400",
                                  "收现:50  找零：6.00",      "本次计入欠款:0  欠款合计:0.00",
                                  "时间:2025-03-05 14:30:07", "感谢惠顾！欢迎下次再来！"};
    QCOMPARE(d.device->textList(), expected);
    QCOMPARE(d.device->lines().size(), 3);

    const int ls = toDeviceUnits(5, dpiY);
    const int body = bodyHeight(dpiY);
    int y = toDeviceUnits(20, dpiY);
    QCOMPARE(d.device->texts()[0].topDot(), y);
    y += ls + headerHeight(dpiY);
    QCOMPARE(qRound(d.device->lines()[0].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    QCOMPARE(d.device->find("总数:16   总面积:0.5400")->topDot(), y);
    y += ls + body;
    QCOMPARE(qRound(d.device->lines()[1].line.y1()), separatorY(y, dpiY));
    y += ls + body;
    QCOMPARE(d.device->find("收现:50  找零：6.00")->topDot(), y);
    // Only one line, because the deposit between payment and debt is switched off.
    y += ls + body;
    QCOMPARE(d.device->find("本次计入欠款:0  欠款合计:0.00")->topDot(), y);
}

// A 58 mm roll, 193.2 mm high, has about 1544 dots at 203 dpi, while sixty item lines of 28 dots
// need 1680, so the list has to run over to another page.
void ReceiptPassTest::rollContinuesOnSecondPage() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    const ReceiptLayout layout = Fixture::layout(dpiX, dpiY, [](PrintSettings& s) {
        s.paperWidth = 580;
        s.paperHeight = 1932;
        // A top margin unlike the fixture's usual 20 makes it visible that page two starts at the
        // same margin as page one.
        s.top = QStringLiteral("60");
        s.columnWidths.fill(QStringLiteral("60"));
    });
    OrderReceiptValues values = Fixture::orderValues();
    values.lines.clear();
    // The numbered names tell the rows apart, so a failed check shows which row was misplaced.
    for (int i = 1; i <= 60; ++i)
        values.lines.append(Fixture::itemLine(QStringLiteral("数码"), QStringLiteral("L%1").arg(i),
                                              QStringLiteral("1"), QStringLiteral("1.00"),
                                              QStringLiteral("%1.00").arg(i)));
    const Drawn d = draw(layout, orderReceiptTexts(values));
    // This has to come first: a failure ends the test here, and the search for the first text of
    // page two below relies on there being one.
    QVERIFY(d.pages >= 2);

    const int ls = toDeviceUnits(5, dpiY);
    const int body = bodyHeight(dpiY);
    QCOMPARE(d.rect.top(), toDeviceUnits(60, dpiY));
    // Every text on a page ends within the height of the drawing rectangle
    // (not its bottom edge: the top margin is counted twice).
    for (const RecordedText& t : d.device->texts())
        QVERIFY2(t.topDot() + heightOf(t.text, dpiY) <= d.rect.height(), qPrintable(t.text));
    // The first row of page two starts at the top, whole: all its cells there.
    const auto& texts = d.device->texts();
    qsizetype first = 0;
    while (texts[first].page == 1)
        ++first;
    const RecordedText& top = texts[first];
    QVERIFY(top.text.startsWith("数码-L"));
    QCOMPARE(top.topDot(), d.rect.top());
    QCOMPARE(top.page, 2);
    QCOMPARE(texts[first + 1].page, 2);
    QCOMPARE(texts[first + 1].topDot(), d.rect.top());
    // It did not fit below the last row of page one.
    const RecordedText& before = texts[first - 1];
    QCOMPARE(before.page, 1);
    // The next row would start one spacing and one line lower and need a line of its own: at 203
    // dpi it would end 3 + 25 + 25 = 53 dots below the top of this one.
    QVERIFY(before.topDot() + ls + body + body > d.rect.height());
    QVERIFY(before.topDot() + body <= d.rect.height());
}

// At 203 dpi a page of 10 mm has some 79 dots and holds two body lines: the second ends at 53, a
// third would end at 81. Breaks therefore come every few lines, and a step of two page numbers
// between neighbouring texts would mean a page left without text.
void ReceiptPassTest::elementTallerThanPageNeverLeavesEmptyPage() {
    const ReceiptLayout layout = Fixture::layout(203, 203, [](PrintSettings& s) {
        s.paperHeight = 100;
        s.top = s.bottom = QStringLiteral("0");
    });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    const auto& texts = d.device->texts();
    QCOMPARE(texts.first().text, kLumo);
    QCOMPARE(texts.first().page, 1);
    // Each later element broke once onto a page of its own, none is empty.
    for (qsizetype i = 1; i < texts.size(); ++i)
        QVERIFY(texts[i].page - texts[i - 1].page <= 1);
}

// In the one-line form the header keeps its line even when all three of its texts are off. Nothing
// is measured for it then, so it takes over the title's height: at 203 dpi the separator's line
// starts at 15 + 2 × (3 + 34) = 89.
void ReceiptPassTest::oneLineHeaderAllOffLeavesEmptyBand() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    const ReceiptLayout layout = Fixture::layout(dpiX, dpiY, [](PrintSettings& s) {
        s.switches[int(ReceiptElement::OrderNumber)] = false;
        s.switches[int(ReceiptElement::CustomerName)] = false;
        s.switches[int(ReceiptElement::Phone)] = false;
    });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    const int ls = toDeviceUnits(5, dpiY);
    const int top = toDeviceUnits(20, dpiY);
    QCOMPARE(d.device->texts()[0].text, kLumo);
    // The band is as high as the title, the text measured last.
    const int band = top + 2 * (ls + titleHeight(dpiY));
    QCOMPARE(qRound(d.device->lines()[0].line.y1()), separatorY(band, dpiY));
    QCOMPARE(d.device->texts()[1].text, QStringLiteral("加工类型"));
    QCOMPARE(d.device->texts()[1].topDot(), band + ls + bodyHeight(dpiY));
}

// With the one-line header off, the order number has a line to itself and the name and phone share
// the next one, so the header takes two lines instead of one.
void ReceiptPassTest::separateHeaderPutsPhoneBesideName() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    const ReceiptLayout layout =
        Fixture::layout(dpiX, dpiY, [](PrintSettings& s) { s.oneLineHeader = false; });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    const int ls = toDeviceUnits(5, dpiY);
    const int left = toDeviceUnits(20, dpiX);
    const int y = toDeviceUnits(20, dpiY) + ls + titleHeight(dpiY);
    const RecordedText* number = d.device->find("单号:20250305143007");
    const RecordedText* name = d.device->find("客户名称:张三");
    const RecordedText* phone = d.device->find("电话:13800138000");
    QCOMPARE(number->left(), left);
    QCOMPARE(number->topDot(), y);
    QCOMPARE(name->left(), left);
    QCOMPARE(name->topDot(), y + ls + headerHeight(dpiY));
    QCOMPARE(phone->topDot(), name->topDot());
    // The gap is 20 dots at each resolution and is not scaled like the margins. One dot of
    // tolerance covers the rounding of the measured text width.
    QVERIFY(qAbs(phone->x - (name->x + name->width + 20)) <= 1);
    QCOMPARE(qRound(d.device->lines()[0].line.y1()),
             separatorY(name->topDot() + ls + headerHeight(dpiY), dpiY));
}

void ReceiptPassTest::typeWidthZeroMovesColumnsLeft() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    // An empty width text counts as 0, which removes the column together with its heading and
    // cells.
    const ReceiptLayout layout = Fixture::layout(
        dpiX, dpiY, [](PrintSettings& s) { s.columnWidths[int(ReceiptColumn::Type)] = QString(); });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    const int left = toDeviceUnits(20, dpiX);
    const int col = toDeviceUnits(200, dpiX);
    QVERIFY(!d.device->find("加工类型"));
    QVERIFY(!d.device->find("写真纸"));
    QCOMPARE(d.device->find("品名")->left(), left);
    QCOMPARE(d.device->find("数码-5寸")->left(), left);
    QCOMPARE(d.device->find("60×90")->left(), left);
    QCOMPARE(d.device->find("10.50")->left(), left + 6 * col);
    QCOMPARE(d.device->find("覆膜")->left(), left + 7 * col);
    // The separator shrinks with the table: eight columns remain of nine.
    QCOMPARE(qRound(d.device->lines()[0].line.x2()), left + 8 * col);
}

// With one of its two sizes empty, an area line prints no product at all, rather than half of a
// text such as "60×90".
void ReceiptPassTest::areaLineWithoutWidthPrintsEmptyProduct() {
    const ReceiptLayout layout = Fixture::layout(203, 203);
    OrderReceiptValues values = Fixture::orderValues();
    values.lines = {Fixture::areaLine(QStringLiteral("灯片"), QStringLiteral("80"), QString(),
                                      QStringLiteral("0.5000"), QStringLiteral("20.80"))};
    const ReceiptRow row = receiptRow(values.lines.first());
    QCOMPARE(row[int(ReceiptColumn::Type)], QStringLiteral("灯片"));
    QCOMPARE(row[int(ReceiptColumn::Product)], QString());
    const Drawn d = draw(layout, orderReceiptTexts(values));
    const int col = toDeviceUnits(200, 203);
    const RecordedText* type = d.device->find("灯片");
    QCOMPARE(type->left(), toDeviceUnits(20, 203));
    // Nothing in the 品名 column; the quantity keeps its own column.
    const qsizetype at = d.device->textList().indexOf("灯片");
    QCOMPARE(d.device->texts()[at + 1].text, QStringLiteral("1"));
    // Two columns on from the type: the empty product cell still takes up its width, so at 203 dpi
    // the quantity stands at 15 + 2 × 159 = 333.
    QCOMPARE(d.device->texts()[at + 1].left(), type->left() + 2 * col);
}

// The sign of the change picks the label: a negative amount is printed as debt and keeps its minus
// sign, while zero, a positive amount and an empty text are printed as change. Cash and change
// appear just as they were given.
void ReceiptPassTest::paymentForm_data() {
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("debt") << "20"
                          << "-12.50"
                          << "收现:20  本单欠款：-12.50";
    QTest::newRow("zero") << "32.50"
                          << "0.00"
                          << "收现:32.50  找零：0.00";
    QTest::newRow("change") << "50"
                            << "17.50"
                            << "收现:50  找零：17.50";
    QTest::newRow("empty cash") << ""
                                << ""
                                << "收现:  找零：";
}

void ReceiptPassTest::paymentForm() {
    QFETCH(QString, cash);
    QFETCH(QString, change);
    QFETCH(QString, expected);
    OrderReceiptValues values = Fixture::orderValues();
    values.cash = cash;
    values.change = change;
    // The text is checked first on its own and then on the drawn receipt, which tells a wrong
    // wording from a line that was not printed.
    QCOMPARE(orderReceiptTexts(values).payment, expected);
    const Drawn d = draw(Fixture::layout(203, 203), orderReceiptTexts(values));
    QVERIFY(d.device->find(expected));
}

void ReceiptPassTest::allWidthsZero() {
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    const ReceiptLayout layout = Fixture::layout(
        dpiX, dpiY, [](PrintSettings& s) { s.columnWidths.fill(QStringLiteral("0")); });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    QVERIFY(!d.device->find("品名"));
    QVERIFY(!d.device->find("数码-5寸"));
    const QList<RecordedLine>& lines = d.device->lines();
    QCOMPARE(lines.size(), 5);
    for (const RecordedLine& l : lines)
        QCOMPARE(l.line.length(), 0.0);
    const int step = toDeviceUnits(5, dpiY) + bodyHeight(dpiY);
    // Heading and order lines take no height without columns: each separator lies just one step
    // below the one before, 28 dots at 203 dpi, though the order has two lines.
    QCOMPARE(qRound(lines[1].line.y1()), qRound(lines[0].line.y1()) + step);
    QCOMPARE(qRound(lines[2].line.y1()), qRound(lines[1].line.y1()) + step);
}

// The marker [回车] breaks the greeting into lines that start at the same left edge, one spacing and
// one body line apart. In the title the same marker is ordinary text and is printed as it stands.
void ReceiptPassTest::greetingCutAtMarkersTitleNot() {
    const ReceiptLayout layout = Fixture::layout(203, 203, [](PrintSettings& s) {
        s.greeting = QStringLiteral("谢谢[回车]再见");
        s.title = QStringLiteral("店[回车]名");
    });
    const Drawn d = draw(layout, orderReceiptTexts(Fixture::orderValues()));
    const QStringList texts = d.device->textList();
    QCOMPARE(texts.first(), QStringLiteral("店[回车]名"));
    QCOMPARE(texts.mid(texts.size() - 2), QStringList({"谢谢", "再见"}));
    const RecordedText* first = d.device->find("谢谢");
    const RecordedText* second = d.device->find("再见");
    QCOMPARE(second->left(), first->left());
    QCOMPARE(second->topDot(), first->topDot() + toDeviceUnits(5, 203) + bodyHeight(203));
}

// A reprint works out the receivable as amount less discount: 128.50 − 8.50 = 120.00. Cash that
// covers it is printed as the receivable itself with change 0, so 150 shows as 120.00. Smaller
// cash is printed as stored, with the difference as debt: 100 − 120.00 = −20.00.
void ReceiptPassTest::reprintTexts_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<QString>("payment");
    QTest::newRow("cash over receivable") << "128.50"
                                          << "8.50"
                                          << "150"
                                          << "金额:128.50  优惠:8.50  应收:120.00"
                                          << "收现:120.00   找零：0";
    // 0.3 and 0.30 must count as equal, so the comparison goes by value and not by text, and a
    // tiny rounding error must not turn it into a debt.
    QTest::newRow("exact") << "0.30"
                           << "0"
                           << "0.3"
                           << "金额:0.30  优惠:0  应收:0.30"
                           << "收现:0.30   找零：0";
    QTest::newRow("on credit") << "128.50"
                               << "8.50"
                               << "100"
                               << "金额:128.50  优惠:8.50  应收:120.00"
                               << "收现:100   本单欠款：-20.00";
    // Empty texts count as 0 in the calculation but stay empty where the amount and the discount
    // are printed.
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << ""
                                 << "金额:  优惠:  应收:0.00"
                                 << "收现:0.00   找零：0";
}

void ReceiptPassTest::reprintTexts() {
    QFETCH(QString, amount);
    QFETCH(QString, discount);
    QFETCH(QString, cash);
    StoredReceiptValues values = Fixture::storedValues();
    values.amount = amount;
    values.discount = discount;
    values.cash = cash;
    const ReceiptTexts texts = storedReceiptTexts(values);
    QTEST(texts.amounts, "amounts");
    QTEST(texts.payment, "payment");
    // The reprint's wording differs from the first print: four blanks between the totals instead
    // of three, and the time without its label.
    QCOMPARE(texts.totals, QStringLiteral("总数:16    总面积:0.5400"));
    QCOMPARE(texts.time, QStringLiteral("2025-03-05 14:30:07"));
}

// Uses the plain fixture layout, the one with which a first print does show deposit and debt, so
// it is the stored texts that keep the two lines away.
void ReceiptPassTest::reprintNeverPrintsDepositAndDebt() {
    const Drawn d = draw(Fixture::layout(203, 203), storedReceiptTexts(Fixture::storedValues()));
    const QStringList texts = d.device->textList();
    // Searches the joined texts because the label is followed by an amount, which a comparison
    // with whole entries would miss.
    QVERIFY(!texts.join('|').contains("预存款余额"));
    QVERIFY(!texts.join('|').contains("本次计入欠款"));
    const qsizetype payment = texts.indexOf("收现:44.00   找零：0");
    // indexOf gives −1 for a missing text, and the next check would then look at entry 0.
    QVERIFY(payment > 0);
    // The time follows straight after the payment among the texts, while the count below shows
    // that all five separators are still drawn.
    QCOMPARE(texts[payment + 1], QStringLiteral("2025-03-05 14:30:07"));
    QCOMPARE(d.device->lines().size(), 5);
}

// The sample writes each separator as a row of dashes, so no lines are recorded and the five
// separators turn up among the texts instead.
void ReceiptPassTest::sampleDrawsSeparatorsAsText() {
    const Drawn d = draw(Fixture::layout(96, 96), ReceiptTexts::sample(), true);
    QCOMPARE(d.device->lines().size(), 0);
    QCOMPARE(d.device->textList().count("------------------------"), 5);
    QVERIFY(d.device->find("数码冲印-5寸"));
    QVERIFY(d.device->find("收现:11  找零:0.5"));
    QVERIFY(d.device->find("时间:2011-6-12"));
}

QTEST_MAIN(ReceiptPassTest)
#include "tst_receiptpass.moc"

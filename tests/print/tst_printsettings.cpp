/*
 * Checks how the settings in print.ini turn into paper sizes, margins, fonts and page layouts for
 * order and deposit receipts. Tests that need a settings file get a TempDataFolder of their own,
 * write print.ini there or leave it out, and then look at the loaded layout, at the file's bytes
 * or at the page layout left on a QPdfWriter. Lengths in the file are tenths of a millimetre and
 * font sizes tenths of a point; both become dots at a given resolution. The tests share no state,
 * but some font tests depend on the Chinese fonts installed on the machine.
 */
#include "print/DepositReceipt.h"
#include "print/FontText.h"
#include "print/PrintSettings.h"
#include "print/ReceiptDocument.h"
#include "print/ReceiptLayout.h"
#include "print/ReceiptPass.h"
#include "TestData.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QtTest>

namespace {

// Font text has 14 comma-separated fields: the first is the size in tenths of a point (90 is 9
// pt), the fifth the weight, the sixth and seventh italic and underline, the last the face name.
const QString kBody = QStringLiteral("90,0,0,0,400,0,0,0,134,3,2,1,2,宋体");

// The names must match the keys in the file letter for letter. A key added to the first-run
// defaults is checked only once it is listed here too.
QStringList everyKey() {
    return {"PaperWidth",      "PaperHeight", "PaperDirection", "PaperLeft",   "PaperRight",
            "PaperTop",        "PaperBottom", "LinebyLine",     "TitlePos",    "TypeWidth",
            "ProductWidth",    "NumWidth",    "AreaWidth",      "PriceWidth",  "shuchufeiWidth",
            "xiangcefeiWidth", "TotalWidth",  "BakupWidth",     "blTile",      "blOrder",
            "blCustom",        "blTel",       "blLine1",        "blType",      "blLine2",
            "blProduct",       "blLine3",     "blSumNum",       "blSumOff",    "blLine4",
            "blSumNPayMoney",  "blYCK",       "blQK",           "blLine5",     "blTime",
            "blBakuplast",     "blHello",     "blSumPayBack",   "FontFSize1",  "FontFSize2",
            "FontFSize3",      "FontFSize4",  "FontFSize5",     "FontFSize6",  "FontFSize7",
            "FontFSize8",      "FontFSize9",  "FontFSize10",    "FontFSize11", "FontFSize12",
            "FontFSize13",     "FontFSize14", "FontFSize15",    "FontFSize16", "FontFSize17",
            "FontFSize18",     "FontFSize19", "CustomInfo",     "Endmsg"};
}

} // namespace

class PrintSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRunWritesEveryKey();
    void absentKeysTakeTheirReadDefaults();
    void existingFileIsNeverWrittenByReaders();
    void deviceUnits_data();
    void deviceUnits();
    void fontHeight_data();
    void fontHeight();
    void fontTextRoundTrip_data();
    void fontTextRoundTrip();
    void malformedFontTextGivesFirstRunFont_data();
    void malformedFontTextGivesFirstRunFont();
    void boldFontPrintsAtWholePoints();
    void missingChineseFacesFallBackToInstalledFont_data();
    void missingChineseFacesFallBackToInstalledFont();
    void facesThatReadBackAsRadicalsArePassedOver_data();
    void facesThatReadBackAsRadicalsArePassedOver();
    void chosenFontBecomesFontText();
    void drawingRectRaisesMarginsToBorder_data();
    void drawingRectRaisesMarginsToBorder();
    void receiptPaperFollowsSettings_data();
    void receiptPaperFollowsSettings();
    void depositReceiptIsA4AndCreatesNothing();
    void depositReceiptUsesRollMargins();
};

// Starts without a print.ini, so loading the layout has to create the file and then return the
// same defaults it wrote. The two resolutions differ on purpose: a horizontal value converted with
// the vertical dpi would give a different number.
void PrintSettingsTest::firstRunWritesEveryKey() {
    TempDataFolder folder;
    const ReceiptLayout layout = LoadReceiptLayout(folder.files(), 203, 600);
    const ProfileFile file(folder.files().printIni());
    QVERIFY(file.exists());
    // "absent" is the fallback for a missing key, so a key stored with an empty value still counts
    // as written.
    for (const QString& key : everyKey())
        QVERIFY2(file.readString("Setting", key, "absent") != "absent", qPrintable(key));
    QCOMPARE(file.readString("Setting", "FontFSize1"),
             QStringLiteral("120,0,0,0,400,0,0,0,134,3,2,1,49,黑体"));
    QCOMPARE(file.readString("Setting", "FontFSize18"),
             QStringLiteral("105,0,0,0,400,0,0,0,134,3,2,1,2,宋体"));
    QCOMPARE(file.readString("Setting", "FontFSize19"), kBody);
    QCOMPARE(file.readString("Setting", "Endmsg"), QStringLiteral("感谢惠顾！欢迎下次再来！"));
    QCOMPARE(layout.paperWidth, 2100);
    QCOMPARE(layout.paperHeight, 2970);
    QVERIFY(layout.portrait());
    QCOMPARE(layout.left, 15); // 20 × 203 ÷ 254
    QCOMPARE(layout.top, 47);  // 20 × 600 ÷ 254
    // Spacing runs down the page and uses the vertical resolution: 5 × 600 ÷ 254 = 11.8, cut to
    // 11.
    QCOMPARE(layout.lineSpacing, 11);
    // Column widths use the horizontal resolution: 200 × 203 ÷ 254 = 159.8, cut to 159.
    QCOMPARE(layout.columnWidth(ReceiptColumn::Remark), 159);
    for (bool on : layout.switches)
        QVERIFY(on);
    QVERIFY(layout.oneLineHeader);
    QCOMPARE(layout.title, QStringLiteral("Lumo后期制作"));
}

// Once the file exists, a missing key does not take its first-run value. Numbers fall to 0, except
// the paper height, which falls to 1; switches are on, the direction is portrait, fonts are the
// body font and texts are empty.
void PrintSettingsTest::absentKeysTakeTheirReadDefaults() {
    TempDataFolder folder;
    // NumWidth holds no number and has to read as 0, just like a width that is absent.
    folder.writeFile("print.ini", "[Setting]\r\nPaperWidth=580\r\nblQK=0\r\nNumWidth=abc\r\n");
    const ReceiptLayout layout = LoadReceiptLayout(folder.files(), 203, 203);
    QCOMPARE(layout.paperWidth, 580);
    QCOMPARE(layout.paperHeight, 1);
    QVERIFY(layout.portrait());
    QCOMPARE(layout.left, 0);
    QCOMPARE(layout.lineSpacing, 0);
    QCOMPARE(layout.columnWidth(ReceiptColumn::Type), 0);
    QCOMPARE(layout.columnWidth(ReceiptColumn::Quantity), 0);
    QVERIFY(!layout.shows(ReceiptElement::Debt));
    QVERIFY(layout.shows(ReceiptElement::Deposit));
    QCOMPARE(layout.font(ReceiptElement::Greeting), kBody);
    QCOMPARE(layout.title, QString());
    QCOMPARE(layout.greeting, QString());
}

// Compares raw bytes, so even a rewrite that kept the values but changed line ends or added
// default keys would fail.
void PrintSettingsTest::existingFileIsNeverWrittenByReaders() {
    TempDataFolder folder;
    const QByteArray bytes = "[Setting]\r\nPaperWidth=800\r\n";
    folder.writeFile("print.ini", bytes);
    LoadReceiptLayout(folder.files(), 203, 203);
    QCOMPARE(folder.readFile("print.ini"), bytes);
}

// The conversion is tenths × dpi ÷ 254, since an inch has 254 tenths of a millimetre, with the
// fraction dropped: 5 × 96 ÷ 254 = 1.9 gives 1.
void PrintSettingsTest::deviceUnits_data() {
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("dots");
    QTest::newRow("margin at 203") << 20 << 203 << 15;
    QTest::newRow("column at 600") << 200 << 600 << 472;
    QTest::newRow("spacing at 96") << 5 << 96 << 1;
    QTest::newRow("negative truncates toward zero") << -5 << 203 << -3;
    // The product, 4,800,000,000, does not fit in 32 bits, so the multiplication has to be done in
    // a wider type before the division.
    QTest::newRow("large product") << 2000000 << 2400 << 18897637;
}

void PrintSettingsTest::deviceUnits() {
    QFETCH(int, tenths);
    QFETCH(int, dpi);
    QTEST(toDeviceUnits(tenths, dpi), "dots");
}

// Height is whole points × dpi ÷ 72, rounded to the nearest dot. The half point is dropped first:
// 105 becomes 10 pt and 10 × 203 ÷ 72 = 28.2 gives 28, where 10.5 pt would have given 30.
void PrintSettingsTest::fontHeight_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("height");
    QTest::newRow("9 pt at 203") << 90 << 203 << 25;
    QTest::newRow("10.5 pt prints at 10") << 105 << 203 << 28;
    QTest::newRow("12 pt at 203") << 120 << 203 << 34;
    QTest::newRow("10.5 pt at 600") << 105 << 600 << 83;
    QTest::newRow("9 pt at 96") << 90 << 96 << 12;
    QTest::newRow("half rounds up") << 30 << 84 << 4; // 3 × 84 ÷ 72 = 3.5
}

// The same number is expected from the bare conversion and from parsing a full font text, so
// ParseFontText cannot drift away from fontHeightForDevice.
void PrintSettingsTest::fontHeight() {
    QFETCH(int, size);
    QFETCH(int, dpi);
    QTEST(fontHeightForDevice(size, dpi), "height");
    const LogFont logFont =
        ParseFontText(QStringLiteral("%1,0,0,0,400,0,0,0,134,3,2,1,2,宋体").arg(size), dpi, kBody);
    QTEST(logFont.height, "height");
}

void PrintSettingsTest::fontTextRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << "120,0,0,0,400,0,0,0,134,3,2,1,49,黑体";
    QTest::newRow("bold italic underline") << "140,0,0,0,700,1,1,1,134,3,2,1,2,宋体";
    QTest::newRow("negative fields") << "-90,-1,-900,-900,400,0,0,0,0,3,2,1,2,Arial";
    QTest::newRow("face with spaces") << "90,0,0,0,400,0,0,0,134,3,2,1,2,Noto Sans CJK SC";
}

// parseFontFields keeps the size as stored, without scaling it to a resolution. That is why
// formatting its result can give back the identical text, signs and spaces in the face name
// included.
void PrintSettingsTest::fontTextRoundTrip() {
    QFETCH(QString, text);
    const std::optional<LogFont> logFont = parseFontFields(text);
    QVERIFY(logFont);
    QCOMPARE(FormatFontText(*logFont), text);
}

void PrintSettingsTest::malformedFontTextGivesFirstRunFont_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("too few fields") << "120,0,0,0,700";
    QTest::newRow("not a number") << "abc,0,0,0,700,0,0,0,134,3,2,1,2,Arial";
}

// One bad field rejects the whole text: the row "not a number" has weight 700 and face Arial, yet
// the result is the 9 pt, weight 400 fallback, with height 9 × 203 ÷ 72 = 25.
void PrintSettingsTest::malformedFontTextGivesFirstRunFont() {
    QFETCH(QString, text);
    const LogFont logFont = ParseFontText(text, 203, kBody);
    QCOMPARE(logFont.height, 25);
    QCOMPARE(logFont.weight, 400);
    QCOMPARE(logFont.faceName, QStringLiteral("宋体"));
}

void PrintSettingsTest::boldFontPrintsAtWholePoints() {
    QPdfWriter device(QStringLiteral("unused.pdf"));
    device.setResolution(203);
    const LogFont logFont = ParseFontText("105,0,0,0,700,0,0,0,134,3,2,1,2,宋体", 203, kBody);
    QCOMPARE(logFont.height, fontHeightForDevice(100, 203));
    const QFont font = receiptFont(logFont, &device);
    QCOMPARE(font.weight(), QFont::Bold);
    const QFontMetricsF metrics(font, &device);
    // A LogFont height covers ascent plus descent, not the point size of the QFont. The tolerance
    // leaves room for the steps in which a font can be scaled.
    QVERIFY(qAbs(metrics.ascent() + metrics.descent() - logFont.height) <= 1.5);
}

void PrintSettingsTest::missingChineseFacesFallBackToInstalledFont_data() {
    QTest::addColumn<QString>("face");
    QTest::newRow("hei") << "黑体";
    QTest::newRow("song") << "宋体";
    QTest::newRow("unknown") << "NoSuchFace";
}

// The wanted face may stay at the front of the list although it is missing, so only the last
// family is required to be installed. The glyph checks then show that the resulting font can
// really draw Chinese text.
void PrintSettingsTest::missingChineseFacesFallBackToInstalledFont() {
    QFETCH(QString, face);
    const QStringList families = fontFamiliesFor(face);
    QVERIFY(!families.isEmpty());
    QVERIFY(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(families.last()));
    LogFont logFont;
    logFont.height = 30;
    logFont.faceName = face;
    const QFont font = receiptFont(logFont, nullptr);
    const QFontMetrics metrics(font);
    QVERIFY(metrics.inFontUcs4(U'黑'));
    QVERIFY(metrics.inFontUcs4(U'谢'));
}

// The expected lists name real fonts, so these rows pass only where both replacement families are
// installed. The two Noto faces are left out of their own lists, while a missing face stays first.
// Sans-like faces try the hei family before the ming one, serif-like faces the other way round.
void PrintSettingsTest::facesThatReadBackAsRadicalsArePassedOver_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QStringList>("families");
    const QString hei = QStringLiteral("WenQuanYi Zen Hei");
    const QString ming = QStringLiteral("AR PL UMing CN");
    QTest::newRow("Noto sans: its radicals share glyphs")
        << "Noto Sans CJK SC" << QStringList{hei, ming};
    QTest::newRow("Noto serif") << "Noto Serif CJK SC" << QStringList{ming, hei};
    QTest::newRow("installed and sound: kept") << ming << QStringList{ming};
    QTest::newRow("missing song face") << "宋体" << QStringList{"宋体", ming, hei};
    QTest::newRow("missing hei face") << "黑体" << QStringList{"黑体", hei, ming};
}

void PrintSettingsTest::facesThatReadBackAsRadicalsArePassedOver() {
    QFETCH(QString, face);
    QTEST(fontFamiliesFor(face), "families");
}

// Size, weight, underline and face come from the chosen font: 14.5 pt is stored as 145 and bold as
// 700. The fields a QFont has no counterpart for have to come out as they are in the stored font.
// The way back to the chooser drops the half point, so 105 is preset as 10 pt.
void PrintSettingsTest::chosenFontBecomesFontText() {
    const LogFont stored = *parseFontFields(kBody);
    QFont chosen(QStringLiteral("Noto Serif CJK SC"));
    chosen.setPointSizeF(14.5);
    chosen.setWeight(QFont::Bold);
    chosen.setUnderline(true);
    QCOMPARE(FormatFontText(logFontFromChosen(chosen, stored)),
             QStringLiteral("145,0,0,0,700,0,1,0,134,3,2,1,2,Noto Serif CJK SC"));
    const QFont preset = chooserFontFor(*parseFontFields("105,0,0,0,400,1,0,0,134,3,2,1,2,宋体"));
    QCOMPARE(preset.pointSize(), 10);
    QVERIFY(preset.italic());
}

void PrintSettingsTest::drawingRectRaisesMarginsToBorder_data() {
    QTest::addColumn<int>("margin");
    QTest::addColumn<QRect>("expected");
    // A page of 1000 × 2000 dots with a printable area of 960 × 1950 at
    // (12, 20): borders 12 left, 28 right, 20 top, 30 bottom.
    QTest::newRow("zero margins raised") << 0 << QRect(0, 0, 960, 1950);
    // Margins count from the paper's edge, the rectangle from the printable area's corner: x = 40
    // − 12 = 28, y = 40 − 20 = 20, width = 1000 − 2 × 40 = 920, height = 2000 − 2 × 40 = 1920.
    QTest::newRow("larger margins kept") << 40 << QRect(28, 20, 920, 1920);
}

void PrintSettingsTest::drawingRectRaisesMarginsToBorder() {
    QFETCH(int, margin);
    const PrintableArea area{1000, 2000, 12, 20, 960, 1950};
    QTEST(receiptDrawingRect(area, margin, margin, margin, margin), "expected");
}

// Only direction 0 means landscape; another number such as 5 counts as portrait. Landscape is
// carried by the orientation alone, so the page size stays 210 × 297 and is not swapped.
void PrintSettingsTest::receiptPaperFollowsSettings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QSizeF>("paperMm");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("58 mm roll") << QByteArray("PaperWidth=580\r\nPaperHeight=1932\r\n")
                                << QSizeF(58, 193.2) << false;
    QTest::newRow("A4 landscape")
        << QByteArray("PaperWidth=2100\r\nPaperHeight=2970\r\nPaperDirection=0\r\n")
        << QSizeF(210, 297) << true;
    QTest::newRow("direction 5 is portrait")
        << QByteArray("PaperWidth=2100\r\nPaperHeight=2970\r\nPaperDirection=5\r\n")
        << QSizeF(210, 297) << false;
}

void PrintSettingsTest::receiptPaperFollowsSettings() {
    QFETCH(QByteArray, ini);
    QFETCH(QSizeF, paperMm);
    QFETCH(bool, landscape);
    TempDataFolder folder;
    folder.writeFile("print.ini", "[Setting]\r\n" + ini);
    const QString pdf = folder.filePath("r.pdf");
    QPdfWriter writer(pdf);
    writer.setResolution(203);
    // With no margins on the writer, the whole page is printable and the receipt's own margins
    // decide where it starts.
    writer.setPageMargins(QMarginsF());
    ReceiptTexts texts;
    QVERIFY(printReceiptOn(writer, folder.files(), texts));
    const QPageLayout layout = writer.pageLayout();
    QCOMPARE(layout.pageSize().size(QPageSize::Millimeter), paperMm);
    QCOMPARE(layout.orientation() == QPageLayout::Landscape, landscape);
    // The writer still exists here, so the file must hold data as soon as printReceiptOn returns,
    // even for empty texts.
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// Unlike loading the receipt layout, printing a deposit receipt must leave a folder without
// print.ini as it was.
void PrintSettingsTest::depositReceiptIsA4AndCreatesNothing() {
    TempDataFolder folder;
    const QString pdf = folder.filePath("deposit.pdf");
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    const DepositReceiptValues values{
        "张三", "2025/03/05 14:30:07", "退费", "-50.00", "150.00", "管理员", ""};
    QVERIFY(printDepositReceiptOn(writer, folder.files(), values));
    QCOMPARE(writer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(210, 297));
    QCOMPARE(writer.pageLayout().orientation(), QPageLayout::Portrait);
    QVERIFY(!QFileInfo::exists(folder.files().printIni()));
    // An empty remark still gives its line, with the label alone.
    QCOMPARE(DepositReceipt::lines(values),
             QStringList({"客户名称：张三", "时间：2025/03/05 14:30:07", "类型：退费",
                          "金额：-50.00", "预存款余额：150.00", "经手人：管理员", "备注："}));
}

// The file describes a 58 mm roll in landscape, but the deposit receipt has to stay on A4
// portrait. The file itself must come through byte for byte.
void PrintSettingsTest::depositReceiptUsesRollMargins() {
    TempDataFolder folder;
    const QByteArray ini = "[Setting]\r\nPaperWidth=580\r\nPaperHeight=1932\r\nPaperDirection=0\r\n"
                           "PaperLeft=100\r\nPaperTop=50\r\n";
    folder.writeFile("print.ini", ini);
    QPdfWriter writer(folder.filePath("deposit.pdf"));
    writer.setResolution(203);
    writer.setPageMargins(QMarginsF());
    QVERIFY(printDepositReceiptOn(writer, folder.files(), DepositReceiptValues{}));
    QCOMPARE(writer.pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(210, 297));
    QCOMPARE(writer.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(folder.readFile("print.ini"), ini);
}

// The class is declared in a .cpp file, so the code that moc generates for it has to be included
// here, after the class.
QTEST_MAIN(PrintSettingsTest)
#include "tst_printsettings.moc"

/*
 * Tests the printing of order, reprint and deposit receipts, both by direct calls and through the
 * pavotool program run as a process of its own. Each test works in a fresh data folder; PdfChooser
 * answers the print dialog and directs the pages to a PDF there, while ScriptedPrompter records
 * the messages shown. The PDF is then judged from outside: pageCount counts page objects in its
 * raw bytes, and pdfText reads its words with pdftotext. Where the tool prints, the order must be
 * in the database first, because the tool is given the order's number and not its contents.
 */
#include "order/OrderReceiptPrint.h"
#include "order/OrderRepository.h"
#include "print/ReceiptPrintJob.h"
#include "ReceiptFixtures.h"
#include "ScriptedPrompter.h"
#include "TestData.h"
#include "ToolRun.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A print dialog answered at once: OK with a PDF printer writing `file`, or
// Cancel. Counts how often it was shown.
struct PdfChooser {
    // Tests fill these fields by position, as in PdfChooser{path, false}, so their order matters.
    QString file;
    bool accept = true;
    int shown = 0;

    // The callback holds a pointer to this object, so the PdfChooser must outlive it. The tests
    // read the count from the same object after the call.
    ReceiptPrintJob::PrinterChooser chooser() {
        return [this](QPrinter& printer, QWidget*) {
            ++shown;
            // The printer is set up even when the answer will be Cancel: a print function that
            // ignored the answer would then leave a PDF behind, which the cancel test looks for.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return accept;
        };
    }
};

// Searches the raw bytes, so it relies on page dictionaries being written uncompressed. A file
// that cannot be opened counts as 0 pages.
int pageCount(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The [^s] keeps out the node of the page tree: "/Type /Page" followed by a line break counts,
    // "/Type /Pages" does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 maps each byte to one character, so binary stream data between the objects cannot
    // upset the search.
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// The width of 580 belongs to the test row called "58 mm roll", so lengths are in tenths of a
// millimetre. One test compares the file with these bytes after printing, so line ends and key
// order count too.
const QByteArray kRollIni =
    "[Setting]\r\nPaperWidth=580\r\nPaperHeight=1932\r\nPaperDirection=1\r\n"
    "PaperLeft=20\r\nPaperRight=20\r\nPaperTop=20\r\nPaperBottom=20\r\n"
    "LinebyLine=5\r\nTypeWidth=80\r\nProductWidth=160\r\nNumWidth=50\r\n"
    "AreaWidth=0\r\nPriceWidth=0\r\nshuchufeiWidth=0\r\n"
    "xiangcefeiWidth=0\r\nTotalWidth=80\r\nBakupWidth=0\r\n"
    "CustomInfo=Lumo后期制作\r\nEndmsg=谢谢[回车]再见\r\n";

// Values no settings dialog writes, typed by hand into print.ini.
const QByteArray kHugeIni =
    "[Setting]\r\nPaperWidth=2147483647\r\nPaperHeight=-5\r\nPaperDirection=1\r\n"
    "PaperLeft=99999999999\r\nPaperRight=-2147483648\r\nPaperTop=2147483647\r\n"
    "PaperBottom=-99999999999\r\nLinebyLine=2147483647\r\nTitlePos=-2147483648\r\n"
    "TypeWidth=2147483647\r\nProductWidth=2147483647\r\nNumWidth=-2147483648\r\n"
    "TotalWidth=1000000000\r\n"
    "FontFSize1=1000000,0,0,0,400,0,0,0,134,3,2,1,49,黑体\r\n"
    "FontFSize2=-2147483648,-2147483648,0,0,99999999999,0,0,0,134,3,2,1,2,宋体\r\n"
    "FontFSize7=2147483647,2147483647,2147483647,2147483647,2147483647,999,999,999,"
    "99999999999,3,2,1,2,宋体\r\n"
    "FontFSize9=99999999999,0,0,0,400,0,0,0,134,3,2,1,2,宋体\r\n"
    "CustomInfo=Lumo后期制作\r\n";

// 128.50 less the discount of 8.50 less 100 in cash leaves 20.00 unpaid. Callers pass the same
// number to the tool as --order, which is how it finds this order.
StoredOrder storedHeader(const QString& number) {
    StoredOrder o;
    o.number = number;
    o.customer = QStringLiteral("张三");
    o.telephone = QStringLiteral("13800138000");
    o.time = QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7));
    o.total = QStringLiteral("128.50");
    o.discount = QStringLiteral("8.50");
    o.cash = QStringLiteral("100");
    o.remark = QStringLiteral("加急");
    return o;
}

// The text a reader copies or searches in a PDF, as poppler extracts it.
QString pdfText(const QString& pdf) {
    // The final "-" sends the text to standard output instead of a file, and the fixed encoding
    // keeps the Chinese text independent of the user's locale.
    const ToolRun run =
        runProgram(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A failed run returns its error as the text, so the caller's search for printed words fails
    // and shows the reason.
    return run.exitCode == 0 ? run.out : QStringLiteral("(pdftotext failed: %1)").arg(run.err);
}

// Characters whose glyphs some CJK fonts share with radicals (户 黄 工 金 欠
// 面 寸), and a digit some fonts swap for another glyph after a letter (A3).
OrderReceiptValues chineseOrder() {
    // The figures agree with each other: 2 × 15.00 is 30.00, and 60 × 90 cm is 0.5400 m².
    OrderReceiptValues v = Fixture::orderValues();
    v.customerName = QStringLiteral("黄工户");
    v.remark = QStringLiteral("欠款面寸");
    v.lines = {Fixture::itemLine(QStringLiteral("数码"), QStringLiteral("A3面寸"),
                                 QStringLiteral("2"), QStringLiteral("15.00"),
                                 QStringLiteral("30.00")),
               Fixture::areaLine(QStringLiteral("金户"), QStringLiteral("60"), QStringLiteral("90"),
                                 QStringLiteral("0.5400"), QStringLiteral("14.80"))};
    return v;
}

// Gives a reprint the same customer, remark and lines as chineseOrder(). The time is ready-made
// text here and names the same moment as storedHeader(), so the reprint and the tool can be held
// to the same words.
StoredReceiptValues chineseStoredOrder() {
    const OrderReceiptValues o = chineseOrder();
    StoredReceiptValues v = Fixture::storedValues();
    v.customerName = o.customerName;
    v.remark = o.remark;
    v.time = QStringLiteral("2025/03/05 14:30:07");
    v.lines = o.lines;
    return v;
}

// The printed texts of the orders above.
const QStringList kChineseTexts = {QStringLiteral("客户名称:黄工户"), QStringLiteral("数码-A3面寸"),
                                   QStringLiteral("金户"), QStringLiteral("60×90"),
                                   QStringLiteral("备注:欠款面寸")};

} // namespace

// Qt Test runs the private slots in the order declared. A slot named after a test with _data added
// fills a table first, and the test then runs once for each row of it.
class ReceiptPrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void orderReceiptPrintsAndCreatesLayout();
    void cancelledDialogPrintsNothing();
    void printerFailureIsShown();
    void longReprintContinuesOnRoll();
    void depositReceiptWithoutMovementTellsAfterDialog();
    void depositReceiptPrints();
    void toolRendersStoredOrder_data();
    void toolRendersStoredOrder();
    void toolRefusesUnknownOrder();
    void pdfTextReadsAsPrinted_data();
    void pdfTextReadsAsPrinted();
};

// A fresh folder has no print.ini, so the one found afterwards was made by printing. A successful
// print shows no message.
void ReceiptPrintTest::orderReceiptPrintsAndCreatesLayout() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    PdfChooser pdf{folder.filePath("receipt.pdf")};
    QVERIFY(PrintOrderReceipt(nullptr, folder.files(), Fixture::orderValues(), prompter,
                              pdf.chooser()));
    QCOMPARE(pdf.shown, 1);
    QCOMPARE(pageCount(pdf.file), 1);
    QVERIFY(QFileInfo::exists(folder.files().printIni()));
    QVERIFY(prompter.shown().isEmpty());
}

// Cancel makes the reprint return false without a message, and leaves neither a PDF nor a
// print.ini, so the layout file must not be created before the dialog is accepted.
void ReceiptPrintTest::cancelledDialogPrintsNothing() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    PdfChooser pdf{folder.filePath("receipt.pdf"), false};
    QVERIFY(!ReprintStoredOrder(nullptr, folder.files(), Fixture::storedValues(), prompter,
                                pdf.chooser()));
    QCOMPARE(pdf.shown, 1);
    QVERIFY(!QFileInfo::exists(pdf.file));
    QVERIFY(!QFileInfo::exists(folder.files().printIni()));
    QVERIFY(prompter.shown().isEmpty());
}

void ReceiptPrintTest::printerFailureIsShown() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    // The folder does not exist and the printer does not create it, so starting the print job
    // fails although the dialog was accepted.
    PdfChooser pdf{folder.filePath("no/such/folder/receipt.pdf")};
    QVERIFY(!PrintOrderReceipt(nullptr, folder.files(), Fixture::orderValues(), prompter,
                               pdf.chooser()));
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(prompter.lastText(), ReceiptPrintJob::failureText());
}

// With 80 more lines the receipt no longer fits one page of the roll and must go on to a second.
// The copies are taken from the first fixture line, so the fixture needs at least one.
void ReceiptPrintTest::longReprintContinuesOnRoll() {
    TempDataFolder folder;
    folder.writeFile("print.ini", kRollIni);
    ScriptedPrompter prompter;
    PdfChooser pdf{folder.filePath("receipt.pdf")};
    StoredReceiptValues values = Fixture::storedValues();
    for (int i = 0; i < 80; ++i)
        values.lines.append(values.lines.first());
    QVERIFY(ReprintStoredOrder(nullptr, folder.files(), values, prompter, pdf.chooser()));
    QVERIFY(pageCount(pdf.file) >= 2);
    // An existing print.ini is only read: it must come back byte for byte.
    QCOMPARE(folder.readFile("print.ini"), kRollIni);
}

// Without a movement to print the dialog is still shown once; after it comes one message asking
// the user to select a record, and no PDF is written.
void ReceiptPrintTest::depositReceiptWithoutMovementTellsAfterDialog() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    PdfChooser pdf{folder.filePath("deposit.pdf")};
    QVERIFY(!PrintDepositReceipt(nullptr, folder.files(), std::nullopt, prompter, pdf.chooser()));
    QCOMPARE(pdf.shown, 1);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(prompter.lastText(), QStringLiteral("请选择要打印的记录"));
    QVERIFY(!QFileInfo::exists(pdf.file));
}

void ReceiptPrintTest::depositReceiptPrints() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    PdfChooser pdf{folder.filePath("deposit.pdf")};
    // Filled by position with seven texts, so a field added or moved in the struct would shift
    // these values without a compiler error.
    const DepositReceiptValues values{
        "张三", "2025-03-05 14:30:07", "充值", "200.00", "200.00", "管理员", "现金"};
    QVERIFY(PrintDepositReceipt(nullptr, folder.files(), values, prompter, pdf.chooser()));
    QCOMPARE(pageCount(pdf.file), 1);
    // Unlike an order receipt, a deposit receipt leaves no print.ini in a fresh folder.
    QVERIFY(!QFileInfo::exists(folder.files().printIni()));
}

// An empty ini means that no print.ini is written, as on a first run. The 70 lines of the roll row
// must need a second page; the row with extreme values asks for no more than a normal exit and one
// page.
void ReceiptPrintTest::toolRendersStoredOrder_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("minPages");
    QTest::newRow("first run A4") << QByteArray() << 3 << 1;
    QTest::newRow("58 mm roll, two pages") << kRollIni << 70 << 2;
    QTest::newRow("huge and negative values") << kHugeIni << 3 << 1;
}

void ReceiptPrintTest::toolRendersStoredOrder() {
    QFETCH(QByteArray, ini);
    QFETCH(int, lines);
    QFETCH(int, minPages);
    FreshDatabase fresh;
    if (!ini.isEmpty())
        fresh.folder.writeFile("print.ini", ini);
    QList<OrderLine> orderLines;
    for (int i = 0; i < lines; ++i)
        orderLines.append(Fixture::itemLine(QStringLiteral("数码"), QStringLiteral("5寸"),
                                            QStringLiteral("1"), QStringLiteral("0.70"),
                                            QStringLiteral("0.70")));
    // The order has to be stored before the tool starts, since the tool reads it from the database
    // in its own process.
    OrderRepository(fresh.db).store(storedHeader("20250305143007"), orderLines, std::nullopt);

    const QString pdf = fresh.folder.filePath("out.pdf");
    QProcess tool;
    tool.start(QStringLiteral(PAVOTOOL_PATH),
               QStringList{"receipt", "--order", "20250305143007", "--pdf", pdf, "--dpi", "300"} +
                   fresh.folder.toolArguments());
    // Allows two minutes, well over the 30 seconds QProcess waits by default. The result is also
    // false when the program cannot be started.
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(pageCount(pdf) >= minPages);
    QVERIFY(QFileInfo::exists(fresh.folder.files().printIni()));
}

// The database is empty, so no order 404 exists. The tool must exit with 1, name the number on
// standard error and leave no PDF.
void ReceiptPrintTest::toolRefusesUnknownOrder() {
    FreshDatabase fresh;
    const QString pdf = fresh.folder.filePath("out.pdf");
    QProcess tool;
    tool.start(QStringLiteral(PAVOTOOL_PATH),
               QStringList{"receipt", "--order", "404", "--pdf", pdf} +
                   fresh.folder.toolArguments());
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("404"));
    QVERIFY(!QFileInfo::exists(pdf));
}

// The two forms of time differ on purpose: a new order prints its time with hyphens after a
// caption, a reprint prints it with slashes.
void ReceiptPrintTest::pdfTextReadsAsPrinted_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("time");
    QTest::newRow("order receipt") << "order"
                                   << "时间:2025-03-05 14:30:07";
    QTest::newRow("reprint") << "reprint"
                             << "2025/03/05 14:30:07";
    // pavotool prints a stored order as the reprint does, the time too.
    QTest::newRow("pavotool receipt") << "tool"
                                      << "2025/03/05 14:30:07";
}

// Prints the same Chinese texts by one of three paths and searches for them in the extracted text.
// A glyph that looks right on paper but is mapped to another character fails here.
void ReceiptPrintTest::pdfTextReadsAsPrinted() {
    QFETCH(QString, path);
    QFETCH(QString, time);
    FreshDatabase fresh;
    ScriptedPrompter prompter;
    const QString pdf = fresh.folder.filePath("receipt.pdf");
    PdfChooser chooser{pdf};
    if (path == "order") {
        QVERIFY(PrintOrderReceipt(nullptr, fresh.folder.files(), chineseOrder(), prompter,
                                  chooser.chooser()));
    } else if (path == "reprint") {
        QVERIFY(ReprintStoredOrder(nullptr, fresh.folder.files(), chineseStoredOrder(), prompter,
                                   chooser.chooser()));
    } else {
        // The tool cannot be handed values directly, so the customer and remark of chineseOrder()
        // go into a stored header together with its lines.
        StoredOrder header = storedHeader("20250305143007");
        header.customer = chineseOrder().customerName;
        header.remark = chineseOrder().remark;
        OrderRepository(fresh.db).store(header, chineseOrder().lines, std::nullopt);
        const ToolRun run =
            runProgram(QStringLiteral(PAVOTOOL_PATH),
                       QStringList{"receipt", "--order", "20250305143007", "--pdf", pdf} +
                           fresh.folder.toolArguments());
        QCOMPARE(run.exitCode, 0);
    }
    const QString text = pdfText(pdf);
    for (const QString& printed : kChineseTexts + QStringList{time})
        QVERIFY2(text.contains(printed), qPrintable(printed + QStringLiteral(" not in:\n") + text));
    // The range covers the CJK radical blocks. 黄 is U+9EC4, but a font that shares its glyph with
    // the radical may give U+2FC8 on extraction, which looks the same and is not found by a
    // search.
    static const QRegularExpression radical(QStringLiteral("[\\x{2E80}-\\x{2FDF}]"));
    QVERIFY2(!text.contains(radical), qPrintable(text));
}

QTEST_MAIN(ReceiptPrintTest)
#include "tst_receiptprint.moc"

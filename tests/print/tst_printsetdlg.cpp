/*
 * Drives the print settings dialog as a user would, finding its controls by number, and checks
 * three things against each other: the controls, the sample canvas and print.ini. Each test has a
 * temporary data folder, and a scripted prompter takes the messages. Some tests write print.ini
 * before the dialog is created, because the dialog reads it while it is being constructed. Edits
 * live in the dialog until button 1005 stores them, so a test can look at the file before and
 * after that click.
 */
#include "print/CPrintSetDlg.h"
#include "print/ReceiptSampleCanvas.h"
#include "RecordingDevice.h"
#include "ScriptedPrompter.h"
#include "store/ProfileFile.h"
#include "TestData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The file is read anew on each call, so it shows what is on disk and not what the dialog holds. A
// missing key gives "absent", which cannot be mistaken for an empty value.
QString stored(const TempDataFolder& folder, const QString& key) {
    return ProfileFile(folder.files().printIni()).readString("Setting", key, "absent");
}

// Qt signals a change only when the index differs from the current one; choosing the type already
// shown does nothing.
void chooseType(CPrintSetDlg& dialog, int index) {
    findCtrl<QComboBox>(&dialog, 1011)->setCurrentIndex(index);
}

void typeInto(CPrintSetDlg& dialog, int id, const QString& text) {
    QLineEdit* edit = findCtrl<QLineEdit>(&dialog, id);
    edit->setText(text);
    // setText alone does not send editingFinished, which Qt sends when a user leaves the field or
    // presses Enter, so it is sent by hand.
    emit edit->editingFinished();
}

// Clicks a check box on its indicator, which a wide box's middle may miss.
void tick(CPrintSetDlg& dialog, int id) {
    QCheckBox* box = findCtrl<QCheckBox>(&dialog, id);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Renders the canvas on a recording device of the same resolution and size, so the sample can be
// checked as text and not as pixels. The texts come in drawing order.
QStringList sampleTexts(ReceiptSampleCanvas* canvas) {
    RecordingDevice device(canvas->logicalDpiX(), canvas->logicalDpiY(), canvas->size());
    canvas->render(&device);
    return device.textList();
}

// The size is that of the 80 mm roll. Few keys are given, so tests can also see how missing ones
// are shown, and the cancel tests compare the file with these exact bytes.
const QByteArray kStoredIni = "[Setting]\r\nPaperWidth=800\r\nPaperHeight=1932\r\n"
                              "PaperDirection=1\r\nTypeWidth=100\r\nEndmsg=谢谢\r\n";

} // namespace

class PrintSetDlgTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstOpenWritesFileAndShowsOwnGreeting();
    void paperTypeFillsAndLocksSize_data();
    void paperTypeFillsAndLocksSize();
    void customAfterA4KeepsSize();
    void storedSizeChoosesType();
    void canvasHasPaperSizeAndLandscapeSwaps();
    void twoLineGreetingSavedWithMarker();
    void fontLabelStoresChosenFont();
    void cancelAndEscapeWriteNothing_data();
    void cancelAndEscapeWriteNothing();
    void enterDoesNothing();
    void zeroWidthColumnVanishesFromSample();
    void unwritableSettingsKeepTheDialogOpen();
};

void PrintSetDlgTest::firstOpenWritesFileAndShowsOwnGreeting() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    // Creating the dialog is enough to write the first-run file, before any button is clicked.
    QCOMPARE(stored(folder, "Endmsg"), QStringLiteral("感谢惠顾！欢迎下次再来！"));
    QCOMPARE(stored(folder, "blSumPayBack"), QStringLiteral("1"));
    // The greeting shown has 您 and the one just stored does not. The shown text replaces the
    // stored one only when button 1005 is clicked at the end.
    QCOMPARE(findCtrl<QPlainTextEdit>(&dialog, 1013)->toPlainText(),
             QStringLiteral("感谢您惠顾！欢迎下次再来！"));
    QCOMPARE(findCtrl<QComboBox>(&dialog, 1011)->currentText(), QStringLiteral("A4纸"));
    QVERIFY(findCtrl<QRadioButton>(&dialog, 1000)->isChecked());
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1015)->text(), QStringLiteral("20"));
    QCOMPARE(findCtrl<QCheckBox>(&dialog, 1043)->text(), QStringLiteral("Lumo后期制作"));
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1005), Qt::LeftButton);
    QCOMPARE(stored(folder, "Endmsg"), QStringLiteral("感谢您惠顾！欢迎下次再来！"));
}

void PrintSetDlgTest::paperTypeFillsAndLocksSize_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("58mm") << 0 << "580"
                          << "1932";
    QTest::newRow("80mm") << 1 << "800"
                          << "1932";
    QTest::newRow("A4") << 2 << "2100"
                        << "2970";
    QTest::newRow("16k") << 3 << "1840"
                         << "2600";
}

void PrintSetDlgTest::paperTypeFillsAndLocksSize() {
    QFETCH(int, index);
    TempDataFolder folder;
    // 1000 by 1000 matches none of the fixed papers, so the size fields start enabled and each
    // index in the table is a real change.
    folder.writeFile("print.ini", "[Setting]\r\nPaperWidth=1000\r\nPaperHeight=1000\r\n");
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    QVERIFY(findCtrl<QLineEdit>(&dialog, 1014)->isEnabled());
    chooseType(dialog, index);
    // QTEST compares with the column of that name in the current data row.
    QTEST(findCtrl<QLineEdit>(&dialog, 1014)->text(), "width");
    QTEST(findCtrl<QLineEdit>(&dialog, 1021)->text(), "height");
    QVERIFY(!findCtrl<QLineEdit>(&dialog, 1014)->isEnabled());
    QVERIFY(!findCtrl<QLineEdit>(&dialog, 1021)->isEnabled());
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1005), Qt::LeftButton);
    // The locked fields are stored too, although they are disabled.
    QTEST(stored(folder, "PaperWidth"), "width");
    QTEST(stored(folder, "PaperHeight"), "height");
}

void PrintSetDlgTest::customAfterA4KeepsSize() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    // A fresh folder already opens on A4, so the step that matters is the next one: index 4
    // unlocks the fields and leaves the A4 numbers in them.
    chooseType(dialog, 2);
    chooseType(dialog, 4);
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1014)->text(), QStringLiteral("2100"));
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1021)->text(), QStringLiteral("2970"));
    QVERIFY(findCtrl<QLineEdit>(&dialog, 1014)->isEnabled());
    QVERIFY(findCtrl<QLineEdit>(&dialog, 1021)->isEnabled());
}

void PrintSetDlgTest::storedSizeChoosesType() {
    TempDataFolder folder;
    folder.writeFile("print.ini", kStoredIni);
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    // No paper type is stored, only the size; 800 by 1932 is enough to pick the roll.
    QCOMPARE(findCtrl<QComboBox>(&dialog, 1011)->currentText(), QStringLiteral("80mm 热敏纸卷"));
    QVERIFY(!findCtrl<QLineEdit>(&dialog, 1014)->isEnabled());
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1033)->text(), QStringLiteral("100"));
    // The stored file has no value for this field, and it stays empty instead of taking a default.
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1034)->text(), QString());
}

void PrintSetDlgTest::canvasHasPaperSizeAndLandscapeSwaps() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    dialog.show();
    ReceiptSampleCanvas* canvas = dialog.canvas();
    const int dpiX = canvas->logicalDpiX();
    const int dpiY = canvas->logicalDpiY();
    // Paper sizes are in tenths of a millimetre, 254 to the inch, and the division drops the
    // fraction: at 96 dpi A4 is 793 by 1122 dots. The test has to divide in the same way to match.
    QCOMPARE(canvas->size(), QSize(2100 * dpiX / 254, 2970 * dpiY / 254));
    QTest::mouseClick(findCtrl<QRadioButton>(&dialog, 1001), Qt::LeftButton);
    QCOMPARE(canvas->size(), QSize(2970 * dpiX / 254, 2100 * dpiY / 254));
    chooseType(dialog, 0);
    // Landscape stays in force when the paper changes, so the 58 mm roll lies on its side with its
    // 1932 length as the width.
    QCOMPARE(canvas->size(), QSize(1932 * dpiX / 254, 580 * dpiY / 254));
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1005), Qt::LeftButton);
    QCOMPARE(stored(folder, "PaperDirection"), QStringLiteral("0"));
}

void PrintSetDlgTest::twoLineGreetingSavedWithMarker() {
    TempDataFolder folder;
    folder.writeFile("print.ini", kStoredIni);
    ScriptedPrompter prompter;
    {
        // The inner block destroys this dialog before the second one is created, so the greeting
        // can only come back through the file.
        CPrintSetDlg dialog(folder.files(), prompter);
        findCtrl<QPlainTextEdit>(&dialog, 1013)->setPlainText("感谢惠顾\n欢迎再来");
        QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1005), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // An ini value takes one line, so the line break is stored as the marker [回车] and turned back
    // into a break on reading.
    QCOMPARE(stored(folder, "Endmsg"), QStringLiteral("感谢惠顾[回车]欢迎再来"));
    CPrintSetDlg again(folder.files(), prompter);
    QCOMPARE(findCtrl<QPlainTextEdit>(&again, 1013)->toPlainText(),
             QStringLiteral("感谢惠顾\n欢迎再来"));
    // The greeting is the last thing drawn on the sample, one text per line, so the last two texts
    // are its two lines.
    QCOMPARE(sampleTexts(again.canvas()).mid(sampleTexts(again.canvas()).size() - 2),
             QStringList({"感谢惠顾", "欢迎再来"}));
}

void PrintSetDlgTest::fontLabelStoresChosenFont() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    QFont offered;
    // Replaces the font window, which would wait for a user. It notes the font it was offered, so
    // the test can check that the stored one is the starting point.
    dialog.setFontChooser([&](const QFont& initial, QWidget*) -> std::optional<QFont> {
        offered = initial;
        QFont chosen(QStringLiteral("Noto Sans CJK SC"));
        chosen.setPointSize(16);
        chosen.setWeight(QFont::Bold);
        return chosen;
    });
    QTest::mouseClick(findCtrl<QLabel>(&dialog, 1052), Qt::LeftButton);
    // The first number of a stored font is tenths of a point: 120 is 12 points, and the chosen 16
    // points become 160 below.
    QCOMPARE(offered.pointSize(), 12);
    // Nothing is written before 确定.
    QCOMPARE(stored(folder, "FontFSize1"), QStringLiteral("120,0,0,0,400,0,0,0,134,3,2,1,49,黑体"));
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1005), Qt::LeftButton);
    // Size, weight (400 to 700 for bold) and name follow the chosen font; the other numbers stay
    // as they were.
    QCOMPARE(stored(folder, "FontFSize1"),
             QStringLiteral("160,0,0,0,700,0,0,0,134,3,2,1,49,Noto Sans CJK SC"));
    // The second font was not touched and keeps its own value.
    QCOMPARE(stored(folder, "FontFSize2"), QStringLiteral("105,0,0,0,400,0,0,0,134,3,2,1,2,宋体"));
}

void PrintSetDlgTest::cancelAndEscapeWriteNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消") << false;
    QTest::newRow("Esc") << true;
}

void PrintSetDlgTest::cancelAndEscapeWriteNothing() {
    QFETCH(bool, escape);
    TempDataFolder folder;
    folder.writeFile("print.ini", kStoredIni);
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    // Returns a different font, so the click on the label leaves a change to be dropped.
    dialog.setFontChooser([](const QFont&, QWidget*) -> std::optional<QFont> {
        return QFont(QStringLiteral("Noto Serif CJK SC"), 20);
    });
    // The dialog must be visible first, or the later check that it is hidden would prove nothing.
    dialog.show();
    QTest::mouseClick(findCtrl<QLabel>(&dialog, 1075), Qt::LeftButton);
    typeInto(dialog, 1015, "99");
    tick(dialog, 1046);
    // Makes sure the click reached the box; otherwise there would be no change for the cancel to
    // drop.
    QVERIFY(!findCtrl<QCheckBox>(&dialog, 1046)->isChecked());
    chooseType(dialog, 2);
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(findCtrl<QPushButton>(&dialog, 2), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Compares the whole file byte for byte, so even a rewrite with the same values in another
    // form would fail.
    QCOMPARE(folder.readFile("print.ini"), kStoredIni);
}

void PrintSetDlgTest::enterDoesNothing() {
    TempDataFolder folder;
    folder.writeFile("print.ini", kStoredIni);
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    dialog.show();
    QLineEdit* left = findCtrl<QLineEdit>(&dialog, 1015);
    left->setFocus();
    // In a plain QDialog, Enter in a field presses the default button. Here neither a field nor
    // the focused button may react, so both Enter keys are tried.
    QTest::keyClick(left, Qt::Key_Return);
    QTest::keyClick(findCtrl<QPushButton>(&dialog, 1005), Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QCOMPARE(folder.readFile("print.ini"), kStoredIni);
}

void PrintSetDlgTest::zeroWidthColumnVanishesFromSample() {
    TempDataFolder folder;
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(folder.files(), prompter);
    dialog.show();
    QStringList texts = sampleTexts(dialog.canvas());
    // The list is searched for whole texts, so 数码 means the cell of that column and is not found
    // inside 数码冲印-5寸.
    QVERIFY(texts.contains("加工类型"));
    QVERIFY(texts.contains("数码"));
    QVERIFY(texts.contains("单号:1000001"));
    QCOMPARE(texts.count("------------------------"), 5);
    // Width 0 removes the column's heading and its cells together, while the name in the next
    // check stays. The sample follows the edit without saving.
    typeInto(dialog, 1033, "0");
    texts = sampleTexts(dialog.canvas());
    QVERIFY(!texts.contains("加工类型"));
    QVERIFY(!texts.contains("数码"));
    QVERIFY(texts.contains("数码冲印-5寸"));
    // This box governs the order number, which leaves the sample as soon as it is cleared.
    tick(dialog, 1044);
    QVERIFY(!findCtrl<QCheckBox>(&dialog, 1044)->isChecked());
    QVERIFY(!sampleTexts(dialog.canvas()).contains("单号:1000001"));
}

// A data folder path through a regular file cannot be written, even by root.
void PrintSetDlgTest::unwritableSettingsKeepTheDialogOpen() {
    TempDataFolder folder;
    folder.writeFile("blocker", "a file where the data folder should be");
    ScriptedPrompter prompter;
    CPrintSetDlg dialog(DataFolderFiles(folder.filePath("blocker")), prompter);
    dialog.show();
    QTest::mouseClick(findCtrl<QPushButton>(&dialog, 1005), Qt::LeftButton);
    // The count covers opening as well as the click, so the two together raise a single message.
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral("设置没有保存！")),
             qPrintable(prompter.lastText()));
    QVERIFY(prompter.lastText().contains(QStringLiteral("print.ini")));
    QCOMPARE(prompter.shown().last().caption, QStringLiteral("提示"));
    // A failed save must not close the dialog, as the user's entries would be lost with it.
    QVERIFY(dialog.isVisible());
}

// The dialog consists of widgets, so the test needs the full QApplication this macro creates.
QTEST_MAIN(PrintSetDlgTest)
#include "tst_printsetdlg.moc"

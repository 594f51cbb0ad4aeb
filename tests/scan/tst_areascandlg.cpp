/*
 * Drives the area scan dialog and its companions for scan rules, standard sizes and irregular
 * areas through their control numbers, as an operator would. Each test builds its own ScanCounter,
 * so prices, settings files and order start fresh. Some tests open a dialog through a program
 * command, with a handler queued beforehand to act inside it; others construct the dialog
 * directly. Scans run in the background, so a test that needs the result waits for scanEnded
 * before it reads the list. Expected money follows from the seeded prices per square metre and
 * pictures of known printed size.
 */
#include "ImageBytes.h"
#include "ScanCounter.h"

#include "order/OrderMath.h"
#include "scan/CAddSizeDlg.h"
#include "scan/CAreaScanDlg.h"
#include "scan/CIrregularAreaDlg.h"
#include "scan/CScanRuleDlg.h"
#include "store/ProfileFile.h"
#include "ui/CGridCtrl.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// The cast is unchecked, so pass only a dialog known to be a CAreaScanDlg.
CAreaScanDlg& scanDialog(QDialog& dialog) {
    return static_cast<CAreaScanDlg&>(dialog);
}

CGridCtrl* scanGrid(QDialog& dialog) {
    return findCtrl<CGridCtrl>(&dialog, 1110);
}

// An edit typed into a cell of the list, as the grid's editor hands it over.
void typeInto(CGridCtrl* grid, int row, int column, const QString& text) {
    // Grid rows and columns count the heading row and the number column, which the model lacks:
    // cell (1, 5) is model index (0, 4). The result of setData is ignored, so a refused edit shows
    // only in the cell text.
    QAbstractItemModel* lines = grid->view()->model();
    lines->setData(lines->index(row - 1, column - 1), text, Qt::EditRole);
}

QString label(QDialog& dialog, int ctrlId) {
    auto* l = findCtrl<QLabel>(&dialog, ctrlId);
    // A missing label yields a text that fails the comparison, rather than a null pointer access.
    return l ? l->text() : QStringLiteral("<none>");
}

// Chooses the folder through 选择 and scans it, returning when the walk has ended.
void scanFolder(QDialog& dialog, ScriptedPrompter& prompter, const QString& folder) {
    // The answer must be in place before the click that asks for the folder.
    prompter.setNextFileName(folder);
    DialogDriver::click(dialog, 1005);
    // The spy has to exist before the scan starts, or a quick end would go unseen.
    QSignalSpy ended(&scanDialog(dialog), &CAreaScanDlg::scanEnded);
    DialogDriver::click(dialog, 1006);
    // The count is checked first because wait() looks only for a further signal and would time out
    // if the scan had already ended.
    QVERIFY(ended.count() == 1 || ended.wait(120000));
}

// A header-only JPEG of the given printed size at 254 dpi (100 pixels a centimetre).
void writeJpeg(const QString& path, int widthCm, int heightCm) {
    ImageBytes::Jpeg header;
    // A 10 cm side becomes 1000 pixels. The 16-bit field limits a side to 655 cm.
    header.width = quint16(widthCm * 100);
    header.height = quint16(heightCm * 100);
    header.xDensity = 254;
    header.yDensity = 254;
    writeBytes(path, ImageBytes::jpeg(header));
}

// Names are padded to five digits (00000.jpg, 00001.jpg), so sorting by name equals sorting by
// number. Each picture is 10 by 15 cm.
void writeManyJpegs(const QString& folder, int count) {
    for (int i = 0; i < count; ++i)
        writeJpeg(QStringLiteral("%1/%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0')), 10, 15);
}

} // namespace

// Qt Test runs these slots in the order declared, and a slot ending in _data supplies the rows for
// the test of the same name.
class AreaScanDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanReturnsLinesToTheOrder_data();
    void scanReturnsLinesToTheOrder();
    void listEditsRecalculate();
    void typedTypeNamesAndPricesTheLines_data();
    void typedTypeNamesAndPricesTheLines();
    void mergeBoxesExcludeEachOther();
    void rulesKeptOnlyByTheCloseBox_data();
    void rulesKeptOnlyByTheCloseBox();
    void rulesInsertMoveAndDeleteInPlace();
    void standardSizesChangeOnlyTheChosenOne();
    void irregularAreaAddsAStandardSize();
    void largeFolderScansOffTheUiThread();
    void scanCanBeStopped();
    void closingDuringAScanStopsIt();
};

void AreaScanDialogTest::scanReturnsLinesToTheOrder_data() {
    QTest::addColumn<bool>("summaryOnly");
    QTest::addColumn<QString>("quantities");
    QTest::addColumn<QString>("areas");
    QTest::addColumn<QString>("subtotals");
    QTest::addColumn<QString>("orderTotal");
    // One 10 by 15 cm print is 0.0150 square metres. Three of them at 30 make 0.0450 and 1.35, and
    // the single one adds 0.45.
    QTest::newRow("every line") << false << "3|1"
                                << "0.0450|0.0150"
                                << "1.35|0.45"
                                << "1.80";
    // The same two lines folded into one: 3 + 1 pieces, 0.0450 + 0.0150 area, 1.35 + 0.45 money.
    QTest::newRow("summary line") << true << "4"
                                  << "0.0600"
                                  << "1.80"
                                  << "1.80";
}

void AreaScanDialogTest::scanReturnsLinesToTheOrder() {
    QFETCH(bool, summaryOnly);
    ScanCounter c;
    QVERIFY(c.started);
    c.chooseCustomer("张三");
    // Both settings are written before the dialog opens. The flag is the character that marks a
    // quantity in a file name, so 3张.jpg counts as three prints and b.jpg as one.
    ProfileFile(c.folder.files().bakIni()).writeString("ScanSeting", "blsum", "1");
    ProfileFile(c.folder.files().bakIni()).writeString("ScanSeting", "flag", "张");
    QTemporaryDir shop;
    writeJpeg(shop.filePath("客户A/3张.jpg"), 10, 15);
    writeJpeg(shop.filePath("客户A/b.jpg"), 15, 10);
    writeBytes(shop.filePath("客户A/notes.txt"), "not an image");
    // A picture nobody can measure is named after the scan; the notes are not.
    writeBytes(shop.filePath("客户A/broken.jpg"), "not a picture either");

    // Queued before the command that opens the dialog. A failing check inside returns from this
    // function only, not from the test.
    c.dialogs.then([&](QDialog& dialog) {
        QCOMPARE(label(dialog, 1030), QString("当前客户：张三"));
        // The customer's own price of 30, not the default 35.
        QCOMPARE(label(dialog, 1020), QString("30"));
        scanFolder(dialog, c.prompter, shop.filePath("客户A"));
        auto* progress = findCtrl<QProgressBar>(&dialog, 1102);
        // Progress counts all four files in the folder, including the notes and the picture that
        // cannot be measured, though only two become lines.
        QCOMPARE(progress->maximum(), 4);
        QCOMPARE(progress->value(), 4);
        QCOMPARE(label(dialog, 1025),
                 QString("扫描完成！有1个图片文件无法测量尺寸，未加入列表：broken.jpg"));
        QCOMPARE(scanGrid(dialog)->dataRowCount(), 2);
        QCOMPARE(scanGrid(dialog)->text(1, 8), QDir::toNativeSeparators("客户A/3张.jpg"));
        QCOMPARE(label(dialog, 1024), QString("4"));
        QCOMPARE(label(dialog, 1021), QString("0.0600"));
        QCOMPARE(label(dialog, 1022), QString("1.80"));
        findCtrl<QCheckBox>(&dialog, 1043)->setChecked(summaryOnly);
        DialogDriver::click(dialog, 1);
    });
    c.window->commands().execute(CommandId::AreaScan);

    QFETCH(QString, quantities);
    QFETCH(QString, areas);
    QFETCH(QString, subtotals);
    QFETCH(QString, orderTotal);
    QCOMPARE(orderColumn(c.order(), OrderLine::Quantity), quantities);
    QCOMPARE(orderColumn(c.order(), OrderLine::Area), areas);
    QCOMPARE(orderColumn(c.order(), OrderLine::Subtotal), subtotals);
    // Only the first line's material is compared, so one expectation serves both data rows.
    QCOMPARE(orderColumn(c.order(), OrderLine::Material).split(u'|').first(), QString("相纸"));
    QCOMPARE(c.figure(1032), orderTotal);
}

// Follows one list through every kind of change: a.jpg is 0.0150 and b.jpg 0.0600 square metres,
// both starting at the default price of 35. The b.jpg line stays at 2.10 throughout, so each new
// total shows what happened to the first line.
void AreaScanDialogTest::listEditsRecalculate() {
    ScanCounter c;
    QTemporaryDir shop;
    writeJpeg(shop.filePath("a.jpg"), 10, 15);
    writeJpeg(shop.filePath("b.jpg"), 20, 30);
    CAreaScanDlg dialog(c.context, "guest", false, c.order());
    dialog.show();
    CGridCtrl* grid = scanGrid(dialog);
    // Attached before the scan so that inserts, edits and deletions are all checked for consistent
    // model signals.
    QAbstractItemModelTester tester(grid->view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    scanFolder(dialog, c.prompter, shop.path());
    QCOMPARE(grid->dataRowCount(), 2);

    // The type chooser over a type cell sets type and price of that line.
    grid->setFocusCell(1, 1);
    Q_EMIT grid->clicked(1, 1);
    auto* chooser = findCtrl<QComboBox>(&dialog, 1042);
    QVERIFY(chooser->isVisible());
    const int glue = chooser->findText("背胶");
    chooser->setCurrentIndex(glue);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it.
    Q_EMIT chooser->activated(glue);
    QCOMPARE(grid->text(1, 1), QString("背胶"));
    QCOMPARE(grid->text(1, 4), QString("80"));
    // 0.0150 at 80 is 1.20.
    QCOMPARE(grid->text(1, 7), QString("1.20"));

    // An in-place edit of the quantity recalculates the line and the totals.
    typeInto(grid, 1, 5, "3");
    // Three prints are 0.0450, at 80 that is 3.60, and with 2.10 for b.jpg the total is 5.70.
    QCOMPARE(grid->text(1, 6), QString("0.0450"));
    QCOMPARE(grid->text(1, 7), QString("3.60"));
    QCOMPARE(label(dialog, 1024), QString("4"));
    QCOMPARE(label(dialog, 1022), QString("5.70"));

    // A figure out of bounds is refused and the line keeps what it had.
    for (const QString& typed : {QStringLiteral("1e308"), QStringLiteral("99999999999")}) {
        typeInto(grid, 1, 5, typed);
        QCOMPARE(grid->text(1, 5), QString("3"));
        QCOMPARE(grid->text(1, 7), QString("3.60"));
        QCOMPARE(label(dialog, 1022), QString("5.70"));
        QCOMPARE(c.prompter.lastText(), OrderMath::outOfBoundsText());
    }

    // The delete button works on the focused row, so a.jpg goes and b.jpg is numbered 1 again.
    grid->setFocusCell(1, 2);
    DialogDriver::click(dialog, 1012);
    QCOMPARE(grid->dataRowCount(), 1);
    QCOMPARE(grid->text(1, 0), QString("1"));
    QCOMPARE(label(dialog, 1022), QString("2.10"));

    DialogDriver::click(dialog, 1007);
    QCOMPARE(grid->dataRowCount(), 0);
    // The three totals are joined, so "000" means that each of them reads 0.
    QCOMPARE(label(dialog, 1024) + label(dialog, 1021) + label(dialog, 1022), QString("000"));
}

void AreaScanDialogTest::typedTypeNamesAndPricesTheLines_data() {
    QTest::addColumn<QString>("typed");
    // Also tells the test which course to expect: an empty text means the scans succeed, any other
    // must be shown word for word.
    QTest::addColumn<QString>("refusal"); // empty when the typed type is taken
    QTest::newRow("a type of the list") << "背胶"
                                        << "";
    // A fragment must not be completed to 背胶, although that is the only type containing it.
    QTest::newRow("part of a name") << "背"
                                    << "没有名为“背”的加工类型，请从列表中选择加工类型！";
    QTest::newRow("a name not in the list")
        << "写真纸光面"
        << "没有名为“写真纸光面”的加工类型，请从列表中选择加工类型！";
    QTest::newRow("nothing") << ""
                             << "请选择加工类型！";
}

// What is typed into 加工类型 and not chosen from its list: the lines it
// names are priced as that type, or nothing is scanned or returned.
void AreaScanDialogTest::typedTypeNamesAndPricesTheLines() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    ScanCounter c;
    QTemporaryDir shop;
    writeJpeg(shop.filePath("a.jpg"), 10, 15);
    QString totalMoney;
    c.dialogs.then([&](QDialog& dialog) {
        auto& scan = scanDialog(dialog);
        CGridCtrl* grid = scanGrid(dialog);
        auto* types = findCtrl<QComboBox>(&dialog, 1011);
        QVERIFY(types->isEditable());
        scanFolder(dialog, c.prompter, shop.path());
        // The first scan runs under the type the dialog opened with, giving a line at 35 to
        // compare the later ones with.
        QCOMPARE(grid->rowTexts(1).mid(0, 4).join(u'|'), QString("相纸|10.00|15.00|35.00"));
        types->setEditText(typed);
        QCOMPARE(types->currentText(), typed);
        // The price label follows the typing as soon as the text names a known type; otherwise it
        // stays at 35.
        QCOMPARE(label(dialog, 1020), QString(refusal.isEmpty() ? "80" : "35"));

        // The folder, one file, and the summary line.
        const qsizetype before = c.prompter.shown().size();
        QSignalSpy ended(&scan, &CAreaScanDlg::scanEnded);
        DialogDriver::click(dialog, 1006);
        // A refused scan never starts, so there is no end to wait for.
        if (refusal.isEmpty())
            QVERIFY(ended.count() == 1 || ended.wait(120000));
        QVERIFY(!scan.isScanning());
        // Only the accepted case reaches the file chooser, so only then is an answer needed.
        if (refusal.isEmpty())
            c.prompter.setNextFileName(shop.filePath("a.jpg"));
        DialogDriver::click(dialog, 1014);
        // Read from the dialog because the total mixes the first line at 35 with two at 80; the
        // summary line must carry this same sum.
        totalMoney = label(dialog, 1022);
        findCtrl<QCheckBox>(&dialog, 1043)->setChecked(true);
        DialogDriver::click(dialog, 1);

        if (refusal.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(label(dialog, 1020), QString("80"));
            // Row 2 comes from the second folder scan and row 3 from the single file. Row 1 was
            // there before the type was typed and is not compared here.
            for (int row = 2; row <= 3; ++row)
                QCOMPARE(grid->rowTexts(row).mid(0, 7).join(u'|'),
                         QString("背胶|10.00|15.00|80.00|1|0.0150|1.20"));
            return;
        }
        QCOMPARE(ended.count(), 0);
        // Told each time; the single file's chooser was never opened.
        QCOMPARE(c.prompter.texts().mid(before), QStringList({refusal, refusal, refusal}));
        QCOMPARE(grid->dataRowCount(), 1);
        QCOMPARE(grid->rowTexts(1).mid(0, 4).join(u'|'), QString("相纸|10.00|15.00|35.00"));
        QCOMPARE(label(dialog, 1020), QString("35"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(types->currentText(), typed); // left for the operator to mend
        // The refused OK leaves the dialog open, so the test has to close it.
        dialog.reject();
    });
    c.window->commands().execute(CommandId::AreaScan);

    // The summary line is priced and named as the type the lines were.
    const QString order = orderColumn(c.order(), OrderLine::Material) + u'/' +
                          orderColumn(c.order(), OrderLine::Price) + u'/' +
                          orderColumn(c.order(), OrderLine::Subtotal);
    // A refused run leaves the order empty, so three empty columns and the two separators give
    // "//".
    QCOMPARE(order, refusal.isEmpty() ? "背胶/80/" + totalMoney : QString("//"));
}

void AreaScanDialogTest::mergeBoxesExcludeEachOther() {
    ScanCounter c;
    CAreaScanDlg dialog(c.context, "guest", false, c.order());
    auto* folder = findCtrl<QCheckBox>(&dialog, 1018);
    auto* all = findCtrl<QCheckBox>(&dialog, 1044);
    // Ticked in both directions, as each box must clear the other.
    folder->setChecked(true);
    all->setChecked(true);
    QVERIFY(!folder->isChecked());
    folder->setChecked(true);
    QVERIFY(!all->isChecked());
}

void AreaScanDialogTest::rulesKeptOnlyByTheCloseBox_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("kept");
    QTest::newRow("close box") << "close" << true;
    QTest::newRow("Esc") << "esc" << false;
    QTest::newRow("Enter") << "enter" << false;
}

// Makes the same changes for each way of closing, then reads the files back. Only the close box
// may write them; after Esc or Enter the settings must still be the defaults that opening the
// dialog wrote.
void AreaScanDialogTest::rulesKeptOnlyByTheCloseBox() {
    QFETCH(QString, way);
    QFETCH(bool, kept);
    ScanCounter c;
    const ProfileFile bak(c.folder.files().bakIni());
    CScanRuleDlg dialog(c.context);
    dialog.show();
    // Opening fills what is absent.
    QCOMPARE(bak.readString("ScanSeting", "flag"), QString("张"));
    QCOMPARE(bak.readString("ScanSeting", "blsum"), QString("0"));
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(true);
    findCtrl<QLineEdit>(&dialog, 1010)->setText("张，份");
    findCtrl<QLineEdit>(&dialog, 1013)->setText("hp");
    DialogDriver::click(dialog, 1005);
    // The second click repeats the same rule, which must be refused and leave one in the list.
    DialogDriver::click(dialog, 1005);
    QCOMPARE(c.prompter.lastText(), QString("已有重复的记录，请重新输入关键字或更换业务类型。"));
    QCOMPARE(dialog.rules().size(), 1);

    if (way == "close")
        dialog.close();
    else
        QTest::keyClick(&dialog, way == "esc" ? Qt::Key_Escape : Qt::Key_Return);
    QVERIFY(!dialog.isVisible());

    // Loaded from disk, since the dialog's own list would hold the rule however it was closed.
    const QList<ScanRule> saved = LoadScanRules(c.folder.files().scanRuleFile());
    QCOMPARE(saved.size(), kept ? 1 : 0);
    if (kept)
        QCOMPARE(saved.first().type, QString("相纸"));
    QCOMPARE(bak.readString("ScanSeting", "blsum"), QString(kept ? "1" : "0"));
    QCOMPARE(bak.readString("ScanSeting", "flag"), QString(kept ? "张，份" : "张"));
}

void AreaScanDialogTest::rulesInsertMoveAndDeleteInPlace() {
    ScanCounter c;
    CScanRuleDlg dialog(c.context);
    CGridCtrl* grid = findCtrl<CGridCtrl>(&dialog, 1009);
    auto* keyword = findCtrl<QLineEdit>(&dialog, 1013);
    // Reads the rules afresh on each call, so every comparison sees the current order.
    const auto keywords = [&] {
        QStringList list;
        for (const ScanRule& rule : dialog.rules())
            list.append(rule.keyword);
        return list;
    };
    for (const char* word : {"a", "b", "c"}) {
        keyword->setText(word);
        DialogDriver::click(dialog, 1005);
    }
    // Nothing chosen: 插入 adds at the end, 删除 and 下移 do nothing.
    keyword->setText("d");
    DialogDriver::click(dialog, 1012);
    DialogDriver::click(dialog, 1006);
    DialogDriver::click(dialog, 1014);
    QCOMPARE(keywords(), QStringList({"a", "b", "c", "d"}));

    // Row 2 is b, since row 0 is the heading; the new rule takes its place and pushes b down.
    grid->setFocusCell(2, 1);
    keyword->setText("x");
    DialogDriver::click(dialog, 1012); // before the chosen rule
    QCOMPARE(keywords(), QStringList({"a", "x", "b", "c", "d"}));
    // Row 2 is now x, the rule just inserted.
    grid->setFocusCell(2, 1);
    DialogDriver::click(dialog, 1015); // up, and the choice goes with it
    QCOMPARE(keywords(), QStringList({"x", "a", "b", "c", "d"}));
    QCOMPARE(grid->focusCell().row, 1);
    DialogDriver::click(dialog, 1015); // already first
    // The focus is not set again: two steps down carry x from first to third place, and the
    // deletion below removes x only if the choice moved with it.
    DialogDriver::click(dialog, 1014);
    DialogDriver::click(dialog, 1014);
    QCOMPARE(keywords(), QStringList({"a", "b", "x", "c", "d"}));
    DialogDriver::click(dialog, 1006);
    QCOMPARE(keywords(), QStringList({"a", "b", "c", "d"}));
    // The numbers count places, as the rules are tried in this order.
    QStringList numbers;
    for (int r = 1; r < grid->rowCount(); ++r)
        numbers.append(grid->text(r, 0));
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4"}));
    // rowTexts leaves out the number column, so its first text is the keyword.
    QCOMPARE(grid->rowTexts(3).first(), QString("c"));
}

// Adds two sizes and then changes and deletes, first without a choice and then with one. Sizes are
// compared by position, so a change that hit the wrong entry would show.
void AreaScanDialogTest::standardSizesChangeOnlyTheChosenOne() {
    ScanCounter c;
    CAddSizeDlg dialog(c.context);
    const auto type = [&](const QString& name, const QString& length, const QString& width) {
        findCtrl<QLineEdit>(&dialog, 1010)->setText(name);
        findCtrl<QLineEdit>(&dialog, 1013)->setText(length);
        findCtrl<QLineEdit>(&dialog, 1014)->setText(width);
    };
    type("12寸", "30.5", "25.4");
    DialogDriver::click(dialog, 1005);
    type("A4", "29.7", "21");
    DialogDriver::click(dialog, 1005);
    DialogDriver::click(dialog, 1005); // the same name again
    QCOMPARE(dialog.sizes().size(), 2);

    // Nothing chosen: 修改 and 删除 leave every size alone.
    type("A3", "42", "29.7");
    DialogDriver::click(dialog, 1007);
    DialogDriver::click(dialog, 1006);
    // Reading the second entry also shows that two are left, so neither button touched it.
    QCOMPARE(dialog.sizes().at(1).name, QString("A4"));

    auto* list = findCtrl<QTreeView>(&dialog, 1038);
    // Choosing an entry copies its figures into the edit boxes.
    list->setCurrentIndex(list->model()->index(0, 0));
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1013)->text(), QString("30.5"));
    // The name stays the same while the length changes; an entry's own name must not count as a
    // duplicate of itself.
    type("12寸", "30.48", "25.4");
    DialogDriver::click(dialog, 1007);
    QCOMPARE(dialog.sizes().at(0).length, QString("30.48"));
    DialogDriver::click(dialog, 1006);
    QCOMPARE(dialog.sizes().size(), 1);
    QCOMPARE(dialog.sizes().at(0).name, QString("A4"));
}

// Two dialogs are nested here: activating the add entry in the first opens the second. Their
// handlers are queued in the order in which the dialogs open, so the two calls must not be
// swapped.
void AreaScanDialogTest::irregularAreaAddsAStandardSize() {
    ScanCounter c;
    QVERIFY(c.started);
    c.dialogs.then([&](QDialog& dialog) {
        auto* sizes = findCtrl<QComboBox>(&dialog, 1040);
        // With no size saved yet, the list holds just the entry for adding one.
        QCOMPARE(sizes->count(), 1);
        QCOMPARE(sizes->itemText(0), CIrregularAreaDlg::addSizeEntry());
        Q_EMIT sizes->activated(0);
        QCOMPARE(sizes->count(), 2);
        // The new size goes in front of the add entry, which stays last.
        QCOMPARE(sizes->itemText(0), QString("12寸"));
        QCOMPARE(sizes->itemText(1), CIrregularAreaDlg::addSizeEntry());
        // Picking the size copies its length and width into the boxes, so the test types only
        // quantity and remark.
        sizes->setCurrentIndex(0);
        Q_EMIT sizes->activated(0);
        QCOMPARE(findCtrl<QLineEdit>(&dialog, 1013)->text(), QString("30.5"));
        QCOMPARE(findCtrl<QLineEdit>(&dialog, 1014)->text(), QString("25.4"));
        findCtrl<QLineEdit>(&dialog, 1015)->setText("2");
        findCtrl<QLineEdit>(&dialog, 1027)->setText("婚纱");
        DialogDriver::click(dialog, 1005);
        findCtrl<QLineEdit>(&dialog, 1015)->clear();
        DialogDriver::click(dialog, 1005); // no quantity: nothing added
        QCOMPARE(findCtrl<CGridCtrl>(&dialog, 1009)->dataRowCount(), 1);
        DialogDriver::click(dialog, 1);
    });
    c.dialogs.then([](QDialog& sizeDialog) {
        QCOMPARE(sizeDialog.windowTitle(), QString("添加新尺寸"));
        findCtrl<QLineEdit>(&sizeDialog, 1010)->setText("12寸");
        DialogDriver::type(sizeDialog, 1013, "30.5");
        DialogDriver::type(sizeDialog, 1014, "25.4");
        DialogDriver::click(sizeDialog, 1005);
        // The second click offers the same name again and brings up the message checked at the
        // end.
        DialogDriver::click(sizeDialog, 1005);
        QTest::keyClick(&sizeDialog, Qt::Key_Escape);
    });
    c.window->commands().execute(CommandId::IrregularArea);

    QCOMPARE(c.prompter.lastText(), QString("已经有重复的尺寸名称，请重新输入！"));
    // The size was saved although its dialog was left with Esc, unlike the scan rules.
    QCOMPARE(LoadStandardSizes(c.folder.files().sizeFile()),
             QList<StandardSize>({{"12寸", "30.5", "25.4"}}));
    QCOMPARE(c.order().lineCount(), 1);
    const OrderLine& line = c.order().line(0);
    QCOMPARE(line.at(OrderLine::Material), QString("相纸"));
    QCOMPARE(line.at(OrderLine::Length), QString("30.5"));
    // 30.5 by 25.4 cm is 0.07747 square metres, and two pieces make 0.15494, shown as 0.15. At 35
    // that is 5.42; the rounded area would have given 5.25.
    QCOMPARE(line.at(OrderLine::Area), QString("0.15"));
    QCOMPARE(line.at(OrderLine::Subtotal), QString("5.42"));
    QCOMPARE(line.at(OrderLine::Remark), QString("婚纱"));
    QCOMPARE(c.figure(1032), QString("5.42"));
}

void AreaScanDialogTest::largeFolderScansOffTheUiThread() {
    ScanCounter c;
    QTemporaryDir shop;
    // Large enough that the walk is still going when the button returns, which the isScanning
    // check relies on.
    const int files = 3000;
    writeManyJpegs(shop.path(), files);
    CAreaScanDlg dialog(c.context, "guest", false, c.order());
    dialog.show();
    c.prompter.setNextFileName(shop.path());
    DialogDriver::click(dialog, 1005);
    QSignalSpy ended(&dialog, &CAreaScanDlg::scanEnded);
    auto* progress = findCtrl<QProgressBar>(&dialog, 1102);
    // Collects each progress value, to tell gradual movement from a single jump at the end.
    QList<int> seen;
    connect(progress, &QProgressBar::valueChanged, this, [&](int v) { seen.append(v); });
    DialogDriver::click(dialog, 1006);
    // The button has returned while the walk goes on; the list is not to be touched meanwhile.
    QVERIFY(dialog.isScanning());
    QVERIFY(!findCtrl<QPushButton>(&dialog, 1)->isEnabled());
    QVERIFY(findCtrl<QPushButton>(&dialog, 1046)->isEnabled());
    QVERIFY(ended.wait(300000));
    QCOMPARE(progress->maximum(), files);
    QCOMPARE(progress->value(), files);
    QVERIFY2(seen.size() > 2, "progress moved in steps while the walk ran");
    QCOMPARE(scanGrid(dialog)->dataRowCount(), files);
    // The last row holds the last file, 02999.jpg, so the list keeps the order of the names.
    QVERIFY(scanGrid(dialog)->text(files, 8).endsWith(QString::number(files - 1) + ".jpg"));
    // Each file counts as one piece; digits in a name without the marking character are not a
    // quantity.
    QCOMPARE(label(dialog, 1024), QString::number(files));
    QVERIFY(findCtrl<QPushButton>(&dialog, 1)->isEnabled());
}

void AreaScanDialogTest::scanCanBeStopped() {
    ScanCounter c;
    QTemporaryDir shop;
    writeManyJpegs(shop.path(), 3000);
    CAreaScanDlg dialog(c.context, "guest", false, c.order());
    dialog.show();
    c.prompter.setNextFileName(shop.path());
    DialogDriver::click(dialog, 1005);
    QSignalSpy ended(&dialog, &CAreaScanDlg::scanEnded);
    DialogDriver::click(dialog, 1006);
    // The click only asks for a stop. The end still arrives through scanEnded, so the test waits
    // for it.
    DialogDriver::click(dialog, 1046);
    QVERIFY(ended.wait(300000));
    QCOMPARE(label(dialog, 1025), QString("扫描已停止！"));
    // What was measured before the stop stays in the list.
    const int measured = findCtrl<QProgressBar>(&dialog, 1102)->value();
    QVERIFY(measured < 3000);
    QCOMPARE(scanGrid(dialog)->dataRowCount(), measured);
    QCOMPARE(dialog.scanList().rows().size(), measured);
}

void AreaScanDialogTest::closingDuringAScanStopsIt() {
    ScanCounter c;
    QTemporaryDir shop;
    writeManyJpegs(shop.path(), 2000);
    {
        CAreaScanDlg dialog(c.context, "guest", false, c.order());
        dialog.show();
        c.prompter.setNextFileName(shop.path());
        DialogDriver::click(dialog, 1005);
        DialogDriver::click(dialog, 1006);
        QVERIFY(dialog.isScanning());
        DialogDriver::click(dialog, 2);
        // The scan must already be over when the cancel click returns; no events are pumped in
        // between.
        QVERIFY(!dialog.isScanning());
        QVERIFY(!dialog.isVisible());
    }
    QCoreApplication::processEvents();
    QCOMPARE(c.order().lineCount(), 0);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(AreaScanDialogTest)
#include "tst_areascandlg.moc"

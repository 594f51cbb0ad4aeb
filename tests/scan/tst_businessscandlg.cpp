/*
 * Drives the business scan dialog and the rule dialog through their controls, looked up by numeric
 * id, and then reads back what reached the order, the rule file and the settings file. For the
 * scan, the rules and a folder tree go to disk first and a handler is queued in c.dialogs, because
 * executing the command is what opens the dialog for the handler to work on. The rule dialog is
 * shown directly and its test runs once for each way of closing it. A ScanCounter per run supplies
 * the data folder, so runs share no saved state.
 */
#include "ScanCounter.h"

#include "scan/BusinessScan.h"
#include "scan/CBusinessScanDlg.h"
#include "scan/CBusinessScanRuleDlg.h"
#include "store/ProfileFile.h"
#include "ui/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Starts at row 1, so row 0 stays out of the comparison, and sorts the joined rows so that the
// expected list holds whatever order the folder was read in.
QStringList gridLines(CGridCtrl* grid) {
    QStringList lines;
    for (int r = 1; r < grid->rowCount(); ++r)
        lines.append(grid->rowTexts(r).join(u','));
    lines.sort();
    return lines;
}

} // namespace

class BusinessScanDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanReturnsLinesToTheOrder();
    void rulesSavedHoweverTheDialogCloses_data();
    void rulesSavedHoweverTheDialogCloses();
};

void BusinessScanDialogTest::scanReturnsLinesToTheOrder() {
    ScanCounter c;
    QVERIFY(c.started);
    // This rule is what turns the folder 婚纱照[3] into the line 相册, 12寸 with quantity 3, since
    // neither word stands in the folder's name.
    SaveBusinessRules(c.folder.files().businessRuleFile(), {{"婚纱", "相册", "12寸"}});
    QTemporaryDir shop;
    // The inner folder's 9 must not become a line: its parent already counts as one with quantity
    // 2.
    QVERIFY(QDir().mkpath(shop.filePath("张三/相册10寸[2]/相册12寸[9]")));
    QVERIFY(QDir().mkpath(shop.filePath("张三/婚纱照[3]")));
    writeBytes(shop.filePath("张三/冲印6寸[4].jpg"), "x");
    writeBytes(shop.filePath("张三/readme.txt"), "x");

    c.dialogs.then([&](QDialog& dialog) {
        auto* singles = findCtrl<QCheckBox>(&dialog, 1019);
        QVERIFY(findCtrl<QCheckBox>(&dialog, 1018)->isChecked());
        QVERIFY(!singles->isChecked());
        singles->setChecked(true);
        // The answer has to be in place before button 1005 is clicked, as that click asks for the
        // folder.
        c.prompter.setNextFileName(shop.filePath("张三"));
        DialogDriver::click(dialog, 1005);
        DialogDriver::click(dialog, 1006);
        // The folder is read off the window's thread.
        QTRY_COMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("状态：扫描完成！"));
        auto* grid = findCtrl<CGridCtrl>(&dialog, 1009);
        const QString sep = QDir::separator();
        QCOMPARE(gridLines(grid),
                 QStringList({"冲印,6寸,张,1.50,4,6.00,张三" + sep + "冲印6寸[4].jpg",
                              "相册,10寸,本,60,2,120.00,张三" + sep + "相册10寸[2]",
                              "相册,12寸,本,40,3,120.00,张三" + sep + "婚纱照[3]"}));
        // The sums over the three lines: 4 + 2 + 3 = 9 pieces and 6.00 + 120.00 + 120.00 = 246.00.
        QCOMPARE(findCtrl<QLabel>(&dialog, 1020)->text(), QString("9"));
        QCOMPARE(findCtrl<QLabel>(&dialog, 1024)->text(), QString("246.00"));
        QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QString("状态：扫描完成！"));
        DialogDriver::click(dialog, 1);
    });
    c.window->commands().execute(CommandId::BusinessScan);

    QCOMPARE(c.order().lineCount(), 3);
    QCOMPARE(c.figure(1032), QString("246.00"));
    QCOMPARE(c.order().line(0).at(OrderLine::Area), QString());
    const ProfileFile bak(c.folder.files().bakIni());
    QCOMPARE(bak.readString("ScanYWSetting", "Scandpyw"), QString("1"));
    QCOMPARE(bak.readString("ScanYWSetting", "Scanxcyw"), QString("1"));
}

void BusinessScanDialogTest::rulesSavedHoweverTheDialogCloses_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close box") << "close";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("accepted") << "accept";
}

void BusinessScanDialogTest::rulesSavedHoweverTheDialogCloses() {
    QFETCH(QString, way);
    ScanCounter c;
    CBusinessScanRuleDlg dialog(c.context, LoadBusinessList(c.db, "系统默认"));
    dialog.show();
    auto* categories = findCtrl<QComboBox>(&dialog, 1011);
    QCOMPARE(categories->count(), 3); // one entry per business
    const int album = categories->findText("相册");
    categories->setCurrentIndex(album);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
    // before the list of names is read.
    Q_EMIT categories->activated(album);
    auto* names = findCtrl<QComboBox>(&dialog, 1040);
    QCOMPARE(names->count(), 2);
    names->setCurrentIndex(names->findText("12寸"));
    findCtrl<QLineEdit>(&dialog, 1014)->setText("婚纱");
    findCtrl<QCheckBox>(&dialog, 1018)->setChecked(false);
    DialogDriver::click(dialog, 1005);
    // The second click repeats the same input; it has to be refused with the message below and
    // leave a single saved rule.
    DialogDriver::click(dialog, 1005);
    QCOMPARE(c.prompter.lastText(), QString("已有重复的记录，请重新输入关键字或更换业务类型。"));

    if (way == "close")
        dialog.close();
    else if (way == "esc")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.accept();
    QVERIFY(!dialog.isVisible());

    const QList<BusinessRule> saved = LoadBusinessRules(c.folder.files().businessRuleFile());
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().keyword + saved.first().category + saved.first().name,
             QString("婚纱相册12寸"));
    const ProfileFile bak(c.folder.files().bakIni());
    QCOMPARE(bak.readString("ScanYWSetting", "Scanxcsl"), QString("0"));
    QCOMPARE(bak.readString("ScanYWSetting", "Scandpsl"), QString("1"));
    QCOMPARE(bak.readString("ScanYWSetting", "qian1"), QString("本"));
}

QTEST_MAIN(BusinessScanDialogTest)
#include "tst_businessscandlg.moc"

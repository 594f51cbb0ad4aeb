/*
 * Runs the command-line tool as a separate process and checks its exit code and tab-separated
 * standard output. The two scan tests first fill a temporary data folder with prices, settings or
 * rules, then build a folder of pictures or jobs and pass both to the tool. Since test and tool
 * are separate processes, the setup has to be in place before the tool starts. The wrong-usage
 * test needs no data and checks the exit code alone.
 */
#include "ImageBytes.h"
#include "TestData.h"

#include "customers/CustomerRepository.h"
#include "pricing/PriceRepository.h"
#include "scan/ScanRules.h"
#include "store/ListFile.h"
#include "store/ProfileFile.h"

#include <QProcess>
#include <QtTest>

namespace {

struct ToolRun {
    int exitCode = -1;
    QStringList lines;
};

// Blocks for up to 60 seconds. A crash is reported as -1, which matches neither the 0 nor the 2
// the tests expect.
ToolRun runTool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(PAVOTOOL_PATH), arguments);
    process.waitForFinished(60000);
    ToolRun run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, {}};
    // Skipping empty parts drops the empty piece after the final newline, so the lines compare
    // directly with the expected list.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

// A JPEG of the printed size at 254 dpi (100 pixels a centimetre).
QByteArray jpegCm(int widthCm, int heightCm) {
    ImageBytes::Jpeg j;
    // 254 dpi / 2.54 = 100 pixels a centimetre, so 10 cm becomes 1000 pixels. The quint16 limit of
    // 65535 allows sides up to 655 cm.
    j.width = quint16(widthCm * 100);
    j.height = quint16(heightCm * 100);
    j.xDensity = 254;
    j.yDensity = 254;
    return ImageBytes::jpeg(j);
}

} // namespace

class ScanCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void areaScanOfAFolder();
    void businessScanOfAFolder();
    void wrongUsage_data();
    void wrongUsage();
};

void ScanCommandsTest::areaScanOfAFolder() {
    TempDataFolder data;
    Database db;
    DataStore::open(db, data.files());
    PriceRepository(db).addDefaultMaterial("相纸", "35");
    PriceRepository(db).addDefaultMaterial("背胶", "80");
    // Own prices are decided by the business list: 张三 gets a copy of it.
    PriceRepository(db).addDefaultBusiness("制作", "相册", "10寸", "本", "100");
    CustomerRepository(db).add(Customer{"张三", "", "", "", "", "zs"});
    // Must follow the add, because it changes only rows already held for 张三. The price of 30
    // instead of the default 35 shows which list the tool used.
    db.exec("update pmj set tsj='30' where kh='张三' and jglx='相纸'");
    ProfileFile bak(data.files().bakIni());
    bak.writeString("ScanSeting", "blsum", "1");
    bak.writeString("ScanSeting", "flag", "张");
    TempDataFolder photos;
    QDir(photos.path()).mkpath("客户A/sub");
    photos.writeFile("客户A/a.jpg", jpegCm(10, 15));
    photos.writeFile("客户A/b 2张.jpg", jpegCm(15, 10));
    photos.writeFile("客户A/sub/c.jpg", jpegCm(20, 30));

    const QString folder = photos.filePath("客户A");
    ToolRun run = runTool(
        QStringList{"scan", folder, "--merge", "all", "--subfolders", "--customer", "张三"} +
        data.toolArguments());
    QCOMPARE(run.exitCode, 0);
    // Merging joins 10x15 and 15x10 into one row: 1 + 2 copies, 3 x 0.015 = 0.045 square metres,
    // times 30 = 1.35.
    QCOMPARE(run.lines, QStringList({"相纸\t10.00\t15.00\t30.00\t3\t0.0450\t1.35\t客户A/a.jpg",
                                     "相纸\t20.00\t30.00\t30.00\t1\t0.0600\t1.80\tsub/c.jpg",
                                     "TOTAL\t4\t0.1050\t3.15"}));
    // Without --subfolders c.jpg is left out, and without --merge the two orientations stay
    // separate rows. No customer is named, so the default price of 80 applies.
    run = runTool(QStringList{"scan", folder, "--type", "背胶", "--level", "0"} +
                  data.toolArguments());
    QCOMPARE(run.lines, QStringList({"背胶\t10.00\t15.00\t80.00\t1\t0.0150\t1.20\ta.jpg",
                                     "背胶\t15.00\t10.00\t80.00\t2\t0.0300\t2.40\tb 2张.jpg",
                                     "TOTAL\t3\t0.0450\t3.60"}));
}

void ScanCommandsTest::businessScanOfAFolder() {
    TempDataFolder data;
    Database db;
    DataStore::open(db, data.files());
    PriceRepository(db).addDefaultBusiness("制作", "相册", "10寸", "本", "100");
    PriceRepository(db).addDefaultBusiness("制作", "相册", "12寸", "本", "150");
    TempDataFolder work;
    QDir(work.path()).mkpath("张三/相册10寸[2]");
    QDir(work.path()).mkpath("张三/婚纱照[3]");
    // 婚纱照[3] names neither product nor size, so this rule supplies both through 婚纱: 3 x 150 = 450.
    // The other folder carries 相册 and 10寸 in its own name.
    QList<QStringList> rules{{"婚纱", "相册", "12寸"}};
    QVERIFY(ListFile(data.files().businessRuleFile(), 3).save(rules));
    const ToolRun run =
        runTool(QStringList{"business-scan", work.filePath("张三")} + data.toolArguments());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines,
             QStringList(
                 {"相册\t12寸\t本\t150\t3\t450.00\t" + QDir::toNativeSeparators("张三/婚纱照[3]"),
                  "相册\t10寸\t本\t100\t2\t200.00\t" + QDir::toNativeSeparators("张三/相册10寸[2]"),
                  "TOTAL\t5\t650.00"}));
}

void ScanCommandsTest::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("scan without folder") << QStringList{"scan"};
    QTest::newRow("scan, missing folder") << QStringList{"scan", "/no/such/folder"};
    // The folder "." exists, so the option value is what gets rejected.
    QTest::newRow("scan, bad merge") << QStringList{"scan", ".", "--merge", "some"};
    QTest::newRow("scan, bad level") << QStringList{"scan", ".", "--level", "x"};
    QTest::newRow("business-scan, missing folder") << QStringList{"business-scan", "/no/such"};
    QTest::newRow("business-scan, two folders") << QStringList{"business-scan", ".", "."};
}

void ScanCommandsTest::wrongUsage() {
    QFETCH(QStringList, arguments);
    QCOMPARE(runTool(arguments).exitCode, 2);
}

QTEST_GUILESS_MAIN(ScanCommandsTest)
#include "tst_scancommands.moc"

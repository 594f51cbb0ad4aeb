#include "TestData.h"
#include "ToolRun.h"

#include "store/ProfileFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

ToolRun runTool(const QStringList& arguments) {
    ToolRun run = runProgram(QStringLiteral(PAVOTOOL), QStringList{"backup"} + arguments);
    run.out = run.out.trimmed();
    return run;
}

int customersIn(const QString& file) {
    Database copy;
    copy.openFile(file);
    return copy.scalar("select count(*) from custominfo").toInt();
}

} // namespace

class TestBackupTool : public QObject {
    Q_OBJECT

private slots:
    void writesIntoTheChosenFolder_data();
    void writesIntoTheChosenFolder();
    void failuresExitWithOneAndAReason_data();
    void failuresExitWithOneAndAReason();
};

void TestBackupTool::writesIntoTheChosenFolder_data() {
    QTest::addColumn<QString>("bakPath"); // relative to the data folder; empty: none stored
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expectedFolder");
    QTest::newRow("no setting") << ""
                                << ""
                                << "bak";
    QTest::newRow("BakPath") << "shop/backups"
                             << ""
                             << "shop/backups";
    QTest::newRow("--to wins") << "shop/backups"
                               << "usb/nightly"
                               << "usb/nightly";
}

void TestBackupTool::writesIntoTheChosenFolder() {
    QFETCH(QString, bakPath);
    QFETCH(QString, to);
    QFETCH(QString, expectedFolder);
    FreshDatabase data;
    data.db.exec("insert into custominfo(kh) values('甲')");
    if (!bakPath.isEmpty())
        ProfileFile(data.folder.files().bakIni())
            .writeString("BakSeting", "BakPath", data.folder.filePath(bakPath));
    QStringList arguments{"--data-dir", data.folder.path()};
    if (!to.isEmpty())
        arguments << "--to" << data.folder.filePath(to);

    for (int i = 0; i < 2; ++i) {
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, 0);
        const QFileInfo written(QDir::fromNativeSeparators(run.out));
        QCOMPARE(written.absolutePath(), data.folder.filePath(expectedFolder));
        QVERIFY(written.fileName().endsWith(".mdb"));
        QCOMPARE(customersIn(written.filePath()), 1);
    }
    // Two runs within a second still leave two copies.
    QCOMPARE(QDir(data.folder.filePath(expectedFolder)).entryList({"*.mdb"}, QDir::Files).size(),
             2);
}

void TestBackupTool::failuresExitWithOneAndAReason_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("no database") << "none";
    QTest::newRow("not a database") << "text";
    QTest::newRow("folder blocked") << "blocked";
    QTest::newRow("damaged database") << "damaged";
}

void TestBackupTool::failuresExitWithOneAndAReason() {
    QFETCH(QString, kind);
    DamagedShop damaged;
    TempDataFolder fresh;
    const TempDataFolder& folder = kind == "damaged" ? damaged.folder : fresh;
    QStringList arguments{"--data-dir", folder.path()};
    if (kind == "text")
        folder.writeFile("mydb.mdb", "这不是数据库");
    if (kind == "blocked") {
        Database db;
        DataStore::open(db, folder.files());
        folder.writeFile("blocker", "x");
        arguments << "--to" << folder.filePath("blocker/bak");
    }
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.count(QStringLiteral("备份失败")) == 1, qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("备份失败：")));
    if (kind == "damaged")
        QVERIFY2(run.err.contains(QStringLiteral("数据库文件已损坏")), qPrintable(run.err));
    QCOMPARE(QFileInfo::exists(folder.filePath("mydb.mdb")), kind != "none");
    QCOMPARE(QDir(folder.filePath("bak")).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestBackupTool)
#include "tst_backuptool.moc"

/*
 * Runs the pavotool commands that read a shop and compares what they print with the shop's own
 * database. A demo shop, one order number and a folder with one photo are prepared once and shared
 * by the tests, which only read them. One group of tests points the commands at folders without a
 * database and expects a refusal that leaves nothing behind. The others run them on the demo shop
 * and check the output, including the price that scan picks.
 */
#include "TestData.h"
#include "ToolRun.h"

#include "store/Database.h"
#include "store/DataStore.h"

#include <QImage>
#include <QtTest>

#include <memory>

namespace {

ToolRun runTool(const QStringList& arguments) {
    return runProgram(QStringLiteral(PAVOTOOL_PATH), arguments);
}

// The arguments of a command that reads the shop, before the data folder's.
QStringList commandArguments(const QString& command, const QString& photos, const QString& pdf,
                             const QString& order) {
    // The receipt and statement commands take a path for the PDF they write; the two scan commands
    // fall through to the last line and take the photo folder. Parameters a command has no use for
    // are ignored, so callers can pass the same set for all.
    if (command == QLatin1String("receipt"))
        return {command, "--order", order, "--pdf", pdf};
    if (command == QLatin1String("statement"))
        return {command, "--customer", "guest", "--pdf", pdf};
    return {command, photos};
}

} // namespace

// The commands that read a shop's orders and prices work on the database
// the shop has and never make one where there was none.
class ReadCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refusedWithoutADatabase_data();
    void refusedWithoutADatabase();
    void readTheShopsDatabase_data();
    void readTheShopsDatabase();
    void scanPricesAsTheTypeGiven();

private:
    std::unique_ptr<TempDataFolder> m_shop;
    QTemporaryDir m_work;
    QString m_photos;
    QString m_order;
};

void ReadCommandsTest::initTestCase() {
    m_shop = std::make_unique<TempDataFolder>();
    const ToolRun demo = runTool(QStringList{"gen-demo", "--size", "small", "--seed", "3"} +
                                 m_shop->toolArguments());
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    Database db;
    DataStore::open(db, m_shop->files());
    // Any order will do for the receipt; the smallest number gives the same one on every run.
    m_order = db.scalar("select min(dh) from lsdj").toString();
    QVERIFY(!m_order.isEmpty());
    m_photos = m_work.filePath("photos");
    QVERIFY(QDir().mkpath(m_photos));
    // At 100 dpi the 300 by 200 pixels measure 3 by 2 inches, so the picture has a definite print
    // size. It is the single file in the folder, which the scan test counts on when it expects a
    // quantity of "1".
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::white);
    photo.setDotsPerMeterX(3937); // 100 dpi
    photo.setDotsPerMeterY(3937);
    QVERIFY(photo.save(m_photos + "/a.png"));
}

void ReadCommandsTest::refusedWithoutADatabase_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("folderExists");
    // Four commands on two kinds of folder make eight rows.
    for (const char* command : {"receipt", "scan", "business-scan", "statement"}) {
        QTest::addRow("%s, empty folder", command) << QString(command) << true;
        QTest::addRow("%s, mistyped folder", command) << QString(command) << false;
    }
}

void ReadCommandsTest::refusedWithoutADatabase() {
    if (TestEngine::onServer())
        QSKIP("a server database is named, not looked for in the folder");
    QFETCH(QString, command);
    QFETCH(bool, folderExists);
    QTemporaryDir place;
    // "shop" is created below and stays empty, while "shpo" is never created, like a path typed
    // wrongly.
    const QString folder = place.filePath(folderExists ? "shop" : "shpo");
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    const QString pdf = place.filePath("receipt.pdf");
    const ToolRun run = runTool(commandArguments(command, m_photos, pdf, m_order) +
                                QStringList{"--data-dir", folder});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // The tool prints the path with the platform's separators, so the expected text needs them
    // too; on Windows they are backslashes.
    const QString database = QDir::toNativeSeparators(DataFolderFiles(folder).databasePath());
    QVERIFY2(run.err.endsWith("找不到数据库 " + database + '\n'), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(DataFolderFiles(folder).databasePath()));
    // A folder that was missing must still be missing: the command may not create it on the way to
    // finding no database.
    QCOMPARE(QFileInfo::exists(folder), folderExists);
    QVERIFY(!QFileInfo::exists(pdf));
}

void ReadCommandsTest::readTheShopsDatabase_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"receipt", "scan", "business-scan"})
        QTest::newRow(command) << QString(command);
}

void ReadCommandsTest::readTheShopsDatabase() {
    QFETCH(QString, command);
    QTemporaryDir place;
    const QString pdf = place.filePath("receipt.pdf");
    // Uses toolArguments rather than just the folder, so the commands reach the same shop on
    // either engine.
    const ToolRun run =
        runTool(commandArguments(command, m_photos, pdf, m_order) + m_shop->toolArguments());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    if (command == QLatin1String("receipt")) {
        // The path of the PDF is the whole output, so a script can take it from there.
        QCOMPARE(lines, QStringList{pdf});
        QVERIFY(QFileInfo(pdf).size() > 0);
    } else {
        QVERIFY(lines.size() >= 1);
        QVERIFY(lines.last().startsWith("TOTAL\t"));
    }
    if (command == QLatin1String("scan")) {
        // One picture, priced as the type it is named after is in the shop.
        Database db;
        DataStore::open(db, m_shop->files());
        // A scan line has eight fields separated by tabs. Those checked here are the type at 0,
        // its price at 3 and the quantity at 4.
        const QStringList first = lines.first().split(u'\t');
        QCOMPARE(first.size(), 8);
        const QString price = db.scalar("select tsj from pmj where kh=? and jglx=?",
                                        {QStringLiteral("系统默认"), first.at(0)})
                                  .toString();
        QVERIFY(!price.isEmpty());
        // Compared as numbers, since "5" and "5.00" are the same price written differently.
        QCOMPARE(first.at(3).toDouble(), price.toDouble());
        QCOMPARE(first.at(4), QString("1"));
    }
    // On the server the folder holds settings only.
    QCOMPARE(QFileInfo::exists(m_shop->files().databasePath()), !TestEngine::onServer());
}

void ReadCommandsTest::scanPricesAsTheTypeGiven() {
    Database db;
    DataStore::open(db, m_shop->files());
    const QString owner = QStringLiteral("系统默认");
    // Takes a type from the shop's default list, so --type names one that has a price whatever the
    // demo data holds.
    const QString type = db.scalar("select max(jglx) from pmj where kh=?", {owner}).toString();
    const QString price =
        db.scalar("select tsj from pmj where kh=? and jglx=?", {owner, type}).toString();
    QVERIFY(!price.isEmpty());
    const ToolRun priced =
        runTool(QStringList{"scan", m_photos, "--type", type} + m_shop->toolArguments());
    QVERIFY2(priced.exitCode == 0, qPrintable(priced.err));
    const QStringList line = priced.out.split(u'\n').first().split(u'\t');
    // The photo's file name says nothing of a type, so the type on the line comes from the option.
    QCOMPARE(line.at(0), type);
    QCOMPARE(line.at(3).toDouble(), price.toDouble());

    // A name the shop has no price for names no line.
    const ToolRun unknown =
        runTool(QStringList{"scan", m_photos, "--type", "布纹纸"} + m_shop->toolArguments());
    // The unknown type fails the whole command: no line is printed, not even one without a price.
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY(unknown.out.isEmpty());
    QVERIFY2(unknown.err.endsWith("没有名为“布纹纸”的加工类型。\n"), qPrintable(unknown.err));
}

QTEST_GUILESS_MAIN(ReadCommandsTest)
#include "tst_readcommands.moc"

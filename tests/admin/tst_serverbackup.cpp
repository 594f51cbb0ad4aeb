/*
 * Dumps a shop database on a PostgreSQL server by several routes and checks that pg_restore brings
 * back the same rows. fillShop supplies the data, and shopRows turns the tables into a sorted text
 * list that is taken before the dump and compared after the restore. Further tests make a dump
 * fail and require a readable reason and an empty folder, or ask the program to restore a server
 * database and expect a refusal. Without the server engine the whole suite is skipped.
 */
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"
#include "ToolRun.h"

#include "admin/Backup.h"
#include "admin/CBackupDlg.h"
#include "admin/CBackupPage.h"
#include "admin/CRestorePage.h"
#include "admin/Restore.h"
#include "admin/ServerBackup.h"
#include "app/ExitActions.h"
#include "store/ProfileFile.h"
#include "store/Schema.h"
#include "ui/AppContext.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The single-digit month, day, hour and second show the zero padding in the file name:
// 20250305093007.dump.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(9, 30, 7));

// The restore the README gives the shop, into the database `url`.
const QStringList kReadmeRestore{"--clean", "--if-exists", "--no-owner", "--single-transaction"};

// `url` must be one that parses, as those of the test folders do; the error text is dropped.
DatabaseLocation locationOf(const QString& url) {
    QString error;
    return *DatabaseLocation::fromUrl(url, &error);
}

// The quote and the backslash must survive the dump unchanged, and the second customer leaves dz
// unset. That customer is the one deleted later to make the database differ from its dump.
void fillShop(Database& db) {
    db.exec("insert into custominfo(kh,tel,dz) values(?,?,?)",
            {QStringLiteral("王'小明"), "139", QStringLiteral("人民路\\1号")});
    db.exec("insert into custominfo(kh,tel) values(?,?)", {QStringLiteral("李"), "0"});
    db.exec("insert into lsdj(dh,khmc,sj,je) values(?,?,?,?)",
            {"20250305001", QStringLiteral("李"), db.dateTimeValue(kMoment), "12.50"});
    db.exec("insert into djmx(dh,ywmc,sl,xj) values(?,?,?,?)",
            {"20250305001", QStringLiteral("5寸照片"), "25", "12.50"});
}

// Every row of every table of the shop, as the server writes a row as text.
QStringList shopRows(Database& db) {
    QStringList rows;
    // The version table is included, so a restored database must also carry the same schema
    // version.
    for (const QString& table : Schema::ownTables() + QStringList{Schema::versionTable()}) {
        // Casting the row alias to text takes in the columns without naming them, and sorting by
        // that text makes the result independent of the order in which rows are stored.
        Rows result = db.rows(QStringLiteral("select t::text from %1 t order by 1").arg(table));
        while (result.next())
            rows.append(table + u' ' + result.text(0));
    }
    return rows;
}

// Hidden files count too, so a leftover whose name starts with a dot would also be noticed.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

ToolRun pgRestore(const QStringList& arguments) {
    return runProgram(QStringLiteral("pg_restore"), arguments);
}

// The id is looked up inside `page`, which matters because the backup and restore pages both have
// a button 1006. A failed QVERIFY leaves this helper but not the calling test.
void press(QWidget* page, int id) {
    auto* button = findCtrl<QPushButton>(page, id);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The backup dialog of a program working on the server database of `data`.
struct Screen {
    explicit Screen(FreshDatabase& shop)
        : clock(kMoment), context(shop.folder.files(), shop.db, prompter, clock), dialog(context) {
        dialog.show();
    }
    // Members are built in this order: the context needs the prompter and the clock, and the
    // dialog needs the context. Reordering them would hand out objects not yet constructed.
    ScriptedPrompter prompter;
    FixedClock clock;
    AppContext context;
    CBackupDlg dialog;
};

// The program searches pg_dump where the shop's PATH says; an empty folder
// in its place stands for a computer without PostgreSQL's client.
class PathWithoutTools {
public:
    // PATH belongs to the whole process. The destructor puts it back however the scope is left, so
    // later pg_dump and pg_restore calls find their programs again.
    PathWithoutTools() : m_saved(qgetenv("PATH")) { qputenv("PATH", m_empty.path().toUtf8()); }
    ~PathWithoutTools() { qputenv("PATH", m_saved); }

private:
    QTemporaryDir m_empty;
    QByteArray m_saved;
};

} // namespace

class TestServerBackup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void backupRestoresToTheSameRows_data();
    void backupRestoresToTheSameRows();
    void failedDumpLeavesNothing_data();
    void failedDumpLeavesNothing();
    void restoreIsRefusedOnTheServer();
};

void TestServerBackup::initTestCase() {
    // QSKIP in initTestCase skips the test functions of the class as well, so they need no check
    // of their own.
    if (!TestEngine::onServer())
        QSKIP("a server's backup needs the server: PAVO_TEST_ENGINE=postgresql");
}

void TestServerBackup::backupRestoresToTheSameRows_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("BackupDatabase") << "core";
    QTest::newRow("马上备份") << "page";
    QTest::newRow("backup at exit") << "exit";
    QTest::newRow("pavotool --database") << "tool url";
    QTest::newRow("pavotool, Bak.ini [Database]") << "tool ini";
}

void TestServerBackup::backupRestoresToTheSameRows() {
    QFETCH(QString, way);
    FreshDatabase shop;
    fillShop(shop.db);
    const QStringList saved = shopRows(shop.db);
    const QString folder = shop.folder.filePath("bak");
    QString dump;
    if (way == "core") {
        dump = BackupDatabase(shop.db, folder, kMoment);
    } else if (way == "page") {
        Screen screen(shop);
        screen.dialog.backupPage()->findChild<QLineEdit*>("backupFolderEdit")->setText(folder);
        press(screen.dialog.backupPage(), 1006);
        // The texts are read straight after the click, so the page must have finished the dump by
        // then and shown exactly this one message.
        QCOMPARE(screen.prompter.texts(), QStringList{"备份成功！"});
        dump = QDir(folder).filePath(ServerBackupFileName(kMoment));
    } else if (way == "exit") {
        // Exit backups take their switch and folder from Bak.ini, so both are written before the
        // call.
        const ProfileFile bakIni(shop.folder.files().bakIni());
        bakIni.writeString("BakSeting", "AutoBak", "1");
        bakIni.writeString("BakSeting", "BakPath", folder);
        dump = ExitActions::runAutomaticBackup(shop.db, shop.folder.files(), kMoment);
    } else {
        // A data folder holding nothing of the shop's but, maybe, Bak.ini.
        TempDataFolder counter;
        QStringList arguments{"backup", "--data-dir", counter.path(), "--to", folder};
        if (way == "tool url") {
            arguments << "--database" << shop.folder.databaseUrl();
        } else {
            // The same server as in the URL case, but split into the separate keys of Bak.ini,
            // with no --database argument.
            const DatabaseLocation server = locationOf(shop.folder.databaseUrl());
            const ProfileFile bakIni(counter.files().bakIni());
            bakIni.writeString("Database", "Engine", "postgresql");
            bakIni.writeString("Database", "Host", server.host);
            bakIni.writeString("Database", "Port", QString::number(server.port));
            bakIni.writeString("Database", "Name", server.name);
            bakIni.writeString("Database", "User", server.user);
        }
        const ToolRun run = runProgram(QStringLiteral(PAVOTOOL), arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The tool prints the path of the dump; line end and native separators are removed so that
        // it compares with Qt's paths.
        dump = QDir::fromNativeSeparators(run.out.trimmed());
        // Working on the server must not create a local database file in the data folder.
        QVERIFY(!QFileInfo::exists(counter.filePath("mydb.mdb")));
    }
    QCOMPARE(QFileInfo(dump).absolutePath(), folder);
    // The tool is not given kMoment, so its name can be checked just for its shape: fourteen
    // digits and .dump.
    if (way.startsWith("tool"))
        QVERIFY2(
            QRegularExpression("^\\d{14}\\.dump$").match(QFileInfo(dump).fileName()).hasMatch(),
            qPrintable(dump));
    else
        QCOMPARE(QFileInfo(dump).fileName(), QStringLiteral("20250305093007.dump"));
    QCOMPARE(filesIn(folder), QStringList{QFileInfo(dump).fileName()});

    // --list reads the archive's table of contents without needing a database, and must show row
    // data for custominfo.
    const ToolRun listed = pgRestore({"--list", dump});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(listed.out.contains(" TABLE DATA public custominfo "), qPrintable(listed.out));

    // Into a new database, and over the shop's own after it changed.
    TempDataFolder elsewhere;
    // --clean with --if-exists lets one command serve both an empty database and a filled one, and
    // --single-transaction makes the restore apply completely or not at all.
    ToolRun restored =
        pgRestore(kReadmeRestore + QStringList{"--dbname=" + elsewhere.databaseUrl(), dump});
    QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
    // One row goes and another comes, so the restore over the shop's own database has to undo both
    // changes.
    shop.db.exec("delete from custominfo where kh = ?", {QStringLiteral("李")});
    shop.db.exec("insert into djmx(dh,ywmc) values('20250306001','后来的')");
    restored =
        pgRestore(kReadmeRestore + QStringList{"--dbname=" + shop.folder.databaseUrl(), dump});
    QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
    shop.db.close();

    for (const TempDataFolder* target : {&elsewhere, &shop.folder}) {
        Database db;
        // Opening a restored database must report nothing and must not alter rows, as the
        // comparison with `saved` comes after it.
        QCOMPARE(DataStore::open(db, target->files()), QStringList());
        QCOMPARE(shopRows(db), saved);
        // The order numbering goes on after the restored orders.
        db.exec("insert into lsdj(dh) values('20250306001')");
        // If numbering began again at 1, the new order would share the restored order's number and
        // the distinct count could not reach 2.
        QCOMPARE(db.scalar("select count(distinct 编号) from lsdj").toInt(), 2);
    }
}

void TestServerBackup::failedDumpLeavesNothing_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("said"); // a part of what the operator reads
    // This text and the pg_dump one below are PostgreSQL's own words, which must reach the
    // operator inside the message.
    QTest::newRow("no such database") << "database"
                                      << "does not exist";
    QTest::newRow("nothing listens on the port") << "port"
                                                 << "pg_dump: error:";
    QTest::newRow("not the shop's database") << "empty"
                                             << "本软件的表（custominfo、";
    QTest::newRow("pg_dump missing") << "no tools"
                                     << "无法运行 PostgreSQL 的 pg_dump 程序";
    QTest::newRow("stopped") << "stop"
                             << "备份已停止";
}

void TestServerBackup::failedDumpLeavesNothing() {
    QFETCH(QString, cause);
    QFETCH(QString, said);
    FreshDatabase shop;
    fillShop(shop.db);
    TempDataFolder empty;
    // The location is altered for three of the causes. With "no tools" and "stop" it stays
    // correct, so the failure must come from the missing program or the stop itself.
    DatabaseLocation server = locationOf(shop.folder.databaseUrl());
    if (cause == "database")
        server.name += "_gone";
    if (cause == "port")
        server.port = 1;
    if (cause == "empty")
        server = locationOf(empty.databaseUrl());
    const QString folder = shop.folder.filePath("bak");
    QString failure;
    if (cause == "stop") {
        ServerDump dump(server, folder, kMoment);
        dump.start();
        // No event loop runs between start and stop, and the checks follow at once, so stop() must
        // return with the dump already finished.
        dump.stop();
        QVERIFY(dump.isFinished());
        QVERIFY(dump.file().isEmpty());
        failure = dump.failure();
    } else {
        // The optional hides the tools for one cause alone and restores PATH when this block ends,
        // before the results are checked.
        std::optional<PathWithoutTools> noTools;
        if (cause == "no tools")
            noTools.emplace();
        try {
            BackupServerDatabase(server, folder, kMoment);
            QFAIL("a failed dump was reported saved");
        } catch (const DbError& e) {
            failure = e.text();
        }
    }
    QVERIFY2(failure.contains(said), qPrintable(failure));
    // Whatever the cause, the operator must also read that no backup file was made, and the folder
    // check confirms it.
    QVERIFY2(failure.contains(QStringLiteral("没有生成备份文件")), qPrintable(failure));
    QCOMPARE(filesIn(folder), QStringList());
}

void TestServerBackup::restoreIsRefusedOnTheServer() {
    FreshDatabase shop;
    fillShop(shop.db);
    const QString folder = shop.folder.filePath("bak");
    const QString dump = BackupDatabase(shop.db, folder, kMoment);
    // This row is newer than the dump, so a restore that went ahead would lose it and show up
    // against `before`.
    shop.db.exec("insert into custominfo(kh) values('后来的')");
    const QStringList before = shopRows(shop.db);

    try {
        RestoreDatabase(shop.db, dump, folder, kMoment);
        QFAIL("a server database was restored");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), ServerRestoreRefusal());
    }
    Screen screen(shop);
    // The same refusal through the dialog: one message with the same text, the dialog still open
    // and restored() false.
    CRestorePage* page = screen.dialog.restorePage();
    screen.dialog.tabs()->setCurrentWidget(page);
    page->findChild<QLineEdit*>("backupFileEdit")->setText(dump);
    press(page, 1006);
    QCOMPARE(screen.prompter.texts(), QStringList{ServerRestoreRefusal()});
    QVERIFY(ServerRestoreRefusal().contains("pg_restore"));
    QVERIFY(screen.dialog.isVisible());
    QVERIFY(!screen.dialog.restored());
    QCOMPARE(shopRows(shop.db), before);
    // No safety copy either: nothing was begun.
    QCOMPARE(filesIn(folder), QStringList{QFileInfo(dump).fileName()});
}

// The dialog tests need an application object that supports widgets, which QTEST_GUILESS_MAIN
// would not create.
QTEST_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"

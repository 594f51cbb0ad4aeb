/*
 * Tests BackupDatabase() and the automatic backup at exit on real database files. The tests fill a
 * fresh database, take copies at a fixed moment and open the resulting file through a second
 * connection, so the file itself is judged and not the live connection. BatchWriter adds a
 * competing writer on its own thread; the test follows it through atomic counters and flags and
 * must stop it before comparing final numbers. Other tests look at the folder afterwards: file
 * names, leftover working files and access rights.
 */
#include "TestData.h"

#include "admin/Backup.h"
#include "app/DataFolder.h"
#include "app/ExitActions.h"
#include "store/ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Every copy taken at this moment wants the name 20250305080000.mdb, so repeated copies in one
// test collide on purpose.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(8, 0));

// Opens the file on a connection of its own, so the number is what the copy really holds.
int customerCount(const QString& file) {
    Database copy;
    copy.openFile(file);
    return copy.scalar("select count(*) from custominfo").toInt();
}

// SQLite answers "ok" in a single row when it finds no damage; otherwise this is the first problem
// it lists.
QString integrity(const QString& file) {
    Database copy;
    copy.openFile(file);
    return copy.scalar("PRAGMA integrity_check").toString();
}

// Writes customers in batches of ten, each batch one transaction, through a
// connection of its own, until told to stop.
class BatchWriter {
public:
    // The number of rows in one transaction. A copy whose row count is not a multiple of it holds
    // part of a transaction.
    static constexpr int kBatch = 10;
    // Bounds the loop so that the thread ends even if nobody calls stop(). Reaching it does not
    // count as a failure.
    static constexpr int kMaxBatches = 20000;

    // The thread starts in the body and not in the initialiser list: m_thread is declared before
    // the atomics, so a thread started there could read flags that are not constructed yet.
    explicit BatchWriter(const QString& file) : m_path(QFile::encodeName(file)) {
        m_thread = std::thread([this] { run(); });
    }
    ~BatchWriter() { stop(); }

    // Also returns when the writer has ended, since waiting for a count it can no longer reach
    // would hang the test. The caller therefore has to check failed().
    void waitForBatches(int count) const {
        while (m_batches.load() < count && !m_finished.load())
            QThread::yieldCurrentThread();
    }
    // May be called more than once: after the first join the thread is no longer joinable. The
    // destructor relies on this, because destroying a std::thread that is still joinable ends the
    // program.
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int batches() const { return m_batches.load(); }
    bool failed() const { return m_failed.load(); }

private:
    void run() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // A backup may hold a lock while a batch wants to write; SQLite then retries for up to
            // 5000 ms before it reports the database as busy.
            sqlite3_busy_timeout(db, 5000);
            while (!m_stop.load() && m_batches.load() < kMaxBatches && writeBatch(db)) {
                // Counted only after COMMIT has succeeded, so batches() never runs ahead of the
                // rows in the file.
                ++m_batches;
                // Back to back commits would keep a reader from ever taking
                // its lock; a shop's writer pauses between orders.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Neither a stop request nor the limit ended the loop, so opening the file or writing a
        // batch went wrong. This is set before m_finished, so whoever sees the writer finished
        // also sees its final result.
        m_failed = !m_stop.load() && m_batches.load() < kMaxBatches;
        // Needed after a failed open too, as SQLite may hand out a handle even then; closing null
        // does nothing.
        sqlite3_close(db);
        m_finished = true;
    }
    static bool writeBatch(sqlite3* db) {
        // IMMEDIATE takes the write lock at the start, so waiting for another connection happens
        // here and not halfway through the inserts.
        QByteArray sql = "BEGIN IMMEDIATE;";
        for (int i = 0; i < kBatch; ++i)
            sql += "insert into custominfo(kh,tel) values('batch','0');";
        sql += "COMMIT;";
        return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    QByteArray m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_batches{0};
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void fileNamesArePadded_data();
    void fileNamesArePadded();
    void copyCreatesFoldersAndHoldsTheData();
    void copiesOfOneSecondAllSurvive();
    void copyWhileAnotherConnectionWritesHoldsWholeTransactions();
    void copyLeavesOutWorkNotYetCommitted();
    void copyInsideATransactionIsRefused();
    void failuresAreReported();
    void damagedDatabaseLeavesNoBackup();
    void leftOverPartsOfDeadWritersAreRemoved();
    void copiesAndFoldersAreForTheOwnerOnly();
    void automaticBackupAtExit_data();
    void automaticBackupAtExit();
};

void TestBackup::fileNamesArePadded_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("name");
    QTest::newRow("single digits")
        << QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2)) << QStringLiteral("20240307090502.mdb");
    // This row and the next belong together: without padding, 11 January and 1 November would both
    // begin with 2024111.
    QTest::newRow("11 January") << QDateTime(QDate(2024, 1, 11), QTime(1, 5, 0))
                                << QStringLiteral("20240111010500.mdb");
    QTest::newRow("1 November") << QDateTime(QDate(2024, 11, 1), QTime(1, 5, 0))
                                << QStringLiteral("20241101010500.mdb");
    QTest::newRow("last second") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                                 << QStringLiteral("20251231235959.mdb");
}

void TestBackup::fileNamesArePadded() {
    QFETCH(QDateTime, moment);
    QFETCH(QString, name);
    QCOMPARE(BackupFileName(moment), name);
}

// None of the three folder levels exists beforehand, and the quote in the name shows that texts
// come through unchanged.
void TestBackup::copyCreatesFoldersAndHoldsTheData() {
    FreshDatabase data;
    data.db.exec("insert into custominfo(kh) values(?)", {QStringLiteral("王'小明")});
    const QString folder = data.folder.filePath("a/b/c");
    const QString copy = BackupDatabase(data.db, folder, kMoment);
    QCOMPARE(copy, QDir(folder).filePath("20250305080000.mdb"));
    QVERIFY(!QFileInfo::exists(copy + ".part"));
    Database restored;
    restored.openFile(copy);
    QCOMPARE(restored.scalar("select kh from custominfo").toString(), QStringLiteral("王'小明"));
    // The live connection goes on working after the copy.
    data.db.exec("insert into custominfo(kh) values(?)", {QStringLiteral("李")});
    QCOMPARE(data.db.scalar("select count(*) from custominfo").toInt(), 2);
}

void TestBackup::copiesOfOneSecondAllSurvive() {
    FreshDatabase data;
    const QString folder = data.folder.filePath("bak");
    QDir().mkpath(folder);
    // Takes the first name, so the copies have to start at _2, and the foreign file must keep its
    // content.
    data.folder.writeFile("bak/20250305080000.mdb", "an older file of that name");
    QStringList copies;
    for (int i = 0; i < 3; ++i) {
        data.db.exec("insert into custominfo(kh) values(?)", {QStringLiteral("客户%1").arg(i)});
        copies.append(BackupDatabase(data.db, folder, kMoment));
    }
    QCOMPARE(copies, (QStringList{QDir(folder).filePath("20250305080000_2.mdb"),
                                  QDir(folder).filePath("20250305080000_3.mdb"),
                                  QDir(folder).filePath("20250305080000_4.mdb")}));
    QCOMPARE(data.folder.readFile("bak/20250305080000.mdb"),
             QByteArray("an older file of that name"));
    // One customer is added before each copy, so copy i holds i + 1 of them; equal counts would
    // mean that one copy had replaced another.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(customerCount(copies[i]), i + 1);
    QVERIFY(QDir(folder).entryList({"*.part"}, QDir::Files).isEmpty());
}

void TestBackup::copyWhileAnotherConnectionWritesHoldsWholeTransactions() {
    FreshDatabase data;
    BatchWriter writer(data.db.filePath());
    // Three batches are committed before the first copy, which is why each copy must hold at least
    // 30 rows.
    writer.waitForBatches(3);
    QStringList copies;
    for (int i = 0; i < 4; ++i) {
        copies.append(BackupDatabase(data.db, data.folder.filePath("bak"), kMoment));
        // Waits for one more commit, so that the writer is seen to get on between two copies.
        writer.waitForBatches(writer.batches() + 1);
    }
    // Joins the thread first: from here on the row count and the batch count stand still and can
    // be compared.
    writer.stop();
    QVERIFY(!writer.failed());
    for (const QString& copy : copies) {
        QCOMPARE(integrity(copy), QStringLiteral("ok"));
        const int rows = customerCount(copy);
        QVERIFY2(rows >= 3 * BatchWriter::kBatch, qPrintable(QString::number(rows)));
        QCOMPARE(rows % BatchWriter::kBatch, 0);
    }
    QCOMPARE(data.db.scalar("select count(*) from custominfo").toInt(),
             writer.batches() * BatchWriter::kBatch);
}

// The pending rows are written through a second connection to the same file, whose transaction
// stays open during the first copy. That copy must show the 1 saved row, the one after the commit
// 1 + 50 = 51.
void TestBackup::copyLeavesOutWorkNotYetCommitted() {
    FreshDatabase data;
    data.db.exec("insert into custominfo(kh) values('saved')");
    Database writer;
    writer.openFile(data.db.filePath());
    writer.beginTransaction();
    for (int i = 0; i < 50; ++i)
        writer.exec("insert into custominfo(kh,dz) values('pending',?)", {QString(500, u'x')});
    const QString before = BackupDatabase(data.db, data.folder.filePath("bak"), kMoment);
    writer.commit();
    const QString after = BackupDatabase(data.db, data.folder.filePath("bak"), kMoment);
    QCOMPARE(integrity(before), QStringLiteral("ok"));
    QCOMPARE(customerCount(before), 1);
    QCOMPARE(customerCount(after), 51);
}

void TestBackup::copyInsideATransactionIsRefused() {
    FreshDatabase data;
    data.db.beginTransaction();
    data.db.exec("insert into custominfo(kh) values('unsaved')");
    // A connection with an open transaction of its own must not be copied. After the rollback the
    // same connection can be backed up again, and the unsaved row is in no copy.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             BackupDatabase(data.db, data.folder.filePath("bak"), kMoment));
    data.db.rollback();
    const QString copy = BackupDatabase(data.db, data.folder.filePath("bak"), kMoment);
    QCOMPARE(customerCount(copy), 0);
}

// Three causes give the same exception type: a folder path that runs through a regular file, an
// empty folder path, and a database that was never opened.
void TestBackup::failuresAreReported() {
    FreshDatabase data;
    data.folder.writeFile("blocker", "a file where a folder should be");
    QVERIFY_THROWS_EXCEPTION(DbError,
                             BackupDatabase(data.db, data.folder.filePath("blocker/x"), kMoment));
    QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(data.db, QString(), kMoment));
    Database closed;
    QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(closed, data.folder.filePath("bak"), kMoment));
}

void TestBackup::damagedDatabaseLeavesNoBackup() {
    DamagedShop shop;
    Database db;
    db.openFile(shop.folder.files().databasePath());
    const QString folder = shop.folder.filePath("bak");
    // Caught by hand and not with the throwing macro, because the text of the error is checked as
    // well.
    try {
        BackupDatabase(db, folder, kMoment);
        QFAIL("a damaged database was backed up");
    } catch (const DamagedDatabaseError& e) {
        QVERIFY2(e.text().startsWith(QStringLiteral("数据库文件已损坏")), qPrintable(e.text()));
    }
    // Covers working files too, not just finished backups. A folder that was never created also
    // gives an empty list.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    // Before a restore the damaged data is all there is: it is kept, under a
    // name that is no backup's.
    const QString kept = BackupDatabase(db, folder, kMoment, DamagedCopy::Keep);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"20250305080000.damaged"});
    QCOMPARE(QFileInfo(kept).fileName(), QStringLiteral("20250305080000.damaged"));
}

// Four leftover files lie in the folder before a backup is taken. The two whose process number is
// dead or the test's own must go; the one of a running process and the one without a process
// number must stay.
void TestBackup::leftOverPartsOfDeadWritersAreRemoved() {
    FreshDatabase data;
    const QString folder = data.folder.filePath("bak");
    QDir().mkpath(folder);
    // Process numbers above any system's limit belong to no running process.
    const QString dead = "bak/20250304170000.mdb.2147483646.part";
    const QString own =
        QStringLiteral("bak/20250304170000.mdb.%1.part").arg(QCoreApplication::applicationPid());
    const QString running = QStringLiteral("bak/20250304170000.mdb.1.part"); // init is running
    const QString notOurs = "bak/notes.part";
    for (const QString& name : {dead, own, running, notOurs})
        data.folder.writeFile(name, "half a copy");
    BackupDatabase(data.db, folder, kMoment);
    QVERIFY(!QFileInfo::exists(data.folder.filePath(dead)));
    QVERIFY(!QFileInfo::exists(data.folder.filePath(own)));
    QVERIFY(QFileInfo::exists(data.folder.filePath(running)));
    QVERIFY(QFileInfo::exists(data.folder.filePath(notOurs)));
}

void TestBackup::copiesAndFoldersAreForTheOwnerOnly() {
#ifndef Q_OS_UNIX
    QSKIP("owner-only rights are POSIX modes");
#else
    TempDataFolder folder;
    // Neither "shop" nor "data" exists yet; the checks below expect owner-only rights on both
    // levels, not just on the last.
    const QString dataFolder = DataFolder::resolve(folder.filePath("shop/data"));
    const QFileDevice::Permissions folderOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions fileOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto mode = [](const QString& path) {
        // The owner's bits and everyone else's; the "user" bits mirror one of them.
        return QFileInfo(path).permissions() &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    QCOMPARE(mode(folder.filePath("shop")), folderOnly);
    QCOMPARE(mode(dataFolder), folderOnly);

    const DataFolderFiles files(dataFolder);
    {
        // The block closes this connection before the rights are widened below, so the later open
        // starts afresh.
        Database db;
        DataStore::open(db, files);
        QCOMPARE(mode(files.databasePath()), fileOnly);
        const QString copy = BackupDatabase(db, files.defaultBackupFolder(), kMoment);
        QCOMPARE(mode(files.defaultBackupFolder()), folderOnly);
        QCOMPARE(mode(copy), fileOnly);
    }
    // A database of an earlier version, readable by every account, is
    // tightened when the program opens it.
    QFile::setPermissions(files.databasePath(),
                          fileOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    Database db;
    DataStore::open(db, files);
    QCOMPARE(mode(files.databasePath()), fileOnly);
#endif
}

// Only the value "1" leads to a copy; "2" counts as off just like "0" or a missing key. The last
// two rows differ in where the copy goes: to the stored folder, which does not exist yet, or to
// the default one.
void TestBackup::automaticBackupAtExit_data() {
    QTest::addColumn<QString>("autoBak"); // empty: the key is absent
    QTest::addColumn<bool>("pathStored");
    QTest::addColumn<bool>("copied");
    QTest::newRow("absent") << QString() << true << false;
    QTest::newRow("0") << QStringLiteral("0") << true << false;
    QTest::newRow("2") << QStringLiteral("2") << true << false;
    QTest::newRow("1, folder missing") << QStringLiteral("1") << true << true;
    QTest::newRow("1, no folder stored") << QStringLiteral("1") << false << true;
}

void TestBackup::automaticBackupAtExit() {
    QFETCH(QString, autoBak);
    QFETCH(bool, pathStored);
    QFETCH(bool, copied);
    FreshDatabase data;
    const ProfileFile bakIni(data.folder.files().bakIni());
    const QString folder = pathStored ? data.folder.filePath("missing/bak")
                                      : data.folder.files().defaultBackupFolder();
    if (pathStored)
        bakIni.writeString("BakSeting", "BakPath", folder);
    // An empty value in the table means that the key is not written at all, which is a different
    // case from a key with an empty text.
    if (!autoBak.isEmpty())
        bakIni.writeString("BakSeting", "AutoBak", autoBak);
    const QString copy = ExitActions::runAutomaticBackup(data.db, data.folder.files(), kMoment);
    // An empty path is how the exit action reports that no copy was made. The folder is checked as
    // well, so path and file have to agree.
    QCOMPARE(!copy.isEmpty(), copied);
    QCOMPARE(QFileInfo::exists(QDir(folder).filePath("20250305080000.mdb")), copied);
    if (copied)
        QCOMPARE(integrity(copy), QStringLiteral("ok"));
}

// Runs without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"

/*
 * Restores various files over an open shop database and checks the outcome: a sound backup
 * replaces the rows, while a refused file raises DbError and leaves them alone. A test starts from
 * its own FreshDatabase, puts a candidate file beside it, often through writeShopDatabase, and may
 * alter that file before calling RestoreDatabase. Row counts in custominfo then tell which data
 * survived, helped by a different name prefix for separate batches. The two data-driven refusal
 * tests also require the safety folder to hold no file afterwards.
 */
#include "TestData.h"

#include "admin/Backup.h"
#include "admin/Restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Backup and restore share this moment, so a safety copy named from the time alone would collide
// with the backup beside it.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(8, 0));

// Names run from prefix0 upwards, so a second call with the same prefix repeats them. The
// 200-character dz gives the file bulk, which the truncated and damaged cases rely on.
// refusedInsideATransaction calls this with a transaction already open, so inTransaction has to
// cope with that.
void addCustomers(Database& db, const QString& prefix, int count) {
    db.inTransaction([&] {
        for (int i = 0; i < count; ++i)
            db.exec("insert into custominfo(kh,dz) values(?,?)",
                    {QStringLiteral("%1%2").arg(prefix).arg(i), QString(200, QChar(u'路'))});
    });
}

// `where` is glued straight onto the table name and must therefore begin with a space.
int count(Database& db, const QString& where = QString()) {
    return db.scalar("select count(*) from custominfo" + where).toInt();
}

// A folder that was never created also gives an empty list, so isEmpty() holds whether or not the
// folder exists.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A shop database with `customers` rows, written to `file`.
void writeShopDatabase(const TempDataFolder& folder, const QString& file, int customers) {
    FreshDatabase other;
    addCustomers(other.db, QStringLiteral("旧"), customers);
    // The backup lands in the other database's own folder and is then copied out. QFile::copy does
    // not overwrite, so `file` must not exist in `folder` yet.
    const QString copy = BackupDatabase(other.db, other.folder.filePath("out"), kMoment);
    QFile::copy(copy, folder.filePath(file));
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private slots:
    void goodBackupReplacesTheDataAfterASafetyCopy();
    void restoredDataIsSeenByAFreshConnection();
    void unsoundFilesAreRefused_data();
    void unsoundFilesAreRefused();
    void refusedInsideATransaction();
    void craftedFilesAreRefused_data();
    void craftedFilesAreRefused();
    void backupOfAnOlderVersionRestores();
};

void TestRestore::goodBackupReplacesTheDataAfterASafetyCopy() {
    FreshDatabase data;
    addCustomers(data.db, QStringLiteral("甲"), 3);
    const QString safety = data.folder.filePath("bak");
    const QString backup = BackupDatabase(data.db, safety, kMoment);
    // These five rows are missing from the backup, which tells the files apart: 3 rows after the
    // restore, 3 + 5 = 8 in the safety copy.
    addCustomers(data.db, QStringLiteral("乙"), 5);

    const QString safetyCopy = RestoreDatabase(data.db, backup, safety, kMoment);

    QCOMPARE(count(data.db), 3);
    QCOMPARE(count(data.db, " where kh like '乙%'"), 0);
    QVERIFY(safetyCopy != backup);
    QCOMPARE(QFileInfo(safetyCopy).absolutePath(), QFileInfo(backup).absolutePath());
    Database kept;
    kept.openFile(safetyCopy);
    QCOMPARE(count(kept), 8);
    // The backup itself is left as it was, and the live connection works on.
    Database chosen;
    chosen.openFile(backup);
    QCOMPARE(count(chosen), 3);
    addCustomers(data.db, QStringLiteral("丙"), 1);
    QCOMPARE(count(data.db), 4);
    QCOMPARE(data.db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void TestRestore::restoredDataIsSeenByAFreshConnection() {
    FreshDatabase data;
    writeShopDatabase(data.folder, "other.mdb", 40);
    RestoreDatabase(data.db, data.folder.filePath("other.mdb"), data.folder.filePath("bak"),
                    kMoment);
    // Closing the live connection first makes the 40 rows come from the file itself, not from
    // anything that connection still holds.
    data.db.close();
    Database reopened;
    reopened.openFile(data.folder.files().databasePath());
    QCOMPARE(count(reopened), 40);
    QCOMPARE(reopened.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void TestRestore::unsoundFilesAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("truncated database") << "truncated";
    QTest::newRow("damaged page") << "damaged";
    QTest::newRow("foreign SQLite file") << "foreign";
    QTest::newRow("missing file") << "missing";
    QTest::newRow("the open database itself") << "live";
}

void TestRestore::unsoundFilesAreRefused() {
    QFETCH(QString, kind);
    FreshDatabase data;
    addCustomers(data.db, QStringLiteral("甲"), 4);
    QString file = data.folder.filePath("chosen.mdb");
    if (kind == "text") {
        data.folder.writeFile("chosen.mdb", "备份清单\r\n这不是数据库\r\n");
    } else if (kind == "empty") {
        data.folder.writeFile("chosen.mdb", QByteArray());
    } else if (kind == "truncated" || kind == "damaged") {
        // 300 rows of 200 characters make the file large enough for its midpoint to lie well past
        // the first 4096 bytes.
        writeShopDatabase(data.folder, "chosen.mdb", 300);
        QByteArray bytes = data.folder.readFile("chosen.mdb");
        // Truncation drops the second half. Damage overwrites 4096 bytes from the middle but keeps
        // the length and the header, so looking at those alone would not reveal it.
        if (kind == "truncated")
            bytes.truncate(bytes.size() / 2);
        else
            bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, '\xA5'));
        data.folder.writeFile("chosen.mdb", bytes);
    } else if (kind == "foreign") {
        // This is a valid SQLite file without the shop's tables, so it must be refused for its
        // content rather than its format.
        Database foreign;
        foreign.openFile(file);
        foreign.exec("create table notes(id integer primary key, body text)");
        foreign.exec("insert into notes(body) values('x')");
    } else if (kind == "missing") {
        file = data.folder.filePath("gone/20250101000000.mdb");
    } else {
        file = data.db.filePath();
    }
    const QString safety = data.folder.filePath("bak");

    // CheckBackupFile gets just a path, not the open database, so refusing the live file is left
    // to RestoreDatabase.
    if (kind != "live")
        QVERIFY_THROWS_EXCEPTION(DbError, CheckBackupFile(file));
    try {
        RestoreDatabase(data.db, file, safety, kMoment);
        QFAIL("the file was restored");
    } catch (const DbError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    // The four rows must still be there, and a fifth must go in, which shows that the refusal left
    // the connection usable.
    QCOMPARE(count(data.db), 4);
    addCustomers(data.db, QStringLiteral("乙"), 1);
    QCOMPARE(count(data.db), 5);
    QCOMPARE(data.db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QVERIFY(filesIn(safety).isEmpty());
}

void TestRestore::refusedInsideATransaction() {
    FreshDatabase data;
    writeShopDatabase(data.folder, "other.mdb", 2);
    data.db.beginTransaction();
    addCustomers(data.db, QStringLiteral("甲"), 1);
    QVERIFY_THROWS_EXCEPTION(DbError, RestoreDatabase(data.db, data.folder.filePath("other.mdb"),
                                                      data.folder.filePath("bak"), kMoment));
    // The refusal must leave the caller's transaction open: the commit still works and keeps the
    // one pending row, not the two from other.mdb.
    data.db.commit();
    QCOMPARE(count(data.db), 1);
}

void TestRestore::craftedFilesAreRefused_data() {
    QTest::addColumn<QStringList>("statements"); // run on a sound backup
    QTest::addColumn<QString>("named");          // the object the message names
    // The rows of such a file look right; the harm would come with the next insert into lsdj.
    QTest::newRow("trigger on lsdj")
        << QStringList{"create trigger wipe after insert on lsdj begin delete from yck; "
                       "update czqx set psw=''; end"}
        << "wipe";
    // The name is still present, so the kind of object has to be compared as well.
    QTest::newRow("czqx replaced by a view")
        << QStringList{"drop table czqx", "create view czqx as select 1 as bh, '管理员' as logo, "
                                          "'' as psw, '1' as gly"}
        << "czqx";
    QTest::newRow("missing table") << QStringList{"drop table hxjl"} << "hxjl";
    QTest::newRow("extra table") << QStringList{"create table notes(x text)"} << "notes";
    QTest::newRow("view beside the tables")
        << QStringList{"create view everyone as select * from czqx"} << "everyone";
    QTest::newRow("index the program does not create")
        << QStringList{"create index ix_tel on custominfo(tel)"} << "ix_tel";
    // Here name and kind both match and just the table differs, so the check must also look at
    // what the index belongs to.
    QTest::newRow("one of our index names on another table")
        << QStringList{"drop index ix_czqx_logo", "create index ix_czqx_logo on yck(kh)"}
        << "ix_czqx_logo";
}

void TestRestore::craftedFilesAreRefused() {
    QFETCH(QStringList, statements);
    QFETCH(QString, named);
    FreshDatabase data;
    addCustomers(data.db, QStringLiteral("甲"), 4);
    writeShopDatabase(data.folder, "crafted.mdb", 2);
    {
        // The inner block ends this connection's life before the restore reads the file.
        // Statements run in order, since some create a name that the previous one dropped.
        Database crafted;
        crafted.openFile(data.folder.filePath("crafted.mdb"));
        for (const QString& statement : std::as_const(statements))
            crafted.exec(statement);
    }
    const QString safety = data.folder.filePath("bak");
    try {
        RestoreDatabase(data.db, data.folder.filePath("crafted.mdb"), safety, kMoment);
        QFAIL("the crafted file was restored");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
    }
    QCOMPARE(count(data.db), 4);
    // Nothing of the crafted schema may reach the live database, even when its rows are unchanged.
    QCOMPARE(data.db.scalar("select count(*) from sqlite_master where type in ('trigger','view')")
                 .toInt(),
             0);
    QVERIFY(filesIn(safety).isEmpty());
}

// A backup taken before the report indexes existed lacks them; the next
// start creates them.
void TestRestore::backupOfAnOlderVersionRestores() {
    FreshDatabase data;
    writeShopDatabase(data.folder, "older.mdb", 3);
    {
        Database older;
        older.openFile(data.folder.filePath("older.mdb"));
        // Absent indexes are acceptable, unlike the unknown or misplaced ones in
        // craftedFilesAreRefused.
        for (const char* index : {"ix_lsdj_sj", "ix_lsdj_debt", "ix_djmx_items", "ix_djmx_areas"})
            older.exec(QStringLiteral("drop index %1").arg(QLatin1String(index)));
        // SQLite keeps the statistics from ANALYZE in this table. There is no `if exists`, so a
        // fresh shop database must already contain it.
        older.exec("drop table sqlite_stat1");
    }
    RestoreDatabase(data.db, data.folder.filePath("older.mdb"), data.folder.filePath("bak"),
                    kMoment);
    QCOMPARE(count(data.db), 3);
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"

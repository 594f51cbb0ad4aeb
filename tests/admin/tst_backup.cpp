#include "TestData.h"

#include "admin/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void fileNamesArePadded_data();
    void fileNamesArePadded();
    void copyCreatesFoldersAndHoldsTheData();
    void copyReplacesAFileOfTheSameName();
    void failuresAreReported();
};

void TestBackup::fileNamesArePadded_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("name");
    QTest::newRow("single digits")
        << QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2)) << QStringLiteral("20240307090502.mdb");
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

void TestBackup::copyCreatesFoldersAndHoldsTheData() {
    FreshDatabase data;
    data.db.exec("insert into custominfo(kh) values(?)", {QStringLiteral("王'小明")});
    const QString folder = data.folder.filePath("a/b/c");
    const QString copy = BackupDatabase(data.db, folder, QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    QCOMPARE(copy, QDir(folder).filePath("20250305080000.mdb"));
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(copy + ".part"));
    Database restored;
    restored.openFile(copy);
    QCOMPARE(restored.scalar("select kh from custominfo").toString(), QStringLiteral("王'小明"));
    // The live connection goes on working after the copy.
    data.db.exec("insert into custominfo(kh) values(?)", {QStringLiteral("李")});
    QCOMPARE(data.db.scalar("select count(*) from custominfo").toInt(), 2);
}

void TestBackup::copyReplacesAFileOfTheSameName() {
    FreshDatabase data;
    const QDateTime moment(QDate(2025, 3, 5), QTime(8, 0));
    QDir().mkpath(data.folder.filePath("bak"));
    data.folder.writeFile("bak/20250305080000.mdb", "not a database, an old leftover");
    const QString copy = BackupDatabase(data.db, data.folder.filePath("bak"), moment);
    Database restored;
    restored.openFile(copy);
    QCOMPARE(restored.scalar("select logo from czqx").toString(), QStringLiteral("管理员"));
}

void TestBackup::failuresAreReported() {
    FreshDatabase data;
    data.folder.writeFile("blocker", "a file where a folder should be");
    QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(data.db, data.folder.filePath("blocker/x"),
                                                     QDateTime::currentDateTime()));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             BackupDatabase(data.db, QString(), QDateTime::currentDateTime()));
    Database closed;
    QVERIFY_THROWS_EXCEPTION(
        DbError, BackupDatabase(closed, data.folder.filePath("bak"), QDateTime::currentDateTime()));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"

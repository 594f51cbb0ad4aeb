/*
 * Runs pavotool as a separate process on fresh data folders and judges it by its exit code, its
 * output and the database it leaves behind. The reset-password tests prepare a shop, run the tool,
 * then open the database again to see which hashes changed. The init-db test starts either from an
 * empty folder or from a database with one table in it. Every test row builds its own folder, so
 * the tests do not depend on their order.
 */
#include "TestData.h"
#include "ToolRun.h"

#include "admin/OperatorRepository.h"
#include "app/Login.h"
#include "store/PasswordHash.h"

#include <QtTest>

namespace {

ToolRun runTool(const QStringList& arguments) {
    return runProgram(QStringLiteral(PAVOTOOL_PATH), arguments);
}

ToolRun resetPassword(const QStringList& arguments) {
    return runTool(QStringList{"reset-password"} + arguments);
}

// A shop whose operators chose their own passwords; the initial one is 2468.
struct Shop {
    // Both operators get passwords other than 2468, so a hash that matches 2468 later can come
    // only from the tool. The local Database is gone when the constructor ends, before the tool
    // runs.
    Shop() {
        folder.writeFile("Bak.ini", "[Login]\r\nInitialPassword=2468\r\n");
        Database db;
        DataStore::open(db, folder.files());
        OperatorRepository operators(db);
        operators.setPasswordOfLogin(QStringLiteral("管理员"), QStringLiteral("forgotten"));
        Operator clerk;
        clerk.login = QStringLiteral("收银员");
        operators.setPassword(operators.add(clerk), QStringLiteral("mine"));
    }
    // Opens the file anew on each call, so it sees what the tool process wrote. The login must
    // exist, because the lookup result is dereferenced unchecked.
    QString passwordHashOf(const QString& login) {
        Database db;
        db.openFile(folder.files().databasePath());
        return OperatorRepository(db).findByLogin(login)->passwordHash;
    }
    TempDataFolder folder;
};

} // namespace

class AdminToolsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setsTheInitialPasswordOfThatOperatorOnly();
    void unknownOperatorIsRefused();
    void wrongUsage_data();
    void wrongUsage();
    void initDbFailsWhenAStepFails_data();
    void initDbFailsWhenAStepFails();
};

void AdminToolsTest::setsTheInitialPasswordOfThatOperatorOnly() {
    Shop shop;
    const ToolRun run = resetPassword({"--data-dir", shop.folder.path(), "--user", "管理员"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("能写入数据文件夹的人")), qPrintable(run.out));
    QVERIFY(PasswordHash::verify(shop.passwordHashOf("管理员"), "2468"));
    // The clerk's own password still matching shows that the reset touched just the operator
    // named.
    QVERIFY(PasswordHash::verify(shop.passwordHashOf("收银员"), "mine"));
    // The next login with it must choose a new password.
    Database db;
    DataStore::open(db, shop.folder.files());
    QCOMPARE(Login::check(db, "管理员", "2468").outcome, Login::Outcome::Accepted);
    // The tool leaves no mark that forces a change; the rule follows from comparing the password
    // used with the folder's initial one, 2468 on both sides here.
    QVERIFY(Login::mustChooseNewPassword("2468", DataStore::initialPassword(shop.folder.files())));
    QVERIFY(Login::administratorHasInitialPassword(db, "2468"));
}

void AdminToolsTest::unknownOperatorIsRefused() {
    Shop shop;
    const ToolRun run = resetPassword({"--data-dir", shop.folder.path(), "--user", "小赵"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(QStringLiteral("小赵")), qPrintable(run.err));
    // The old password still works, so a refused name did not fall back to resetting the
    // administrator.
    QVERIFY(PasswordHash::verify(shop.passwordHashOf("管理员"), "forgotten"));
}

void AdminToolsTest::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // The two codes tell the failures apart: 2 when the arguments are incomplete, 1 when they are
    // complete but the folder has no database.
    QTest::newRow("no user") << QStringList{} << 2;
    QTest::newRow("user without a name") << QStringList{"--user"} << 2;
    QTest::newRow("no database in the folder") << QStringList{"--user", "管理员"} << 1;
}

void AdminToolsTest::wrongUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    TempDataFolder empty;
    const ToolRun run = resetPassword(QStringList{"--data-dir", empty.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!run.err.isEmpty());
    // A failed reset must not create the database it was looking for.
    QVERIFY(!QFileInfo::exists(empty.files().databasePath()));
}

void AdminToolsTest::initDbFailsWhenAStepFails_data() {
    QTest::addColumn<QByteArray>("database"); // statements run on an existing database
    QTest::addColumn<int>("exitCode");
    QTest::newRow("new shop") << QByteArray() << 0;
    QTest::newRow("order lines table missing")
        << QByteArray("create table custominfo(kh text, tel text, dz text)") << 1;
}

void AdminToolsTest::initDbFailsWhenAStepFails() {
    QFETCH(QByteArray, database);
    QFETCH(int, exitCode);
    TempDataFolder folder;
    // The "new shop" row has no statements, so no file is made here and init-db meets an empty
    // folder.
    if (!database.isEmpty()) {
        Database db;
        db.openFile(folder.files().databasePath());
        db.exec(QString::fromUtf8(database));
    }
    const ToolRun run = runTool({"init-db", "--data-dir", folder.path()});
    // One comparison serves both rows: the error output must name djmx when the exit code is 1 and
    // must not when it is 0.
    QCOMPARE(run.exitCode, exitCode);
    // The failed step tells what it missed.
    QCOMPARE(run.err.contains(QLatin1String("djmx")), exitCode != 0);
}

QTEST_GUILESS_MAIN(AdminToolsTest)
#include "tst_admintools.moc"

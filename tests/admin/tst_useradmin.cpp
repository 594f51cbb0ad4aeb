/*
 * Checks how UserAdmin changes and deletes operators, refusals included. Each test function builds
 * its own FreshDatabase, adds the operators it needs, makes the change, and then looks at the
 * result through raw counts on the czqx table, OperatorRepository or Login::check. The raw counts
 * matter because one login name may own several rows, and a change or deletion has to reach them
 * all. A fresh database already holds one row, the administrator 管理员.
 */
#include "TestData.h"

#include "admin/OperatorRepository.h"
#include "admin/UserAdmin.h"
#include "app/Login.h"

#include <QTest>

namespace {

using UserAdmin::Outcome;

// Two rows of one login name, as an older database may hold them.
void addTwice(Database& db, const QString& login) {
    Operator op;
    op.login = login;
    OperatorRepository(db).add(op);
    OperatorRepository(db).add(op);
}

// The selected name says whose rows are changed and `login` is the name they shall have
// afterwards; equal names mean no renaming. Flags and passwords keep their defaults until a test
// sets them.
UserAdmin::Change changeOf(const QString& selected, const QString& login) {
    UserAdmin::Change change;
    change.selectedLogin = selected;
    change.details.login = login;
    return change;
}

// Counts in SQL because findByLogin hands back a single operator and could not tell two rows from
// one.
int rowsNamed(Database& db, const QString& login) {
    return db.scalar("select count(*) from czqx where logo=?", {login}).toInt();
}

} // namespace

class TestUserAdmin : public QObject {
    Q_OBJECT

private slots:
    void changeRefusals_data();
    void changeRefusals();
    void everyRowOfALoginIsChanged();
    void everyRowOfALoginIsDeleted();
    void administratorKeepsItsRight();
    void passwordIsStoredOnlyAsAHash();
};

void TestUserAdmin::changeRefusals_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("outcome");
    QTest::newRow("empty name") << "小李"
                                << "" << false << "" << int(Outcome::EmptyLogin);
    // 老板 belongs to nobody here, so the refusal can only come from renaming the administrator.
    QTest::newRow("administrator renamed")
        << "管理员"
        << "老板" << false << "" << int(Outcome::AdministratorRenamed);
    QTest::newRow("passwords differ") << "小李"
                                      << "小李" << true << "b" << int(Outcome::PasswordsDiffer);
    // The passwords "a" and "b" differ as in the row above, but without a reset they are not
    // compared and the change goes through.
    QTest::newRow("differ, reset off") << "小李"
                                       << "小李" << false << "b" << int(Outcome::Done);
    QTest::newRow("onto another user") << "小李"
                                       << "小王" << false << "" << int(Outcome::LoginExists);
    QTest::newRow("onto the administrator") << "小李"
                                            << "管理员" << false << "" << int(Outcome::LoginExists);
    QTest::newRow("free name") << "小李"
                               << "小张" << false << "" << int(Outcome::Done);
}

void TestUserAdmin::changeRefusals() {
    QFETCH(QString, selected);
    QFETCH(QString, login);
    QFETCH(bool, reset);
    QFETCH(QString, repeat);
    QFETCH(int, outcome);
    FreshDatabase data;
    QCOMPARE(UserAdmin::addUser(data.db, {"小李", "李四", "1"}), Outcome::Done);
    QCOMPARE(UserAdmin::addUser(data.db, {"小王", "王五", "2"}), Outcome::Done);
    UserAdmin::Change change = changeOf(selected, login);
    change.resetPassword = reset;
    change.password = QStringLiteral("a");
    change.repeat = repeat;
    QCOMPARE(int(UserAdmin::changeUser(data.db, change)), outcome);
    const bool done = outcome == int(Outcome::Done);
    // Only a completed renaming empties the old name: "free name" leaves 0 rows of 小李, while
    // "differ, reset off" is done under the same name and leaves 1, as does each refusal.
    QCOMPARE(rowsNamed(data.db, selected), done && login != selected ? 0 : 1);
    // Two added users and the administrator make 3, so a change neither adds nor loses a row.
    QCOMPARE(data.db.scalar("select count(*) from czqx").toInt(), 3);
    if (!done)
        QCOMPARE(OperatorRepository(data.db).findByLogin("小王")->fullName, QStringLiteral("王五"));
}

void TestUserAdmin::everyRowOfALoginIsChanged() {
    FreshDatabase data;
    addTwice(data.db, "小李");
    UserAdmin::Change change = changeOf("小李", "小李");
    change.flags[static_cast<int>(Permission::SaveOrder)] = true;
    QCOMPARE(UserAdmin::changeUser(data.db, change), Outcome::Done);
    // The SaveOrder flag is stored as '1' in column kd, and both rows must carry it.
    QCOMPARE(data.db.scalar("select count(*) from czqx where logo=? and kd='1'", {"小李"}).toInt(),
             2);
    QVERIFY(Login::check(data.db, "小李", {}).op.has(Permission::SaveOrder));
}

void TestUserAdmin::everyRowOfALoginIsDeleted() {
    FreshDatabase data;
    addTwice(data.db, "小李");
    QCOMPARE(UserAdmin::deleteUser(data.db, "管理员"), Outcome::AdministratorDeleted);
    QCOMPARE(UserAdmin::deleteUser(data.db, "小李"), Outcome::Done);
    QCOMPARE(rowsNamed(data.db, "小李"), 0);
    QCOMPARE(rowsNamed(data.db, "管理员"), 1);
}

void TestUserAdmin::administratorKeepsItsRight() {
    FreshDatabase data;
    UserAdmin::Change change = changeOf("管理员", "管理员");
    change.details.telephone = "0755";
    QCOMPARE(UserAdmin::changeUser(data.db, change), Outcome::Done);
    const Operator admin = *OperatorRepository(data.db).findByLogin("管理员");
    // The change set no flag, yet the Admin right must survive it; SaveOrder, equally unset, must
    // not be granted along with it.
    QVERIFY(admin.has(Permission::Admin));
    QVERIFY(!admin.has(Permission::SaveOrder));
    QCOMPARE(admin.telephone, QStringLiteral("0755"));
}

void TestUserAdmin::passwordIsStoredOnlyAsAHash() {
    FreshDatabase data;
    addTwice(data.db, "小李");
    UserAdmin::Change change = changeOf("小李", "小张");
    change.resetPassword = true;
    // The quote would break a statement that pasted the text into its SQL, and the Chinese
    // characters test the encoding on the way to the hash and back.
    change.password = change.repeat = QStringLiteral("口令'1");
    QCOMPARE(UserAdmin::changeUser(data.db, change), Outcome::Done);
    QCOMPARE(data.db.scalar("select count(*) from czqx where logo='小张' and psw like '$argon2%'")
                 .toInt(),
             2);
    // Searches every row, whatever its login, for the part of the password before the quote.
    QCOMPARE(data.db.scalar("select count(*) from czqx where psw like '%口令%'").toInt(), 0);
    QCOMPARE(Login::check(data.db, "小张", "口令'1").outcome, Login::Outcome::Accepted);
    // The rows were added without a password, so this shows that the reset ended entry with an
    // empty one.
    QCOMPARE(Login::check(data.db, "小张", "").outcome, Login::Outcome::WrongPassword);
}

QTEST_GUILESS_MAIN(TestUserAdmin)
#include "tst_useradmin.moc"

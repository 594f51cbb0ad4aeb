/*
 * Tests signing in and changing a password, both by calling Login directly and by driving the two
 * dialogs with scripted input. Each case builds its own database, adds the operators it needs
 * through OperatorRepository and then acts on them. Results are read back from the outcome, the
 * dialog's labels, the prompter's recorded messages or the stored password. The administrator 管理员
 * is never added here: the tests rely on a new database already holding that operator with the
 * initial password, 835 unless Bak.ini sets another.
 */
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "admin/OperatorRepository.h"
#include "app/CChangePwdDlg.h"
#include "app/CLoginDlg.h"
#include "app/Login.h"
#include "store/PasswordHash.h"
#include "ui/AppContext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Members are built in the order they are declared, so context has to stay last: its constructor
// is handed the folder, database, prompter and clock above it. The clock stands still at noon on 5
// March 2025.
struct Fixture {
    Fixture()
        : clock(QDateTime(QDate(2025, 3, 5), QTime(12, 0))),
          context(data.folder.files(), data.db, prompter, clock) {}
    FreshDatabase data;
    ScriptedPrompter prompter;
    FixedClock clock;
    AppContext context;
};

// Several rows may share one login. Sorting by bh downwards puts the highest number first, the
// same row that signing in goes by. The name is bound as a parameter, so it needs no quoting.
QString storedPassword(Database& db, const QString& login) {
    return db.scalar("select psw from czqx where logo=? order by bh desc", {login}).toString();
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void loginDialogListsNamesAndStatesTheInitialPassword();
    void hintFollowsTheInitialPasswordSetting();
    void hintOnlyWhileTheAdministratorHasTheInitialPassword_data();
    void hintOnlyWhileTheAdministratorHasTheInitialPassword();
    void loginDialogResultsAreEmptyUnlessAccepted();
    void changePassword_data();
    void changePassword();
    void changePasswordReachesEveryRowOfTheName();
};

// The outcome travels as an int, which QFETCH can handle without the enum being registered as a
// metatype. The names clerk and nopass exist only because check() adds them for every row.
void TestLogin::check_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("outcome");
    QTest::newRow("default operator")
        << QStringLiteral("管理员") << QStringLiteral("835") << int(Login::Outcome::Accepted);
    QTest::newRow("wrong password")
        << QStringLiteral("管理员") << QStringLiteral("8355") << int(Login::Outcome::WrongPassword);
    QTest::newRow("password case counts")
        << QStringLiteral("clerk") << QStringLiteral("ABC") << int(Login::Outcome::WrongPassword);
    QTest::newRow("clerk") << QStringLiteral("clerk") << QStringLiteral("abc")
                           << int(Login::Outcome::Accepted);
    QTest::newRow("empty password")
        << QStringLiteral("nopass") << QString() << int(Login::Outcome::Accepted);
    QTest::newRow("something for an empty password")
        << QStringLiteral("nopass") << QStringLiteral("x") << int(Login::Outcome::WrongPassword);
    QTest::newRow("unknown") << QStringLiteral("nobody") << QString()
                             << int(Login::Outcome::UnknownName);
    // Pasted into the SQL text, this name would close the literal and make the condition true for
    // every row. UnknownName shows that it is compared as an ordinary string.
    QTest::newRow("quote in name")
        << QStringLiteral("x' or '1'='1") << QString() << int(Login::Outcome::UnknownName);
    QTest::newRow("no name") << QString() << QString() << int(Login::Outcome::NoName);
}

void TestLogin::check() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    FreshDatabase data;
    OperatorRepository operators(data.db);
    Operator clerk;
    clerk.login = QStringLiteral("clerk");
    clerk.set(Permission::SaveOrder, true);
    // add() returns the key of the new row, which setPassword() needs, so the password can only be
    // set once the row exists.
    operators.setPassword(operators.add(clerk), QStringLiteral("abc"));
    Operator nopass;
    nopass.login = QStringLiteral("nopass");
    // No setPassword() call follows, so this row stands for an operator without a password: an
    // empty entry is accepted and "x" is refused.
    operators.add(nopass);

    const Login::Result result = Login::check(data.db, name, password);
    QCOMPARE(int(result.outcome), outcome);
    if (result.outcome == Login::Outcome::Accepted) {
        QCOMPARE(result.op.login, name);
        // Only accepted rows get here. 管理员 and clerk hold the permission and nopass was added
        // without it, so the name alone tells what to expect.
        QCOMPARE(result.op.has(Permission::SaveOrder), name != QLatin1String("nopass"));
    }
}

void TestLogin::loginDialogListsNamesAndStatesTheInitialPassword() {
    Fixture f;
    OperatorRepository operators(f.data.db);
    // Added in reverse alphabetical order, so a list that merely followed insertion would fail the
    // comparison below.
    for (const char* name : {"zeta", "alpha"}) {
        Operator op;
        op.login = QString::fromLatin1(name);
        operators.add(op);
    }
    CLoginDlg dialog(f.context);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pavo影楼冲印开单 登录"));
    auto* names = findCtrl<QComboBox>(&dialog, 1011);
    QVERIFY(names && names->isEditable());
    QStringList listed;
    for (int i = 0; i < names->count(); ++i)
        listed.append(names->itemText(i));
    QStringList expected{QStringLiteral("alpha"), QStringLiteral("zeta"), QStringLiteral("管理员")};
    // Sorting with QStringList's own order avoids writing down by hand where the Chinese name
    // falls among the Latin ones.
    expected.sort();
    QCOMPARE(listed, expected);
    QCOMPARE(names->currentIndex(), 0);
    QCOMPARE(findCtrl<QLineEdit>(&dialog, 1010)->echoMode(), QLineEdit::Password);
    QVERIFY(findByCtrlId(&dialog, 1025));
    auto* hint = dialog.findChild<QLabel*>(QStringLiteral("initialPasswordHint"));
    QCOMPARE(hint->text(), QStringLiteral("管理员初始密码为835，请登录后进行修改。"));
    // No stored password text shows anywhere in the dialog.
    const auto labels = dialog.findChildren<QLabel*>();
    for (QLabel* label : labels)
        QVERIFY(!label->text().contains(QLatin1String("$argon2")));
}

void TestLogin::hintFollowsTheInitialPasswordSetting() {
    TempDataFolder folder;
    // The setting has to be on disk before DataStore::open() creates the database, because the
    // administrator's first password is taken from it. Fixture can't serve here, as its database
    // is already in place once it is constructed.
    folder.writeFile("Bak.ini", "[Login]\r\nInitialPassword=6688\r\n");
    Database db;
    DataStore::open(db, folder.files());
    ScriptedPrompter prompter;
    SystemClock clock;
    AppContext context(folder.files(), db, prompter, clock);
    CLoginDlg dialog(context);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("initialPasswordHint"))->text(),
             QStringLiteral("管理员初始密码为6688，请登录后进行修改。"));
    // The number in the hint must also be the one that works, so the label and the stored password
    // are checked against the same setting.
    QCOMPARE(Login::check(db, QStringLiteral("管理员"), QStringLiteral("6688")).outcome,
             Login::Outcome::Accepted);
}

void TestLogin::hintOnlyWhileTheAdministratorHasTheInitialPassword_data() {
    QTest::addColumn<QString>("adminPassword");
    QTest::addColumn<bool>("shown");
    QTest::newRow("initial") << "835" << true;
    QTest::newRow("his own") << "5309" << false;
}

void TestLogin::hintOnlyWhileTheAdministratorHasTheInitialPassword() {
    QFETCH(QString, adminPassword);
    QFETCH(bool, shown);
    Fixture f;
    OperatorRepository operators(f.data.db);
    // Run for both rows: the first stores 835 anew, so the hint has to recognise the password
    // itself and not merely an untouched row.
    operators.setPasswordOfLogin(QStringLiteral("管理员"), adminPassword);
    // Another operator reset to the initial password changes nothing.
    Operator clerk;
    clerk.login = QStringLiteral("clerk");
    operators.setPassword(operators.add(clerk), QStringLiteral("835"));
    CLoginDlg dialog(f.context);
    const auto* hint = dialog.findChild<QLabel*>(QStringLiteral("initialPasswordHint"));
    QCOMPARE(hint->text().contains(QLatin1String("835")), shown);
    // The dialog is never shown, so isVisible() would be false in both rows. isVisibleTo() tells
    // whether the label would appear if its dialog did.
    QCOMPARE(hint->isVisibleTo(&dialog), shown);
    const auto labels = dialog.findChildren<QLabel*>();
    for (QLabel* label : labels)
        QCOMPARE(label->text().contains(QLatin1String("835")), shown && label == hint);
}

void TestLogin::loginDialogResultsAreEmptyUnlessAccepted() {
    Fixture f;
    DialogDriver driver;
    {
        CLoginDlg dialog(f.context);
        // Steps are queued before run() and carried out while the dialog is open. The password is
        // typed before control 2 cancels, so an empty result comes from the rejection and not from
        // an empty field.
        driver.then([](QDialog& d) {
            DialogDriver::type(d, 1010, QStringLiteral("835"));
            DialogDriver::click(d, 2);
        });
        QCOMPARE(driver.run(dialog), int(QDialog::Rejected));
        QVERIFY(dialog.loginName().isEmpty());
        QVERIFY(dialog.password().isEmpty());
    }
    CLoginDlg dialog(f.context);
    // No operator of this name was added, yet the dialog accepts it: it only collects the entries,
    // and checking them is left to its caller.
    driver.then(DialogDriver::logIn(QStringLiteral("typed name"), QStringLiteral("pw")));
    QCOMPARE(driver.run(dialog), int(QDialog::Accepted));
    QCOMPARE(dialog.loginName(), QStringLiteral("typed name"));
    QCOMPARE(dialog.password(), QStringLiteral("pw"));
}

void TestLogin::changePassword_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed");
    const auto t = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("changed") << t("835") << t("n3w pass") << t("n3w pass") << t("密码修改成功！")
                             << true;
    // The old password is right and both new entries agree, so only the rule against reusing the
    // initial password can refuse this row.
    QTest::newRow("the initial password again")
        << t("835") << t("835") << t("835") << t("新密码不能与初始密码相同，请重新输入。") << false;
    QTest::newRow("new empty") << t("835") << t("") << t("") << t("请输入新密码！") << false;
    QTest::newRow("repeat empty") << t("835") << t("abc") << t("") << t("请输入新密码！") << false;
    QTest::newRow("repeat differs")
        << t("835") << t("abc") << t("abd") << t("新密码两次输入不一样，请重新输入。") << false;
    QTest::newRow("repeat differs in case")
        << t("835") << t("abc") << t("ABC") << t("新密码两次输入不一样，请重新输入。") << false;
    // All other rows give the right old password; here two digits are swapped while the new
    // entries are valid, which singles out the check of the old one.
    QTest::newRow("old wrong") << t("853") << t("abc") << t("abc")
                               << t("旧密码不正确，请重新输入！") << false;
}

void TestLogin::changePassword() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    QFETCH(bool, changed);
    Fixture f;
    // The dialog learns whose password to change from the session, so this must be set before it
    // is constructed. The result of findByLogin() is dereferenced unchecked, which relies on the
    // new database holding the administrator.
    f.context.session =
        OperatorSession::from(*OperatorRepository(f.data.db).findByLogin(QStringLiteral("管理员")));
    const QString before = storedPassword(f.data.db, QStringLiteral("管理员"));

    CChangePwdDlg dialog(f.context);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("修改登录密码"));
    QCOMPARE(findCtrl<QLabel>(&dialog, 1025)->text(), QStringLiteral("管理员"));
    for (int id : {1010, 1013, 1014})
        QCOMPARE(findCtrl<QLineEdit>(&dialog, id)->echoMode(), QLineEdit::Password);
    DialogDriver driver;
    bool stillOpen = false;
    driver.then([&](QDialog& d) {
        DialogDriver::type(d, 1010, oldPassword);
        DialogDriver::type(d, 1013, newPassword);
        DialogDriver::type(d, 1014, repeat);
        DialogDriver::click(d, 1);
        // Read inside the step, directly after the click on control 1, because the dialog is no
        // longer open once run() has returned. A refused change must leave it open for another
        // try.
        stillOpen = d.isVisible();
    });
    driver.run(dialog);

    // Comparing the whole list also proves that exactly one message appeared, even where an entry
    // breaks more than one rule.
    QCOMPARE(f.prompter.texts(), QStringList{message});
    QCOMPARE(f.prompter.shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(stillOpen, !changed);
    const QString after = storedPassword(f.data.db, QStringLiteral("管理员"));
    // A refused change must leave the stored text exactly as it was, not merely still valid for
    // the old password.
    QCOMPARE(after != before, changed);
    QVERIFY(PasswordHash::isHashed(after));
    // Every string contains the empty string, so the row with an empty new password has to be
    // exempt.
    QVERIFY(!after.contains(newPassword) || newPassword.isEmpty());
    const QString expectedPassword = changed ? newPassword : QStringLiteral("835");
    QCOMPARE(Login::check(f.data.db, QStringLiteral("管理员"), expectedPassword).outcome,
             Login::Outcome::Accepted);
}

void TestLogin::changePasswordReachesEveryRowOfTheName() {
    FreshDatabase data;
    OperatorRepository operators(data.db);
    Operator twin;
    twin.login = QStringLiteral("twin");
    operators.setPassword(operators.add(twin), QStringLiteral("first"));
    // Adding the same operator again makes a second row with its own key, so the two rows hold
    // different passwords under one login.
    operators.setPassword(operators.add(twin), QStringLiteral("second"));
    Operator other;
    other.login = QStringLiteral("other");
    operators.setPassword(operators.add(other), QStringLiteral("keep"));

    // The old password is checked against the last row, as at login.
    QCOMPARE(Login::changePassword(data.db, "twin", "first", "new", "new", "835"),
             Login::Change::OldPasswordWrong);
    QCOMPARE(Login::changePassword(data.db, "twin", "second", "new", "new", "835"),
             Login::Change::Changed);
    const QList<Operator> all = operators.all();
    for (const Operator& op : all) {
        if (op.login == QLatin1String("twin"))
            QVERIFY(PasswordHash::verify(op.passwordHash, QStringLiteral("new")));
        if (op.login == QLatin1String("other"))
            QVERIFY(PasswordHash::verify(op.passwordHash, QStringLiteral("keep")));
    }
    // An unknown name has its own result, so it can't be mistaken for a wrong old password.
    QCOMPARE(Login::changePassword(data.db, "ghost", "", "new", "new", "835"),
             Login::Change::NoOperator);
}

// The dialogs are widgets and need a QApplication, which QTEST_MAIN creates here.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"

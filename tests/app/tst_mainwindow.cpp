/*
 * Drives the main order window through start-up, login, command dispatch, keyboard use and exit,
 * and compares what it shows and stores with fixed expectations. Each run of the program is a Run
 * object over a temporary data folder, with a fixed clock, a prompter that records messages
 * instead of showing them, and a driver that answers modal dialogs. Because those dialogs run
 * inside the call that opens them, a test queues its answers first and then starts the window or
 * triggers a command. Commands are reached by number, through the menu action or the button
 * carrying it. State that must outlast a run lives in the folder, so tests of restarts build a
 * second Run over the same one.
 */
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "admin/OperatorRepository.h"
#include "admin/UserAdmin.h"
#include "app/COrderEntryDlg.h"
#include "order/CashierPanel.h"
#include "order/OrderColumnWidths.h"
#include "order/OrderPanel.h"
#include "order/OrderScreen.h"
#include "store/PasswordHash.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The fixed time shows up in several expected values: the order number and the backup file name
// are both 20250305093007, and the greeting names 2025年3月5日.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(9, 30, 7));

// One run of the program on a data folder: the window, its context and the
// scripted prompts and dialogs.
struct Run {
    // The window is created last, once the context has its modal runner, so any dialog it opens
    // goes to the scripted driver rather than waiting for a user.
    explicit Run(const TempDataFolder& folder)
        : clock(kMoment), context(folder.files(), db, prompter, clock) {
        context.runModal = dialogs.runner();
        window = std::make_unique<COrderEntryDlg>(context);
    }
    // Queues the answers to the login, then runs the window's start-up and returns its outcome.
    // The defaults log in as the operator that a new data folder already holds.
    COrderEntryDlg::Start start(const QString& name = QStringLiteral("管理员"),
                                const QString& password = QStringLiteral("835")) {
        dialogs.then(DialogDriver::logIn(name, password));
        // A successful login with 835 is followed by a second dialog demanding a new password. Its
        // answer has to be queued now, because both dialogs open and close inside initialise().
        // With another password, such as "two", nothing more is queued.
        if (password == QLatin1String("835"))
            dialogs.then(DialogDriver::chooseNewPassword(QStringLiteral("own-835")));
        return window->initialise();
    }
    // Opens the file anew on each call, so it sees what the window has just written. The tests
    // rely on an empty string for a key that was not saved.
    QString bakIni(const QString& section, const QString& key) const {
        return ProfileFile(context.files.bakIni()).readString(section, key);
    }

    // Declaration order matters here: the context is built from the database, prompter and clock,
    // and the window from the context. Members are destroyed in reverse, so the window goes first,
    // while everything it was given still exists.
    Database db;
    ScriptedPrompter prompter;
    FixedClock clock;
    DialogDriver dialogs;
    AppContext context;
    std::unique_ptr<COrderEntryDlg> window;
};

// Finds an action by its "ctrlId" property, searching all descendants of the window. An action
// without the property reads as 0, so 0 is not a usable number to search for. Returns null when
// nothing matches.
QAction* menuAction(QWidget* window, int id) {
    const auto actions = window->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->property("ctrlId").toInt() == id)
            return action;
    }
    return nullptr;
}

// Carries out a command as a user would. A menu action with the number is preferred, so 1041 goes
// through its menu item although a control has the same number; other numbers, such as 1005, fall
// through to a real mouse click. A failed check here leaves only this helper, and the calling test
// runs on.
void trigger(QWidget* window, int id) {
    if (QAction* action = menuAction(window, id)) {
        action->trigger();
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(findByCtrlId(window, id));
    QVERIFY2(button, qPrintable(QStringLiteral("no control %1").arg(id)));
    // A click sent to a hidden button would prove nothing about what a user can reach.
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Builds an operator whose flags are exactly the listed permissions, or with allBut exactly the
// others. For example, {Admin} with allBut true sets every flag except Admin, while an empty list
// with allBut false sets none.
Operator operatorWith(const QList<Permission>& granted, bool allBut) {
    Operator op;
    op.login = QStringLiteral("tester");
    for (int i = 0; i < kPermissionCount; ++i) {
        const bool listed = granted.contains(static_cast<Permission>(i));
        op.flags[i] = allBut ? !listed : listed;
    }
    return op;
}

// Marks a command that needs no permission. Permission values are used as indexes from 0, so -1
// cannot collide with one.
constexpr int kNone = -1;

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. Each test makes its own data folder, so
// none depends on what another left behind.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startsLoggedInWithGreetingAndOperator();
    void controlsCarryTheirNumbers();
    void menuHoldsEveryItem_data();
    void menuHoldsEveryItem();
    void commandTestsOnlyItsOwnFlag_data();
    void commandTestsOnlyItsOwnFlag();
    void failedLoginEndsWithoutQuestion_data();
    void failedLoginEndsWithoutQuestion();
    void lastRowOfALoginNameWins();
    void loginWithTheInitialPasswordAsksForANewOne_data();
    void loginWithTheInitialPasswordAsksForANewOne();
    void closeBoxAsks_data();
    void closeBoxAsks();
    void escAndExitButtonLeaveWithoutQuestion_data();
    void escAndExitButtonLeaveWithoutQuestion();
    void enterDoesNothing();
    void enterAnswersAQuestionsDefault_data();
    void enterAnswersAQuestionsDefault();
    void cashierKeysAreShownAndMenusOpenFromTheKeyboard();
    void everyBoxIsNamedByItsLabel();
    void columnWidthsSurviveARestart();
    void automaticBackupAtExit_data();
    void automaticBackupAtExit();
    void failedAutomaticBackupIsShown();
    void unreadableDatabaseLeavesAnEmptyWindow();
    void helpOpensTheShippedGuide();
    void aboutAndChangePasswordOpenTheirDialogs();
};

// Checks the first screen after a normal login: title, status bar parts, the operator in the
// session and the initial state of the order fields.
void TestMainWindow::startsLoggedInWithGreetingAndOperator() {
    TempDataFolder folder;
    Run run(folder);
    QCOMPARE(run.start(), COrderEntryDlg::Start::Running);
    COrderEntryDlg& window = *run.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Pavo影楼冲印开单软件 V4.3"));
    QVERIFY(window.isVisible());
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QCOMPARE(run.context.session.name(), QStringLiteral("管理员"));
    QVERIFY(run.prompter.shown().isEmpty());

    QStatusBar* status = window.statusBar();
    QVERIFY(status);
    QCOMPARE(status->property("ctrlId").toInt(), 3);
    QCOMPARE(status->findChild<QLabel*>(QStringLiteral("greetingPart"))->text(),
             QStringLiteral("您好！今天是：2025年3月5日"));
    QCOMPARE(status->findChild<QLabel*>(QStringLiteral("operatorPart"))->text(),
             QStringLiteral("操作员：管理员"));
    QVERIFY(!status->findChild<QLabel*>(QStringLiteral("aboutPart"))->text().isEmpty());

    // The new order's number is the clock's time written as year, month, day, hour, minute and
    // second without separators.
    QCOMPARE(findCtrl<QLineEdit>(&window, 1010)->text(), QStringLiteral("20250305093007"));
    QCOMPARE(findCtrl<QComboBox>(&window, 1040)->currentText(), QStringLiteral("guest"));
    QCOMPARE(findCtrl<QComboBox>(&window, 1042)->currentText(), QStringLiteral("现金结算"));
    QVERIFY(findCtrl<QRadioButton>(&window, 1003)->isChecked());
    QVERIFY(findCtrl<QCheckBox>(&window, 1043)->isChecked());
    QVERIFY(!findCtrl<QLineEdit>(&window, 1036)->isEnabled());
    QCOMPARE(findCtrl<QLabel>(&window, 1032)->font().pointSize(), 24);
    QVERIFY(findCtrl<QLabel>(&window, 1034)->font().bold());
    QCOMPARE(findCtrl<QLabel>(&window, 1077)->font().pointSize(), 12);
}

// Checks that the controls can be found by the numbers that commands and other tests use to reach
// them, and that both grids start with the expected shape.
void TestMainWindow::controlsCarryTheirNumbers() {
    TempDataFolder folder;
    Run run(folder);
    run.start();
    const int ids[] = {1005, 1006, 1007, 1076, 1019, 1021, 1101, 1022, 2,    1003, 1000, 1001, 1002,
                       1011, 1077, 1004, 1015, 1008, 1020, 1103, 1089, 1012, 1013, 1023, 1045, 1009,
                       1010, 1040, 1099, 1037, 1044, 1030, 1031, 1032, 1038, 1039, 1018, 1036, 1033,
                       1014, 1034, 1042, 1041, 1043, 1029, 1111, 1113, 1114, 3};
    for (int id : ids)
        QVERIFY2(findByCtrlId(run.window.get(), id), qPrintable(QString::number(id)));

    // The in-grid editors sit over the order grid's cells, hidden until used.
    CGridCtrl* orderGrid = run.window->orderPanel()->orderGrid();
    // A cell editor must be a child of the grid's cell area, since a child widget's position is
    // relative to its parent and it is clipped and moved along with it.
    for (int id : {1111, 1113, 1114}) {
        QWidget* editor = findByCtrlId(run.window.get(), id);
        QCOMPARE(editor->parentWidget(), orderGrid->cellArea());
        QVERIFY(!editor->isVisible());
    }
    // Fourteen columns are column 0 plus the 13 data columns, whose headings stand in row 0 from
    // 加工类型 to 备注.
    QCOMPARE(orderGrid->columnCount(), 14);
    QCOMPARE(orderGrid->text(0, 1), QStringLiteral("加工类型"));
    QCOMPARE(orderGrid->text(0, 13), QStringLiteral("备注"));
    QVERIFY(orderGrid->isEditable());
    CGridCtrl* priceGrid = findCtrl<CGridCtrl>(run.window.get(), 1004);
    QCOMPARE(priceGrid->columnCount(), 6);
    QCOMPARE(priceGrid->columnWidth(1), 145);
    QVERIFY(!priceGrid->isEditable());
}

// Lists the menu items by number and exact text. Rows are named after the number, so a failure
// points at the item.
void TestMainWindow::menuHoldsEveryItem_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    const QList<QPair<int, const char*>> items = {{32774, "业务定价"},
                                                  {32775, "平米价设置"},
                                                  {32776, "打印设置"},
                                                  {32790, "客户管理"},
                                                  {32793, "客户独立定价"},
                                                  {32777, "扫描面积"},
                                                  {32780, "扫描业务"},
                                                  {32779, "不规则面积"},
                                                  {32778, "选片"},
                                                  {32791, "客户预存款"},
                                                  {32792, "客户欠款核销"},
                                                  {32781, "综合查询"},
                                                  {32782, "客户预存款及欠款统计"},
                                                  {32783, "产品销售情况统计"},
                                                  {32787, "用户及权限设置"},
                                                  {32788, "修改登录密码"},
                                                  {32789, "数据备份"},
                                                  {32797, "建立新单"},
                                                  {32794, "上一单"},
                                                  {32795, "下一单"},
                                                  {32796, "删除当前单"},
                                                  {32798, "查询单据"},
                                                  {32785, "在线帮助"},
                                                  {32784, "关于"}};
    for (const auto& [id, text] : items)
        QTest::addRow("%d", id) << id << QString::fromUtf8(text);
}

// The Run is never started here: the menu and its commands have to exist as soon as the window is
// constructed, before any login.
void TestMainWindow::menuHoldsEveryItem() {
    QFETCH(int, id);
    QFETCH(QString, text);
    TempDataFolder folder;
    Run run(folder);
    QAction* action = menuAction(run.window.get(), id);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    // An item whose number is not registered as a command would be visible but do nothing.
    QVERIFY(run.window->commands().contains(id));
}

// Pairs each command with the one permission it needs, or kNone. A toolbar button and its menu
// item have different numbers, such as 1005 and 32774, and both are listed so that neither route
// can skip the test.
void TestMainWindow::commandTestsOnlyItsOwnFlag_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("flag");
    using P = Permission;
    const QList<QPair<int, int>> rows = {{1005, int(P::BusinessPrices)},
                                         {32774, int(P::BusinessPrices)},
                                         {1006, int(P::SqmPrices)},
                                         {32775, int(P::SqmPrices)},
                                         {1007, int(P::PrintSettings)},
                                         {32776, int(P::PrintSettings)},
                                         {1076, int(P::Customers)},
                                         {32790, int(P::Customers)},
                                         {32793, int(P::Customers)},
                                         {32791, int(P::Customers)},
                                         {32792, int(P::Customers)},
                                         {1019, int(P::Statistics)},
                                         {1021, int(P::Admin)},
                                         {32787, int(P::Admin)},
                                         {1022, int(P::BackupRestore)},
                                         {32789, int(P::BackupRestore)},
                                         {1029, int(P::SaveOrder)},
                                         {1041, int(P::SaveOrder)},
                                         {1101, kNone},
                                         {32788, kNone},
                                         {2, kNone},
                                         {1015, kNone},
                                         {32777, kNone},
                                         {1008, kNone},
                                         {32778, kNone},
                                         {1020, kNone},
                                         {32779, kNone},
                                         {1103, kNone},
                                         {32780, kNone},
                                         {1023, kNone},
                                         {1099, kNone},
                                         {32781, int(P::Statistics)},
                                         {32782, int(P::Statistics)},
                                         {32783, int(P::Statistics)},
                                         {32799, int(P::Admin)},
                                         {32797, kNone},
                                         {32794, kNone},
                                         {32795, kNone},
                                         {32796, kNone},
                                         {32798, kNone},
                                         {32785, kNone},
                                         {32784, kNone}};
    for (const auto& [id, flag] : rows)
        QTest::addRow("%d", id) << id << flag;
}

// Shows that a command depends on its own flag and no other by trying both extremes: every
// permission except its own must be refused, and its own alone must be enough.
void TestMainWindow::commandTestsOnlyItsOwnFlag() {
    QFETCH(int, id);
    QFETCH(int, flag);
    TempDataFolder folder;
    Run run(folder);
    QCOMPARE(run.start(), COrderEntryDlg::Start::Running);
    int calls = 0;
    // The counter replaces the command's real action, so no dialog opens, while the permission
    // test in front of the handler still takes place.
    run.window->commands().setHandler(id, [&calls] { ++calls; });

    const QString refusal = QStringLiteral("您没有权限进行这项操作，请联系管理员获取操作权限。");
    if (flag == kNone) {
        // The login has already succeeded, so the session is swapped for an operator without any
        // permission; a command marked kNone must still run.
        run.context.session = OperatorSession::from(operatorWith({}, false));
        trigger(run.window.get(), id);
        QCOMPARE(calls, 1);
        QVERIFY(!run.prompter.texts().contains(refusal));
        return;
    }
    const Permission own = static_cast<Permission>(flag);
    // Everything but the needed flag is granted. If the command tested a wrong flag, or none, the
    // handler would be called and calls would be 1 instead of 0.
    run.context.session = OperatorSession::from(operatorWith({own}, true));
    trigger(run.window.get(), id);
    QCOMPARE(calls, 0);
    QCOMPARE(run.prompter.shown().size(), 1);
    QCOMPARE(run.prompter.shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(run.prompter.lastText(), refusal);

    // The refusal recorded above must be cleared, or the final check for an empty prompter would
    // fail on it.
    run.prompter.clear();
    run.context.session = OperatorSession::from(operatorWith({own}, false));
    trigger(run.window.get(), id);
    QCOMPARE(calls, 1);
    QVERIFY(run.prompter.shown().isEmpty());
}

// Each row is one way for a login to fail. An empty message means that the program ends without
// showing one, as it does for a cancelled dialog or an empty name.
void TestMainWindow::failedLoginEndsWithoutQuestion_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << QStringLiteral("管理员") << QStringLiteral("836") << false
                                    << QStringLiteral("密码不正确，登录失败！");
    QTest::newRow("empty password") << QStringLiteral("管理员") << QString() << false
                                    << QStringLiteral("密码不正确，登录失败！");
    QTest::newRow("typed unknown name") << QStringLiteral("nobody") << QStringLiteral("835")
                                        << false << QStringLiteral("读取用户列表失败！");
    // The name is not trimmed: with a trailing space it is a different name, and is reported like
    // an unknown one.
    QTest::newRow("name with a trailing space")
        << QStringLiteral("管理员 ") << QStringLiteral("835") << false
        << QStringLiteral("读取用户列表失败！");
    QTest::newRow("empty name") << QString() << QStringLiteral("835") << false << QString();
    QTest::newRow("cancel") << QStringLiteral("管理员") << QStringLiteral("835") << true
                            << QString();
}

// A failed login ends start-up with LoginFailed, an invisible window and no session, and must not
// bring up the question asked when the window is closed. The column widths are saved even so.
void TestMainWindow::failedLoginEndsWithoutQuestion() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, cancel);
    QFETCH(QString, message);
    TempDataFolder folder;
    Run run(folder);
    run.dialogs.then([&](QDialog& dialog) {
        DialogDriver::type(dialog, 1011, name);
        DialogDriver::type(dialog, 1010, password);
        // In the login dialog button 1 confirms and button 2 cancels. The fields are filled in for
        // the cancel row too, so correct data alone does not log anyone in.
        DialogDriver::click(dialog, cancel ? 2 : 1);
    });
    QCOMPARE(run.window->initialise(), COrderEntryDlg::Start::LoginFailed);
    QVERIFY(!run.window->isVisible());
    QVERIFY(!run.context.session.isLoggedIn());
    if (message.isEmpty()) {
        QVERIFY(run.prompter.shown().isEmpty());
    } else {
        QCOMPARE(run.prompter.texts(), QStringList{message});
        QCOMPARE(run.prompter.shown().first().caption, QStringLiteral("提示"));
    }
    // The exit actions ran, the question did not come.
    QCOMPARE(run.bakIni(QStringLiteral("ColWidth"), QStringLiteral("col1")), QStringLiteral("58"));
    for (const auto& shown : run.prompter.shown())
        QVERIFY(shown.kind != QLatin1String("ask"));
}

// Two operators may share a login name. The one added later decides both the password and the
// permissions, and the earlier one can no longer log in.
void TestMainWindow::lastRowOfALoginNameWins() {
    TempDataFolder folder;
    {
        // The block ends this connection's life before a Run opens its own database on the same
        // folder.
        Database db;
        DataStore::open(db, folder.files());
        OperatorRepository operators(db);
        Operator first = operatorWith({Permission::Statistics}, false);
        first.login = QStringLiteral("收银员");
        const qint64 firstId = operators.add(first);
        operators.setPassword(firstId, QStringLiteral("one"));
        Operator second = operatorWith({Permission::BusinessPrices}, false);
        second.login = QStringLiteral("收银员");
        const qint64 secondId = operators.add(second);
        operators.setPassword(secondId, QStringLiteral("two"));
    }
    {
        Run run(folder);
        // "one" belongs to the first row, so the login is refused as a wrong password, not as an
        // unknown name.
        QCOMPARE(run.start(QStringLiteral("收银员"), QStringLiteral("one")),
                 COrderEntryDlg::Start::LoginFailed);
        QCOMPARE(run.prompter.lastText(), QStringLiteral("密码不正确，登录失败！"));
    }
    Run run(folder);
    QCOMPARE(run.start(QStringLiteral("收银员"), QStringLiteral("two")),
             COrderEntryDlg::Start::Running);
    // Having BusinessPrices without Statistics shows that the session was built from the second
    // row and that the flags of the two rows are not merged.
    QVERIFY(run.context.session.has(Permission::BusinessPrices));
    QVERIFY(!run.context.session.has(Permission::Statistics));
    QCOMPARE(run.window->statusBar()->findChild<QLabel*>(QStringLiteral("operatorPart"))->text(),
             QStringLiteral("操作员：收银员"));
}

// Rows where running is false must leave the stored password at 835; in the others it must end as
// s3cret.
void TestMainWindow::loginWithTheInitialPasswordAsksForANewOne_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("typed");     // the password typed at the login
    QTest::addColumn<QStringList>("tries"); // new passwords typed, in turn; then 取消
    QTest::addColumn<bool>("running");
    QTest::newRow("cancel ends the program") << "管理员"
                                             << "835" << QStringList{} << false;
    QTest::newRow("the initial one again is refused") << "管理员"
                                                      << "835" << QStringList{"835"} << false;
    QTest::newRow("a new one opens the screen") << "管理员"
                                                << "835" << QStringList{"835", "s3cret"} << true;
    QTest::newRow("an operator reset to the initial password")
        << "收银员"
        << "835" << QStringList{"s3cret"} << true;
    QTest::newRow("a new operator without a password") << "新员工"
                                                       << "" << QStringList{"s3cret"} << true;
}

// An operator whose password is still the initial one, or who has none, must choose another before
// the main window opens. Giving up counts as a failed login, and the stored password then stays as
// it was.
void TestMainWindow::loginWithTheInitialPasswordAsksForANewOne() {
    QFETCH(QString, login);
    QFETCH(QString, typed);
    QFETCH(QStringList, tries);
    QFETCH(bool, running);
    TempDataFolder folder;
    {
        Database db;
        DataStore::open(db, folder.files());
        Operator clerk = operatorWith({Permission::SaveOrder}, false);
        clerk.login = QStringLiteral("收银员");
        // Prepares the two other cases: a clerk set back to 835 and a new user created without a
        // password. The administrator needs no preparation.
        OperatorRepository(db).add(clerk);
        UserAdmin::resetToInitialPassword(db, clerk.login, QStringLiteral("835"));
        QCOMPARE(UserAdmin::addUser(db, {QStringLiteral("新员工"), {}, {}}),
                 UserAdmin::Outcome::Done);
    }
    Run run(folder);
    run.dialogs.then(DialogDriver::logIn(login, typed));
    QStringList titles;
    bool oldPasswordLocked = false;
    run.dialogs.then([&](QDialog& dialog) {
        titles.append(dialog.windowTitle());
        oldPasswordLocked = !findCtrl<QLineEdit>(&dialog, 1010)->isEnabled();
        // A refused password leaves the dialog open, so the next attempt goes into the same
        // dialog. With {"835", "s3cret"} the first is rejected and the second accepted; once the
        // dialog has closed, nothing more is typed.
        for (const QString& password : std::as_const(tries)) {
            if (dialog.isVisible())
                DialogDriver::chooseNewPassword(password)(dialog);
        }
    });
    QCOMPARE(run.window->initialise(),
             running ? COrderEntryDlg::Start::Running : COrderEntryDlg::Start::LoginFailed);
    // Exactly one title means that the dialog opened once, even when an attempt in it was refused.
    QCOMPARE(titles, QStringList{QStringLiteral("修改登录密码")});
    // The old password was typed a moment ago at the login, so its box is disabled here.
    QVERIFY(oldPasswordLocked);
    QCOMPARE(run.context.session.isLoggedIn(), running);
    // The refusal must appear exactly when 835 is among the attempts, and must be absent
    // otherwise.
    QCOMPARE(
        run.prompter.texts().contains(QStringLiteral("新密码不能与初始密码相同，请重新输入。")),
        tries.contains(QStringLiteral("835")));
    const Operator stored = *OperatorRepository(run.db).findByLogin(login);
    QCOMPARE(PasswordHash::verify(stored.passwordHash, QStringLiteral("s3cret")), running);
    QCOMPARE(PasswordHash::verify(stored.passwordHash, QStringLiteral("835")), !running);
}

void TestMainWindow::closeBoxAsks_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no keeps running") << false;
    QTest::newRow("yes ends") << true;
}

// Closing the window by its close box asks first, and the answer decides whether it really ends.
void TestMainWindow::closeBoxAsks() {
    QFETCH(bool, yes);
    TempDataFolder folder;
    Run run(folder);
    run.start();
    OrderLine photo;
    photo.at(OrderLine::Category) = QStringLiteral("相片");
    // Puts a line into the order directly, without the grid's editors, so there is something on
    // screen that answering no could lose.
    run.window->orderScreen()->order().appendLine(photo);
    // The answer has to be set beforehand, because the question is asked and answered inside
    // close().
    run.prompter.setNextAnswer(yes);
    run.window->close();
    QCOMPARE(run.prompter.shown().size(), 1);
    QCOMPARE(run.prompter.shown().first().kind, QStringLiteral("ask"));
    QCOMPARE(run.prompter.shown().first().caption, QStringLiteral("确认"));
    QCOMPARE(run.prompter.lastText(), QStringLiteral("是否退出本软件？"));
    QVERIFY(run.prompter.shown().first().yesByDefault);
    QCOMPARE(run.window->isVisible(), !yes);
    // No leaves everything as it was, the order on screen included; only
    // leaving runs the exit actions.
    QCOMPARE(run.window->orderPanel()->orderGrid()->text(1, 2), QStringLiteral("相片"));
    QCOMPARE(run.bakIni(QStringLiteral("ColWidth"), QStringLiteral("col1")),
             yes ? QStringLiteral("58") : QString());
}

void TestMainWindow::escAndExitButtonLeaveWithoutQuestion_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("退出软件") << false;
}

// Esc and the exit button end the program at once, without the question that the close box asks,
// but they still save the column widths. The last column's default of 100 is checked here.
void TestMainWindow::escAndExitButtonLeaveWithoutQuestion() {
    QFETCH(bool, escape);
    TempDataFolder folder;
    Run run(folder);
    run.start();
    if (escape)
        QTest::keyClick(run.window.get(), Qt::Key_Escape);
    else
        QTest::mouseClick(findCtrl<QAbstractButton>(run.window.get(), 2), Qt::LeftButton);
    QVERIFY(!run.window->isVisible());
    QVERIFY(run.prompter.shown().isEmpty());
    QCOMPARE(run.window->result(), int(QDialog::Rejected));
    QCOMPARE(run.bakIni(QStringLiteral("ColWidth"), QStringLiteral("col13")),
             QStringLiteral("100"));
}

// Neither Return nor the keypad's Enter, which Qt reports as a different key, may leave the window
// or trigger a command.
void TestMainWindow::enterDoesNothing() {
    TempDataFolder folder;
    Run run(folder);
    run.start();
    int saves = 0;
    run.window->commands().setHandler(1041, [&saves] { ++saves; });
    // Focus is put on the save button because Qt dialogs by default let Enter click a focused push
    // button; the counter would then show an unintended save.
    findCtrl<QWidget>(run.window.get(), 1041)->setFocus();
    QTest::keyClick(run.window.get(), Qt::Key_Return);
    QTest::keyClick(run.window.get(), Qt::Key_Enter);
    QVERIFY(run.window->isVisible());
    QCOMPARE(saves, 0);
    QVERIFY(run.prompter.shown().isEmpty());
}

void TestMainWindow::enterAnswersAQuestionsDefault_data() {
    QTest::addColumn<bool>("yesByDefault");
    QTest::newRow("confirming what was asked for") << true;
    QTest::newRow("before what cannot be undone") << false;
}

// Uses the real message box instead of the scripted prompter, to check that Return gives the
// answer the caller named as default.
void TestMainWindow::enterAnswersAQuestionsDefault() {
    QFETCH(bool, yesByDefault);
    MessageBoxPrompter boxes;
    QString asked;
    // ask() blocks until the box is closed, so the key press is scheduled first. The timer fires
    // in the box's own event loop, when the box is already the active modal widget.
    QTimer::singleShot(0, [&asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        asked = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const bool yes = boxes.ask(nullptr, QStringLiteral("确认"), QStringLiteral("是否退出本软件？"),
                               yesByDefault ? Prompter::Answer::Yes : Prompter::Answer::No);
    QCOMPARE(asked, QStringLiteral("是否退出本软件？"));
    QCOMPARE(yes, yesByDefault);
}

// Checks that each shortcut is set on its menu action, registered as a command and shown in the
// tooltip of the control it serves.
void TestMainWindow::cashierKeysAreShownAndMenusOpenFromTheKeyboard() {
    TempDataFolder folder;
    Run run(folder);
    run.start();
    // Each key is on its menu item and in the tooltip of its control.
    const QList<std::tuple<int, int, const char*>> keys = {
        {32797, 0, "Ctrl+N"}, {33001, 1040, "F3"}, {33003, 1004, "F4"},    {1099, 1099, "F5"},
        {33002, 1014, "F8"},  {1041, 1041, "F12"}, {1029, 1029, "Ctrl+P"}, {32785, 0, "F1"}};
    for (const auto& [command, control, key] : keys) {
        QAction* action = menuAction(run.window.get(), command);
        QVERIFY2(action, key);
        QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(key)));
        QVERIFY(run.window->commands().contains(command));
        if (control) {
            QWidget* widget = findByCtrlId(run.window.get(), control);
            QVERIFY2(widget, key);
            // The tooltip shows the key in the platform's own notation, so the expected text is
            // built with NativeText instead of being written out.
            QVERIFY2(
                widget->toolTip().endsWith(QStringLiteral(" (%1)").arg(
                    QKeySequence(QString::fromLatin1(key)).toString(QKeySequence::NativeText))),
                qPrintable(widget->toolTip()));
        }
    }
    QCOMPARE(findByCtrlId(run.window.get(), 1041)->toolTip(), QStringLiteral("保存订单 (F12)"));
    // Alt and the marked letter open a menu.
    run.window->activateWindow();
    // Keyboard shortcuts are matched only in the active window, and activation may take effect
    // later than the request, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(run.window.get()));
    QTest::keyClick(run.window.get(), Qt::Key_D, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("单据管理(&D)"));
    menu->close();
}

namespace {

// The boxes of a window that a screen reader would announce without a name.
QStringList unnamedBoxes(QWidget* window) {
    QStringList unnamed;
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (box->accessibleName().isEmpty())
            unnamed.append(box->objectName() + u'#' + box->property("ctrlId").toString());
    }
    for (QAbstractSpinBox* box : window->findChildren<QAbstractSpinBox*>()) {
        if (box->accessibleName().isEmpty())
            unnamed.append(box->objectName() + u'#' + box->property("ctrlId").toString());
    }
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // Combo boxes and spin boxes contain a line edit of their own. The outer widget carries
        // the name, so the inner edit is not reported.
        if (edit->accessibleName().isEmpty() && !qobject_cast<QComboBox*>(edit->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            unnamed.append(edit->objectName() + u'#' + edit->property("ctrlId").toString());
    }
    return unnamed;
}

} // namespace

// Checks the main window first and then the dialogs opened by its commands.
void TestMainWindow::everyBoxIsNamedByItsLabel() {
    TempDataFolder folder;
    Run run(folder);
    run.start();
    QCOMPARE(unnamedBoxes(run.window.get()), QStringList());
    const QList<QPair<int, const char*>> named = {{1011, "业务类别"}, {1040, "客户名称"},
                                                  {1042, "支付方式"}, {1014, "现收"},
                                                  {1037, "联系电话"}, {1036, "输入优惠"}};
    for (const auto& [id, name] : named)
        QCOMPARE(findByCtrlId(run.window.get(), id)->accessibleName(), QString::fromUtf8(name));

    // Every other screen gets its names as it is shown.
    WidgetLook::nameBoxesOfEveryWindow(QCoreApplication::instance());
    QStringList screens;
    const auto check = [&screens](QDialog& dialog) {
        screens.append(dialog.windowTitle());
        // Joining the title to the list of unnamed boxes makes a failure readable: the two sides
        // are equal only if the list is empty, and otherwise the output shows both the screen and
        // the boxes.
        QCOMPARE(dialog.windowTitle() + unnamedBoxes(&dialog).join(u','), dialog.windowTitle());
    };
    for (int command :
         {1005, 1006, 1007, 1076, 1015, 1020, 1103, 1008, 1021, 1022, 32781, 32782, 32783}) {
        // One check is queued for each command, as execute() opens its dialog and returns after it
        // has closed.
        run.dialogs.then(check);
        run.window->commands().execute(command);
    }
    // Without this count a command that opened no dialog would pass unnoticed, since its check
    // would never have run.
    QCOMPARE(screens.size(), 13);
}

// Widths changed by the user are written to Bak.ini at exit and applied by the next run, while
// untouched columns keep their defaults.
void TestMainWindow::columnWidthsSurviveARestart() {
    TempDataFolder folder;
    {
        Run run(folder);
        run.start();
        CGridCtrl* grid = run.window->orderPanel()->orderGrid();
        QCOMPARE(grid->columnWidth(0), 40);
        // A first start: up to 小计 fits beside the cashier panel at 1024 pixels.
        for (int c = 1; c <= 13; ++c)
            QCOMPARE(grid->columnWidth(c), OrderColumnWidths::kDefaultWidths[c - 1]);
        // Adds column 0 and data columns 1 to 12. Together with the cashier panel and 40 pixels of
        // allowance they must fit into 1024; column 13 is left out of the sum.
        int upToSubtotal = grid->columnWidth(0);
        for (int c = 1; c <= 12; ++c)
            upToSubtotal += grid->columnWidth(c);
        QVERIFY(upToSubtotal + run.window->cashierPanel()->width() + 40 <= 1024);
        QCOMPARE(grid->rowHeight(0), 22);
        // Changes one column in the middle and the last one, so that a shift by one or a loop
        // ending too early would show.
        grid->setColumnWidth(3, 150);
        grid->setColumnWidth(13, 61);
        QTest::keyClick(run.window.get(), Qt::Key_Escape);
    }
    QCOMPARE(ProfileFile(folder.files().bakIni()).readString("ColWidth", "col3"),
             QStringLiteral("150"));
    // Column 0 has a fixed width of 40 and is not saved. The search cannot be misled by col10,
    // which does not contain the text col0.
    QVERIFY(!folder.readFile("Bak.ini").contains("col0"));
    Run run(folder);
    run.start();
    CGridCtrl* grid = run.window->orderPanel()->orderGrid();
    QCOMPARE(grid->columnWidth(0), 40);
    QCOMPARE(grid->columnWidth(3), 150);
    QCOMPARE(grid->columnWidth(13), 61);
    // Data columns count from 1 and the defaults from 0, so column 4 has its default at index 3.
    QCOMPARE(grid->columnWidth(4), OrderColumnWidths::kDefaultWidths[3]);
}

// Only the value 1 turns the backup on; a missing key, 0 and even 2 leave it off. The %1 is
// replaced by the backup folder's path.
void TestMainWindow::automaticBackupAtExit_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("expected");
    QTest::newRow("AutoBak absent") << QByteArray("[BakSeting]\r\nBakPath=%1\r\n") << false;
    QTest::newRow("AutoBak 0") << QByteArray("[BakSeting]\r\nAutoBak=0\r\nBakPath=%1\r\n") << false;
    QTest::newRow("AutoBak 2") << QByteArray("[BakSeting]\r\nAutoBak=2\r\nBakPath=%1\r\n") << false;
    QTest::newRow("AutoBak 1") << QByteArray("[BakSeting]\r\nAutoBak=1\r\nBakPath=%1\r\n") << true;
}

void TestMainWindow::automaticBackupAtExit() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, expected);
    TempDataFolder folder;
    // None of these nested folders is created by the test, so the backup has to make the whole
    // path itself.
    const QString backupFolder = folder.filePath(QStringLiteral("nested/levels/bak"));
    // The settings must be in place before the program exits, which is when the backup is made.
    folder.writeFile("Bak.ini", QString::fromLatin1(settings).arg(backupFolder).toUtf8());
    Run run(folder);
    run.start();
    QTest::keyClick(run.window.get(), Qt::Key_Escape);
    QVERIFY(run.prompter.shown().isEmpty());
    // On a server the backup is the server's own archive, of the same name.
    const QString copy =
        backupFolder + (TestEngine::onServer() ? QStringLiteral("/20250305093007.dump")
                                               : QStringLiteral("/20250305093007.mdb"));
    QCOMPARE(QFileInfo::exists(copy), expected);
    // There is nothing to open when no backup was expected, and a server's archive is not a file
    // that openFile() could read.
    if (!expected || TestEngine::onServer())
        return;
    Database restored;
    // Opening the copy and reading a login name from it shows that it is a usable database and not
    // merely a file with the right name.
    restored.openFile(copy);
    QCOMPARE(restored.scalar("select logo from czqx").toString(), QStringLiteral("管理员"));
}

// A backup that fails at exit is reported in one message, yet it neither keeps the window open nor
// stops the remaining exit actions.
void TestMainWindow::failedAutomaticBackupIsShown() {
    TempDataFolder folder;
    // An ordinary file stands where the path needs a folder, so blocker/bak cannot be created on
    // any platform.
    folder.writeFile("blocker", "a file, not a folder");
    folder.writeFile("Bak.ini", QStringLiteral("[BakSeting]\r\nAutoBak=1\r\nBakPath=%1\r\n")
                                    .arg(folder.filePath("blocker/bak"))
                                    .toUtf8());
    Run run(folder);
    run.start();
    QTest::keyClick(run.window.get(), Qt::Key_Escape);
    QVERIFY(!run.window->isVisible());
    QCOMPARE(run.prompter.shown().size(), 1);
    QVERIFY(run.prompter.lastText().startsWith(QStringLiteral("自动备份数据库失败：")));
    // The column widths are still saved after the failed backup.
    QCOMPARE(run.bakIni(QStringLiteral("ColWidth"), QStringLiteral("col1")), QStringLiteral("58"));
}

// If the database file cannot be read, start-up ends with NoDatabase after a single message, and
// the later steps (login, status bar, maximising) do not happen.
void TestMainWindow::unreadableDatabaseLeavesAnEmptyWindow() {
    if (TestEngine::onServer())
        QSKIP("a damaged file is the embedded database's failure");
    TempDataFolder folder;
    folder.writeFile("mydb.mdb", QByteArray("this is not a database file, just text").repeated(50));
    Run run(folder);
    QCOMPARE(run.window->initialise(), COrderEntryDlg::Start::NoDatabase);
    // The fixed line, then why.
    QCOMPARE(run.prompter.texts().size(), 1);
    // Only the first two lines are compared, so further text after them would not fail the test.
    QCOMPARE(run.prompter.lastText().section(u'\n', 0, 1),
             QStringLiteral("数据库连接失败，确认数据库mydb.mdb是否在当前路径下!\n"
                            "这个文件不是数据库文件。"));
    QCOMPARE(run.dialogs.runs(), 0);
    QVERIFY(!run.window->statusBar());
    QVERIFY(!(run.window->windowState() & Qt::WindowMaximized));
    QVERIFY(!run.context.session.isLoggedIn());
}

// The help command must hand over a local file that exists and contains the sections named below.
void TestMainWindow::helpOpensTheShippedGuide() {
    TempDataFolder folder;
    Run run(folder);
    run.start();
    QList<QUrl> opened;
    // Replaces the opening of links with a recorder, so no browser starts during the test.
    // Returning true reports success, and so no message is expected at the end.
    run.context.openUrl = [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    };
    menuAction(run.window.get(), 32785)->trigger();
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().isLocalFile());
    const QFileInfo guide(opened.first().toLocalFile());
    QCOMPARE(guide.fileName(), QStringLiteral("guide.html"));
    QVERIFY(guide.exists());
    QFile file(guide.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    for (const char* anchor : {"id=\"start\"", "id=\"cashier\"", "id=\"data\""})
        QVERIFY(page.contains(QLatin1String(anchor)));
    QVERIFY(run.prompter.shown().isEmpty());
}

// Opens both dialogs through their commands after a normal login, and checks which dialogs ran and
// in what order.
void TestMainWindow::aboutAndChangePasswordOpenTheirDialogs() {
    TempDataFolder folder;
    Run run(folder);
    run.start();
    QString shownName;
    // Meant for the dialog opened by 1101: the two answers queued by start() have already been
    // used up by then.
    run.dialogs.then(
        [&shownName](QDialog& dialog) { shownName = findCtrl<QLabel>(&dialog, 1025)->text(); });
    trigger(run.window.get(), 1101);
    menuAction(run.window.get(), 32784)->trigger();
    // The password dialog appears twice: once forced by the login with 835, and once opened by
    // command 1101.
    QCOMPARE(run.dialogs.titles(),
             (QStringList{QStringLiteral("Pavo影楼冲印开单 登录"), QStringLiteral("修改登录密码"),
                          QStringLiteral("修改登录密码"), QStringLiteral("关于 ")}));
    QCOMPARE(shownName, QStringLiteral("管理员"));
}

// QTEST_MAIN creates the application object that widgets need before running the tests. The moc
// output is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

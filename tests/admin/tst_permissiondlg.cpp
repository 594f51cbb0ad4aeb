#include "ScriptedPrompter.h"
#include "TestData.h"

#include "admin/CPermissionDlg.h"
#include "admin/OperatorRepository.h"
#include "app/Login.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

const QString kAdmin = QStringLiteral("管理员");

class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2025, 3, 5), QTime(9, 0)); }
};

// The dialog on a fresh database, shown, with scripted prompts.
struct Screen {
    Screen() : context(data.folder.files(), data.db, prompter, clock) { open(); }
    void open() {
        dialog = std::make_unique<CPermissionDlg>(context);
        dialog->show();
    }

    CGridCtrl* grid() const { return dialog->userGrid(); }
    QLineEdit* edit(int id) const { return findCtrl<QLineEdit>(dialog.get(), id); }
    QCheckBox* resetBox() const { return findCtrl<QCheckBox>(dialog.get(), 1018); }
    QString rightsOf() const { return findCtrl<QLabel>(dialog.get(), 1025)->text(); }

    void press(int id) {
        auto* button = findCtrl<QPushButton>(dialog.get(), id);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(int id, const QString& text) { edit(id)->setText(text); }
    int rowOf(const QString& login) const {
        for (int row = 1; row < grid()->rowCount(); ++row) {
            if (grid()->text(row, 1) == login)
                return row;
        }
        return -1;
    }
    void select(const QString& login) {
        const int row = rowOf(login);
        QVERIFY2(row > 0, qPrintable(login));
        QTest::mouseClick(grid()->cellArea(), Qt::LeftButton, {},
                          grid()->cellRect(row, 1).center());
    }
    void add(const QString& login, const QString& fullName = {}, const QString& tel = {}) {
        type(1010, login);
        type(1013, fullName);
        type(1014, tel);
        press(1005);
    }
    void tick(Permission p, bool on) {
        dialog->permissionItem(p)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    void clickCheckBox(Permission p) {
        QTreeWidget* tree = dialog->permissionTree();
        QTreeWidgetItem* item = dialog->permissionItem(p);
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualItemRect(item);
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text(0);
        const QRect box =
            tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }
    std::optional<Operator> stored(const QString& login) {
        return OperatorRepository(data.db).findByLogin(login);
    }
    int rowsNamed(const QString& login) {
        return data.db.scalar("select count(*) from czqx where logo=?", {login}).toInt();
    }
    QString storedPassword(const QString& login) {
        return data.db.scalar("select psw from czqx where logo=?", {login}).toString();
    }

    FreshDatabase data;
    ScriptedPrompter prompter;
    FixedClock clock;
    AppContext context;
    std::unique_ptr<CPermissionDlg> dialog;
};

} // namespace

class TestPermissionDlg : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheUsersAndAnUntickedTree();
    void selectingAUserShowsItsDetailsAndRights();
    void addingAUser_data();
    void addingAUser();
    void administratorCannotBeDeletedOrRenamed();
    void administratorRightIsNotChangedByAnyInput();
    void deletingAsksFirst_data();
    void deletingAsksFirst();
    void passwordReset_data();
    void passwordReset();
    void groupAndItsChildrenAreIndependent();
    void renameThenChangeAddressesTheNewName();
    void renameOntoAnotherUsersNameIsRefused();
    void changeWithoutSelectionOrNameDoesNothing();
};

void TestPermissionDlg::opensWithTheUsersAndAnUntickedTree() {
    Screen s;
    QCOMPARE(s.dialog->windowTitle(), QStringLiteral("权限设置"));
    CGridCtrl* grid = s.grid();
    QCOMPARE(grid->property("ctrlId").toInt(), 1009);
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(grid->text(0, 1), QStringLiteral("登录名"));
    QCOMPARE(grid->text(0, 3), QStringLiteral("联系电话"));
    QCOMPARE(grid->columnWidth(3), 150);
    QCOMPARE(grid->rowTexts(1), (QStringList{kAdmin, kAdmin, "010"}));
    QCOMPARE(grid->text(1, 0), QStringLiteral("1"));
    QVERIFY(!grid->isEditable());

    QTreeWidget* tree = s.dialog->permissionTree();
    QCOMPARE(tree->topLevelItemCount(), 9);
    QTreeWidgetItem* customers = s.dialog->permissionItem(Permission::Customers);
    QTreeWidgetItem* statistics = s.dialog->permissionItem(Permission::Statistics);
    QCOMPARE(customers->childCount(), 6);
    QCOMPARE(statistics->childCount(), 3);
    QVERIFY(!customers->isExpanded() && !statistics->isExpanded());
    QCOMPARE(customers->child(0)->text(0), QStringLiteral("允许新增客户"));
    QCOMPARE(statistics->child(1)->text(0), QStringLiteral("允许历史订单导出excel"));
    QCOMPARE(tree->topLevelItem(7)->text(0), QStringLiteral("允许数据库备份与还原"));
    QCOMPARE(tree->topLevelItem(7)->data(0, Qt::UserRole).toInt(), 17);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        QCOMPARE((*it)->checkState(0), Qt::Unchecked);

    QCOMPARE(s.rightsOf(), QStringLiteral("用户[管理员]的权限："));
    QCOMPARE(s.edit(1015)->echoMode(), QLineEdit::Password);
    QVERIFY(!s.edit(1015)->isEnabled() && !s.edit(1027)->isEnabled());
}

void TestPermissionDlg::selectingAUserShowsItsDetailsAndRights() {
    Screen s;
    Operator op;
    op.login = "小李";
    op.fullName = "李四";
    op.telephone = "138";
    op.set(Permission::SaveOrder, true);
    op.set(Permission::ExportOrders, true);
    OperatorRepository(s.data.db).add(op);
    s.dialog.reset();
    s.open();

    s.select("小李");
    QCOMPARE(s.edit(1010)->text(), QStringLiteral("小李"));
    QCOMPARE(s.edit(1013)->text(), QStringLiteral("李四"));
    QCOMPARE(s.edit(1014)->text(), QStringLiteral("138"));
    QCOMPARE(s.rightsOf(), QStringLiteral("用户[小李]的权限："));
    for (int i = 0; i < kPermissionCount; ++i) {
        const auto p = static_cast<Permission>(i);
        const bool on = p == Permission::SaveOrder || p == Permission::ExportOrders;
        QCOMPARE(s.dialog->permissionItem(p)->checkState(0), on ? Qt::Checked : Qt::Unchecked);
    }
    s.select(kAdmin);
    for (QTreeWidgetItemIterator it(s.dialog->permissionTree()); *it; ++it)
        QCOMPARE((*it)->checkState(0), Qt::Checked);
}

void TestPermissionDlg::addingAUser_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("added");
    QTest::newRow("new user") << "小李"
                              << "添加用户成功，请及时设置该用户登录密码及操作权限！" << true;
    QTest::newRow("quote in the name")
        << "O'Brien"
        << "添加用户成功，请及时设置该用户登录密码及操作权限！" << true;
    QTest::newRow("empty name") << ""
                                << "登录名不能为空！请重新输入。" << false;
    QTest::newRow("existing name") << kAdmin << "此登录名已存在，请重新输入！" << false;
}

void TestPermissionDlg::addingAUser() {
    QFETCH(QString, login);
    QFETCH(QString, message);
    QFETCH(bool, added);
    Screen s;
    s.add(login, "李四", "138");
    QCOMPARE(s.prompter.texts(), QStringList{message});
    QCOMPARE(s.grid()->dataRowCount(), added ? 2 : 1);
    QCOMPARE(s.data.db.scalar("select count(*) from czqx").toInt(), added ? 2 : 1);
    if (!added)
        return;
    QCOMPARE(s.grid()->rowTexts(2), (QStringList{login, "李四", "138"}));
    QCOMPARE(s.grid()->text(2, 0), QStringLiteral("2"));
    const std::optional<Operator> op = s.stored(login);
    QVERIFY(op);
    QCOMPARE(op->fullName, QStringLiteral("李四"));
    for (bool flag : op->flags)
        QVERIFY(!flag);
    QVERIFY(s.storedPassword(login).isEmpty());
    QCOMPARE(Login::check(s.data.db, login, QString()).outcome, Login::Outcome::Accepted);

    // The same name a second time is refused and leaves one row.
    s.prompter.clear();
    s.add(login);
    QCOMPARE(s.prompter.texts(), QStringList{"此登录名已存在，请重新输入！"});
    QCOMPARE(s.rowsNamed(login), 1);
}

void TestPermissionDlg::administratorCannotBeDeletedOrRenamed() {
    Screen s;
    s.select(kAdmin);
    s.press(1006);
    QCOMPARE(s.prompter.texts(), QStringList{"不能删除管理员！"});
    QCOMPARE(s.prompter.shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(s.rowsNamed(kAdmin), 1);
    QCOMPARE(s.grid()->dataRowCount(), 1);

    s.prompter.clear();
    s.type(1010, "老板");
    s.press(1007);
    QCOMPARE(s.prompter.texts(), QStringList{"不能修改管理员的登录名！"});
    QCOMPARE(s.rowsNamed(kAdmin), 1);
    QCOMPARE(s.rowsNamed("老板"), 0);

    s.prompter.clear();
    s.type(1010, kAdmin);
    s.type(1014, "0755-1234");
    s.press(1007);
    QCOMPARE(s.prompter.texts(), QStringList{"修改成功。"});
    QCOMPARE(s.stored(kAdmin)->telephone, QStringLiteral("0755-1234"));
    QCOMPARE(s.grid()->text(1, 3), QStringLiteral("0755-1234"));
}

void TestPermissionDlg::administratorRightIsNotChangedByAnyInput() {
    Screen s;
    s.add("小李");
    s.select("小李");
    QTreeWidgetItem* admin = s.dialog->permissionItem(Permission::Admin);
    QTreeWidgetItem* prices = s.dialog->permissionItem(Permission::BusinessPrices);
    s.clickCheckBox(Permission::Admin);
    QCOMPARE(admin->checkState(0), Qt::Unchecked);
    QCOMPARE(s.dialog->permissionTree()->currentItem(), admin);
    // The same click on another item's box does tick it.
    s.clickCheckBox(Permission::BusinessPrices);
    QCOMPARE(prices->checkState(0), Qt::Checked);

    // Nor with the keyboard: its item current, Space leaves the box alone.
    QTreeWidget* tree = s.dialog->permissionTree();
    tree->setFocus();
    tree->setCurrentItem(admin);
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(admin->checkState(0), Qt::Unchecked);
    // And a box ticked by any other means grants nothing.
    admin->setCheckState(0, Qt::Checked);
    s.press(1007);
    QVERIFY(!s.stored("小李")->has(Permission::Admin));
    QVERIFY(s.stored("小李")->has(Permission::BusinessPrices));
    QCOMPARE(admin->checkState(0), Qt::Unchecked);

    // Even a box changed by other means leaves the administrator's right.
    s.select(kAdmin);
    s.clickCheckBox(Permission::Admin);
    QCOMPARE(admin->checkState(0), Qt::Checked);
    admin->setCheckState(0, Qt::Unchecked);
    s.press(1007);
    QVERIFY(s.stored(kAdmin)->has(Permission::Admin));
    QCOMPARE(admin->checkState(0), Qt::Checked);
}

void TestPermissionDlg::deletingAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestPermissionDlg::deletingAsksFirst() {
    QFETCH(bool, answer);
    Screen s;
    s.add("小李", "李四", "138");
    s.add("小王", "王五", "139");
    s.select("小王");
    s.prompter.clear();
    s.prompter.setNextAnswer(answer);
    s.press(1006);
    QCOMPARE(s.prompter.shown().first().kind, QStringLiteral("ask"));
    QCOMPARE(s.prompter.shown().first().caption, QStringLiteral("确认"));
    QCOMPARE(s.prompter.lastText(), QStringLiteral("确定删除当前选中用户[小王]吗？"));
    QCOMPARE(s.rowsNamed("小王"), answer ? 0 : 1);
    QCOMPARE(s.rowOf("小王") > 0, !answer);
    if (!answer)
        return;
    // The row above takes the focus, and the fields follow it.
    QCOMPARE(s.grid()->focusCell().row, s.rowOf("小李"));
    QCOMPARE(s.edit(1010)->text(), QStringLiteral("小李"));
    QCOMPARE(s.edit(1013)->text(), QStringLiteral("李四"));
    s.prompter.clear();
    s.press(1007);
    QCOMPARE(s.prompter.texts(), QStringList{"修改成功。"});
    QCOMPARE(s.rowsNamed("小李"), 1);
    QCOMPARE(s.rowsNamed("小王"), 0);
}

void TestPermissionDlg::passwordReset_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::newRow("same twice") << "s3cret'"
                                << "s3cret'"
                                << "修改成功。";
    QTest::newRow("differ") << "s3cret"
                            << "s3cres"
                            << "两次输入的密码不一致，请重新输入。";
    QTest::newRow("both empty") << ""
                                << ""
                                << "修改成功。";
}

void TestPermissionDlg::passwordReset() {
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    Screen s;
    s.add("小李");
    OperatorRepository(s.data.db).setPasswordOfLogin("小李", "old");
    s.select("小李");
    s.resetBox()->setChecked(true);
    QVERIFY(s.edit(1015)->isEnabled() && s.edit(1027)->isEnabled());
    s.type(1015, password);
    s.type(1027, repeat);
    s.prompter.clear();
    s.press(1007);
    QCOMPARE(s.prompter.texts(), QStringList{message});

    const QString stored = s.storedPassword("小李");
    QVERIFY(!stored.contains("s3cret"));
    const bool changed = password == repeat;
    const QString works = changed ? password : QStringLiteral("old");
    QCOMPARE(Login::check(s.data.db, "小李", works).outcome, Login::Outcome::Accepted);
    if (changed) {
        QVERIFY(!s.resetBox()->isChecked());
        QVERIFY(s.edit(1015)->text().isEmpty() && !s.edit(1015)->isEnabled());
    }
    // Unticking empties and disables the fields again.
    s.resetBox()->setChecked(true);
    s.type(1015, "x");
    s.resetBox()->setChecked(false);
    QVERIFY(s.edit(1015)->text().isEmpty() && !s.edit(1015)->isEnabled());
}

void TestPermissionDlg::groupAndItsChildrenAreIndependent() {
    Screen s;
    s.add("小李");
    s.select("小李");
    s.tick(Permission::AddCustomer, true);
    s.tick(Permission::Statistics, true);
    s.press(1007);
    const Operator op = *s.stored("小李");
    QVERIFY(op.has(Permission::AddCustomer));
    QVERIFY(!op.has(Permission::Customers));
    QVERIFY(op.has(Permission::Statistics));
    QVERIFY(!op.has(Permission::ReprintOrder));
    QCOMPARE(s.data.db
                 .scalar("select xzkh || khgl || tjcx || cdlsdj from czqx where logo=?",
                         {QStringLiteral("小李")})
                 .toString(),
             QStringLiteral("1010"));
}

void TestPermissionDlg::renameThenChangeAddressesTheNewName() {
    Screen s;
    s.add("小李", "李四");
    s.select("小李");
    s.type(1010, "小张");
    s.press(1007);
    QCOMPARE(s.grid()->text(2, 1), QStringLiteral("小张"));
    QCOMPARE(s.rightsOf(), QStringLiteral("用户[小张]的权限："));
    QCOMPARE(s.rowsNamed("小李"), 0);
    QCOMPARE(s.rowsNamed("小张"), 1);

    s.type(1014, "13900000000");
    s.tick(Permission::SaveOrder, true);
    s.press(1007);
    const Operator op = *s.stored("小张");
    QCOMPARE(op.telephone, QStringLiteral("13900000000"));
    QVERIFY(op.has(Permission::SaveOrder));
    QCOMPARE(s.data.db.scalar("select count(*) from czqx").toInt(), 2);
}

void TestPermissionDlg::renameOntoAnotherUsersNameIsRefused() {
    Screen s;
    s.add("小李", "李四");
    s.add("小王", "王五");
    s.select("小李");
    s.type(1010, "小王");
    s.prompter.clear();
    s.press(1007);
    QCOMPARE(s.prompter.texts(), QStringList{"此登录名已存在，请重新输入！"});
    QCOMPARE(s.rowsNamed("小李"), 1);
    QCOMPARE(s.rowsNamed("小王"), 1);
    QCOMPARE(s.stored("小王")->fullName, QStringLiteral("王五"));
    QCOMPARE(s.grid()->text(s.rowOf("小李"), 1), QStringLiteral("小李"));
}

void TestPermissionDlg::changeWithoutSelectionOrNameDoesNothing() {
    Screen s;
    s.type(1010, "小李");
    s.press(1007);
    s.press(1006);
    s.select(kAdmin);
    s.type(1010, QString());
    s.press(1007);
    QVERIFY(s.prompter.shown().isEmpty());
    QCOMPARE(s.rowsNamed(kAdmin), 1);
}

QTEST_MAIN(TestPermissionDlg)
#include "tst_permissiondlg.moc"

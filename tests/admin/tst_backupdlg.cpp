/*
 * Drives the backup dialog, and the main window that opens it, by pressing real buttons while
 * scripted prompts and dialogs answer in the operator's place. Screen holds the dialog alone on a
 * fresh database; ProgramRun holds a whole run of the program, so two runs can follow each other
 * on one data folder. A dialog opened from the main window is modal, so its steps are queued in
 * DialogDriver before the command that opens it. Results are read from the prompts shown, the
 * settings file, the backup folder and the database.
 */
#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "admin/Backup.h"
#include "admin/CBackupDlg.h"
#include "admin/CBackupPage.h"
#include "admin/CRestorePage.h"
#include "admin/OperatorRepository.h"
#include "admin/UserAdmin.h"
#include "app/COrderEntryDlg.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The fixed clock makes file names predictable: a copy of this moment is 20250305093007.mdb.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(9, 30, 7));

// The backup dialog on a fresh database, with scripted prompts.
struct Screen {
    Screen() : clock(kMoment), context(data.folder.files(), data.db, prompter, clock) {}
    // An earlier dialog is destroyed only after the new one has been built; a test that wants it
    // gone first resets `dialog` itself.
    CBackupDlg& open() {
        dialog = std::make_unique<CBackupDlg>(context);
        dialog->show();
        return *dialog;
    }
    // Reads the file anew on each call, so it shows what is stored and not what the dialog
    // displays.
    QString bakIni(const QString& key) const {
        return ProfileFile(context.files.bakIni()).readString("BakSeting", key);
    }
    QStringList backups(const QString& folder) const {
        return QDir(folder).entryList({"*.mdb"}, QDir::Files, QDir::Name);
    }
    int customers() { return data.db.scalar("select count(*) from custominfo").toInt(); }

    // The order matters: the context is built from the members above it, and the dialog, declared
    // last, is destroyed first, while everything it was given still exists.
    FreshDatabase data;
    ScriptedPrompter prompter;
    FixedClock clock;
    AppContext context;
    std::unique_ptr<CBackupDlg> dialog;
};

void press(QWidget* page, int id) {
    // A failed check leaves only this helper, not the calling test; the failure is still recorded.
    auto* button = findCtrl<QPushButton>(page, id);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// One run of the program on a data folder, with scripted prompts and dialogs.
struct ProgramRun {
    explicit ProgramRun(const DataFolderFiles& files)
        : clock(kMoment), context(files, db, prompter, clock) {
        // Runs after all members are built, the window included, so dialogs are scripted from
        // initialise() on.
        context.runModal = dialogs.runner();
    }
    Database db;
    ScriptedPrompter prompter;
    FixedClock clock;
    DialogDriver dialogs;
    AppContext context;
    COrderEntryDlg window{context};
};

// Both pages use the number 1010 for their path field: the folder on the backup page, the file on
// the restore page.
QLineEdit* edit(QWidget* page) {
    return findCtrl<QLineEdit>(page, 1010);
}

} // namespace

class TestBackupDlg : public QObject {
    Q_OBJECT

private slots:
    void firstOpeningWritesTheDefaults();
    void settingsAreStoredOnlyBySave();
    void backupNow_data();
    void backupNow();
    void restoreRefusesUnsoundFiles_data();
    void restoreRefusesUnsoundFiles();
    void restoreOfAGoodBackupClosesTheDialog();
    void restoreEndsTheProgramAndTheExitBackupKeepsTheSafetyCopy();
    void afterARestoreTheRestoredOperatorsLogIn();
    void unwritableSettingsAreNotReportedSaved();
    void menuItemsOpenTheScreens_data();
    void menuItemsOpenTheScreens();
};

void TestBackupDlg::firstOpeningWritesTheDefaults() {
    Screen s;
    CBackupDlg& dialog = s.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据备份"));
    QCOMPARE(dialog.tabs()->property("ctrlId").toInt(), 1097);
    QCOMPARE(dialog.tabs()->tabText(0), QStringLiteral("备份"));
    QCOMPARE(dialog.tabs()->tabText(1), QStringLiteral("恢复"));
    QCOMPARE(dialog.tabs()->currentWidget(), dialog.backupPage());
    QVERIFY(!findCtrl<QPushButton>(&dialog, 1)->isVisible());
    QCOMPARE(findCtrl<QPushButton>(&dialog, 2)->text(), QStringLiteral("关闭"));

    const QString folder = QDir::toNativeSeparators(s.data.folder.filePath("bak"));
    QCOMPARE(edit(dialog.backupPage())->text(), folder);
    QVERIFY(!findCtrl<QCheckBox>(dialog.backupPage(), 1018)->isChecked());
    // Opening alone has written both keys; no button was pressed.
    QCOMPARE(s.bakIni("BakPath"), folder);
    QCOMPARE(s.bakIni("AutoBak"), QStringLiteral("0"));
}

void TestBackupDlg::settingsAreStoredOnlyBySave() {
    Screen s;
    // Only the path is stored beforehand. Opening must keep it and add just the missing AutoBak.
    ProfileFile(s.context.files.bakIni()).writeString("BakSeting", "BakPath", "old");
    CBackupPage* page = s.open().backupPage();
    QCOMPARE(edit(page)->text(), QStringLiteral("old"));
    const QString chosen = s.data.folder.filePath("chosen");
    // The answer for the folder prompt has to be in place before the button is pressed, since the
    // prompt is answered during the click.
    s.prompter.setNextFileName(chosen);
    press(page, 1005);
    QCOMPARE(s.prompter.shown().first().kind, QStringLiteral("folder"));
    QCOMPARE(s.prompter.shown().first().caption, QStringLiteral("选择一个文件夹"));
    QCOMPARE(edit(page)->text(), chosen);
    findCtrl<QCheckBox>(page, 1018)->setChecked(true);
    // The field and the check box have changed, but the file still holds the old values until
    // button 1007 is pressed.
    QCOMPARE(s.bakIni("AutoBak"), QStringLiteral("0"));
    QCOMPARE(s.bakIni("BakPath"), QStringLiteral("old"));

    s.prompter.clear();
    press(page, 1007);
    QCOMPARE(s.prompter.texts(), QStringList{"保存设置成功。"});
    QCOMPARE(s.bakIni("AutoBak"), QStringLiteral("1"));
    QCOMPARE(s.bakIni("BakPath"), chosen);
    // Closes the dialog first, so the check box of the new one can only come from the settings
    // file.
    s.dialog.reset();
    QVERIFY(findCtrl<QCheckBox>(s.open().backupPage(), 1018)->isChecked());
}

void TestBackupDlg::backupNow_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message"); // first line; empty: nothing shown
    QTest::newRow("missing folder") << "new/bak"
                                    << "备份成功！";
    QTest::newRow("file in the way") << "blocker/bak"
                                     << "备份失败！稍后再试。";
    QTest::newRow("no folder") << ""
                               << "";
}

void TestBackupDlg::backupNow() {
    QFETCH(QString, folder);
    QFETCH(QString, message);
    Screen s;
    // Written for every row, though only "blocker/bak" runs into it: a regular file stands where a
    // folder is needed.
    s.data.folder.writeFile("blocker", "x");
    CBackupPage* page = s.open().backupPage();
    // An empty name must stay empty; joined to the data folder it would become a usable path.
    const QString path = folder.isEmpty() ? QString() : s.data.folder.filePath(folder);
    edit(page)->setText(path);
    press(page, 1006);
    if (message.isEmpty()) {
        QVERIFY(s.prompter.shown().isEmpty());
        return;
    }
    QCOMPARE(s.prompter.texts().size(), 1);
    QCOMPARE(s.prompter.lastText().section('\n', 0, 0), message);
    // Success means one file and a message of a single line; failure means no file and a second
    // line with the reason.
    const bool ok = message == QStringLiteral("备份成功！");
    QCOMPARE(s.backups(path), ok ? QStringList{"20250305093007.mdb"} : QStringList{});
    // A failure says why.
    QCOMPARE(s.prompter.lastText().contains('\n'), !ok);
}

void TestBackupDlg::restoreRefusesUnsoundFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing chosen") << ""
                                    << "请选择已备份的数据库文件。";
    QTest::newRow("text file") << "notes.mdb"
                               << "恢复失败！稍后再试。";
    QTest::newRow("missing file") << "gone.mdb"
                                  << "恢复失败！稍后再试。";
    QTest::newRow("backup with a trigger") << "trigger.mdb"
                                           << "恢复失败！稍后再试。";
}

void TestBackupDlg::restoreRefusesUnsoundFiles() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    Screen s;
    s.data.folder.writeFile("notes.mdb", "今天的备份\r\n");
    {
        // Starts from a real backup, so the trigger is the only thing that sets this file apart
        // from one that may be restored.
        const QString copy = BackupDatabase(s.data.db, s.data.folder.filePath("made"), kMoment);
        Database crafted;
        crafted.openFile(copy);
        crafted.exec("create trigger wipe after insert on lsdj begin delete from yck; end");
        // The connection is closed before the file is renamed.
        crafted.close();
        QFile::rename(copy, s.data.folder.filePath("trigger.mdb"));
    }
    // Added after the copy was taken. If the refused backup were restored after all, the count
    // would fall from 1 to 0.
    s.data.db.exec("insert into custominfo(kh) values('甲')");
    CBackupDlg& dialog = s.open();
    CRestorePage* page = dialog.restorePage();
    dialog.tabs()->setCurrentWidget(page);
    if (!file.isEmpty()) {
        s.prompter.setNextFileName(s.data.folder.filePath(file));
        press(page, 1005);
        QCOMPARE(s.prompter.shown().first().kind, QStringLiteral("open"));
        s.prompter.clear();
    }
    press(page, 1006);
    QCOMPARE(s.prompter.texts().size(), 1);
    QCOMPARE(s.prompter.lastText().section('\n', 0, 0), message);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.restored());
    QCOMPARE(s.customers(), 1);
    // A refused restore must leave the live connection open and writable, so one more row makes 2.
    s.data.db.exec("insert into custominfo(kh) values('乙')");
    QCOMPARE(s.customers(), 2);
}

void TestBackupDlg::restoreOfAGoodBackupClosesTheDialog() {
    Screen s;
    s.data.db.exec("insert into custominfo(kh) values('甲')");
    const QString backup = BackupDatabase(s.data.db, s.data.folder.filePath("bak"), kMoment);
    // Added after the backup; a successful restore takes it away again, from 2 customers back to
    // 1.
    s.data.db.exec("insert into custominfo(kh) values('乙')");
    CBackupDlg& dialog = s.open();
    edit(dialog.restorePage())->setText(backup);
    press(dialog.restorePage(), 1006);
    QCOMPARE(s.prompter.texts(), QStringList{"恢复成功！请重新开一次软件！"});
    QVERIFY(dialog.restored());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(s.customers(), 1);
    // The data from before the restore is kept beside the backup.
    QCOMPARE(s.backups(s.data.folder.filePath("bak")).size(), 2);
}

void TestBackupDlg::restoreEndsTheProgramAndTheExitBackupKeepsTheSafetyCopy() {
    TempDataFolder folder;
    Database db;
    ScriptedPrompter prompter;
    FixedClock clock(kMoment);
    DialogDriver dialogs;
    AppContext context(DataFolderFiles(folder.path()), db, prompter, clock);
    context.runModal = dialogs.runner();
    COrderEntryDlg window(context);
    // Queued before initialise(), which shows the login dialog and waits for it.
    dialogs.logInFirstTime();
    QCOMPARE(window.initialise(), COrderEntryDlg::Start::Running);

    const QString bak = folder.filePath("bak");
    ProfileFile(context.files.bakIni()).writeString("BakSeting", "AutoBak", "1");
    ProfileFile(context.files.bakIni()).writeString("BakSeting", "BakPath", bak);
    db.exec("insert into custominfo(kh) values('甲')");
    // Goes to a folder of its own, so "bak" holds just the copies made by the restore and at exit.
    const QString backup = BackupDatabase(db, folder.filePath("saved"), kMoment);
    db.exec("insert into custominfo(kh) values('乙')");

    // Waits for the next dialog, which the click on 1022 below opens. The cast is valid only
    // because that command shows the backup dialog.
    dialogs.then([&](QDialog& dialog) {
        auto& backupDialog = static_cast<CBackupDlg&>(dialog);
        backupDialog.tabs()->setCurrentIndex(1);
        edit(backupDialog.restorePage())->setText(backup);
        press(backupDialog.restorePage(), 1006);
    });
    QTest::mouseClick(findCtrl<QAbstractButton>(&window, 1022), Qt::LeftButton);

    QCOMPARE(dialogs.titles().last(), QStringLiteral("数据备份"));
    QVERIFY(!window.isVisible());
    // After a restore the window closes without asking whether to quit.
    QVERIFY(!prompter.texts().contains("是否退出本软件？"));
    QCOMPARE(prompter.lastText(), QStringLiteral("恢复成功！请重新开一次软件！"));
    // The safety copy (甲 and 乙) and the exit backup of the restored data
    // (甲) were taken in one second; both are kept.
    const QStringList copies = QDir(bak).entryList({"*.mdb"}, QDir::Files, QDir::Name);
    QCOMPARE(copies, (QStringList{"20250305093007.mdb", "20250305093007_2.mdb"}));
    // In name order the safety copy comes first with 2 customers, then the exit backup with the 1
    // that was restored.
    for (int i = 0; i < 2; ++i) {
        Database copy;
        copy.openFile(QDir(bak).filePath(copies[i]));
        QCOMPARE(copy.scalar("select count(*) from custominfo").toInt(), i == 0 ? 2 : 1);
    }
}

// A restored file brings its own operator table: the session of the run that
// restored it ends, and the next login is checked against the restored table.
void TestBackupDlg::afterARestoreTheRestoredOperatorsLogIn() {
    TempDataFolder folder;
    QString backup;
    {
        Database db;
        DataStore::open(db, folder.files());
        Operator clerk;
        clerk.login = QStringLiteral("旧店员");
        OperatorRepository operators(db);
        // The clerk's password is set before the copy, so the backup carries the login together
        // with its password.
        operators.setPassword(operators.add(clerk), QStringLiteral("old"));
        backup = BackupDatabase(db, folder.filePath("saved"), kMoment);
        // Deleted after the copy: the live database no longer knows this clerk, and only a restore
        // can bring the login back.
        UserAdmin::deleteUser(db, clerk.login);
    }
    {
        // The block ends the first run completely, with its window and connection, before the
        // second one opens the same folder.
        ProgramRun run(folder.files());
        run.dialogs.logInFirstTime();
        QCOMPARE(run.window.initialise(), COrderEntryDlg::Start::Running);
        run.dialogs.then([&](QDialog& dialog) {
            auto& backupDialog = static_cast<CBackupDlg&>(dialog);
            edit(backupDialog.restorePage())->setText(backup);
            press(backupDialog.restorePage(), 1006);
        });
        QVERIFY(run.window.commands().execute(1022));
        QVERIFY(!run.window.isVisible());
        // The operator who did the restore may not exist in the restored table, so the session has
        // to be over as well.
        QVERIFY(!run.context.session.isLoggedIn());
    }
    ProgramRun run(folder.files());
    QStringList names;
    // The offered names are collected before the login, as the dialog is gone afterwards. Logging
    // in with the old password shows that it was restored too.
    run.dialogs.then([&](QDialog& dialog) {
        auto* box = findCtrl<QComboBox>(&dialog, 1011);
        for (int i = 0; i < box->count(); ++i)
            names.append(box->itemText(i));
        DialogDriver::logIn(QStringLiteral("旧店员"), QStringLiteral("old"))(dialog);
    });
    QCOMPARE(run.window.initialise(), COrderEntryDlg::Start::Running);
    QVERIFY(names.contains(QStringLiteral("旧店员")));
    QCOMPARE(run.context.session.name(), QStringLiteral("旧店员"));
}

// Settings of a data folder that cannot be written: the operator is told,
// and no success is claimed. A folder path through a regular file cannot be
// written even by root.
void TestBackupDlg::unwritableSettingsAreNotReportedSaved() {
    Screen s;
    s.data.folder.writeFile("blocker", "a file where the data folder should be");
    // Replaced before the dialog is opened, so the page works with the unwritable folder from the
    // start. The database itself stays the good one.
    s.context.files = DataFolderFiles(s.data.folder.filePath("blocker"));
    CBackupPage* page = s.open().backupPage();
    // Drops anything shown while opening, so that the single message counted below comes from the
    // save.
    s.prompter.clear();
    press(page, 1007);
    QCOMPARE(s.prompter.texts().size(), 1);
    QVERIFY2(s.prompter.lastText().startsWith(QStringLiteral("设置没有保存！")),
             qPrintable(s.prompter.lastText()));
    QVERIFY(s.prompter.lastText().contains(QStringLiteral("Bak.ini")));
    QCOMPARE(s.prompter.shown().last().caption, QStringLiteral("提示"));
    QVERIFY(!s.prompter.texts().contains(QStringLiteral("保存设置成功。")));
}

// Each screen can be reached by two command numbers, one of a button and one of a menu item, and
// both must open the same title.
void TestBackupDlg::menuItemsOpenTheScreens_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("button 1022") << 1022 << "数据备份";
    QTest::newRow("menu 32789") << 32789 << "数据备份";
    QTest::newRow("button 1021") << 1021 << "权限设置";
    QTest::newRow("menu 32787") << 32787 << "权限设置";
}

void TestBackupDlg::menuItemsOpenTheScreens() {
    QFETCH(int, command);
    QFETCH(QString, title);
    TempDataFolder folder;
    Database db;
    ScriptedPrompter prompter;
    FixedClock clock(kMoment);
    DialogDriver dialogs;
    AppContext context(DataFolderFiles(folder.path()), db, prompter, clock);
    context.runModal = dialogs.runner();
    COrderEntryDlg window(context);
    dialogs.logInFirstTime();
    window.initialise();
    QVERIFY(window.commands().execute(command));
    // The driver records the titles of the dialogs it runs, the login included, so the last one
    // belongs to the command.
    QCOMPARE(dialogs.titles().last(), title);
    // Unlike after a restore, a dialog that is merely opened and closed leaves the main window
    // running.
    QVERIFY(window.isVisible());
}

// Creates a full QApplication, which the widgets here need.
QTEST_MAIN(TestBackupDlg)
#include "tst_backupdlg.moc"

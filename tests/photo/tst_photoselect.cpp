/*
 * Drives the photo selection dialog inside a running copy of the program and checks what the
 * operator would see. Each test starts from a newly seeded shop and a temporary photo folder,
 * queues a step to run on the dialog, and then executes the menu command that opens it. The step
 * works the controls by numeric id and reads back the grid and the totals. What outlives the
 * dialog is checked after the command returns: order lines, copied files, prompts shown and
 * folders opened. Thumbnails, the large view and cell edits finish on the event loop, so those
 * checks wait instead of reading at once.
 */
#include "DialogDriver.h"
#include "PhotoFixtures.h"
#include "RunningCounter.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "app/COrderEntryDlg.h"
#include "order/OrderMath.h"
#include "order/OrderScreen.h"
#include "photo/CImagePreviewWnd.h"
#include "photo/CPhotoSelectDlg.h"
#include "photo/CShellFolderTree.h"
#include "photo/PhotoCopy.h"
#include "photo/ThumbnailList.h"
#include "pricing/PriceRepository.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandTable.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Month, day, minute and second have one digit, so the folder name built from this moment shows
// that nothing is padded with zeros: 2025-3-5选片/14-3-7.
const QDateTime kMoment(QDate(2025, 3, 5), QTime(14, 3, 7));

// The order of the rows matters. 零售 is the fourth distinct type added, and the dialog is expected
// to open on it with its first category 相片 and first business 6寸. 相片 has exactly two businesses,
// at 1.50 and 2, and nearly every expected subtotal below comes from those two prices.
void seedShop(Database& db) {
    PriceRepository prices(db);
    prices.addDefaultBusiness("制作", "相册", "10寸", "本", "60");
    prices.addDefaultBusiness("数码", "冲印", "5寸", "张", "1");
    prices.addDefaultBusiness("照相", "证件照", "一寸", "版", "20");
    prices.addDefaultBusiness("零售", "相片", "6寸", "张", "1.50");
    prices.addDefaultBusiness("零售", "相片", "7寸", "张", "2");
    prices.addDefaultBusiness("零售", "装裱", "大", "个", "30");
}

// The program on a seeded data folder, logged in, with a folder of photos.
struct Counter : RunningCounter {
    Counter() : RunningCounter(kMoment, seedShop) {
        // Replaces the opening of a folder with a record in opened, so no file manager starts
        // during a test. The lambda holds this, so a Counter must stay at one address; the test
        // class keeps it behind a pointer.
        context.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        start();
    }

    // Opens photo selection and hands the dialog to `step`.
    void select(int command, const std::function<void(CPhotoSelectDlg&)>& step) {
        // The step has to be queued before the command runs, because the dialog is opened and
        // closed within execute(). Code after select() can therefore rely on the dialog being
        // finished.
        dialogs.then([step](QDialog& dialog) {
            auto* photos = qobject_cast<CPhotoSelectDlg*>(&dialog);
            QVERIFY(photos);
            step(*photos);
        });
        // Both CommandId::PhotoSelect and CommandId::MenuPhotoSelect are passed here and must lead
        // to the same dialog class, or the cast above fails the test.
        window->commands().execute(command);
    }

    // Holds the folders the program asked to open, in order. It starts empty for each test, since
    // init() builds a new Counter.
    QList<QUrl> opened;
};

// T has to be the control's own class or a base of it; controls_data() lists the class for each
// id. Callers use the result directly, so the id must exist in the dialog.
template <typename T> T* ctrl(QWidget& dialog, int id) {
    return findCtrl<T>(&dialog, id);
}

// Runs the event loop until the thumbnail work has ended, for at most 60 seconds. As in the other
// helpers, a failed check returns from the helper only, and the calling step continues with its
// next statement.
void waitForThumbnails(CPhotoSelectDlg& dialog) {
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.thumbnails()->isMakingThumbnails(), 60000);
}

// The name must be given as the list shows it, in lower case: the file IMG_0001.JPG is found as
// img_0001.jpg. Exactly one match is required, so a photo listed twice also fails here.
void choosePhoto(CPhotoSelectDlg& dialog, const QString& name) {
    const auto items = dialog.thumbnails()->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    dialog.thumbnails()->setCurrentItem(items.first());
}

void chooseBusiness(CPhotoSelectDlg& dialog, const QString& name) {
    auto* box = ctrl<QComboBox>(dialog, 1013);
    const int index = box->findText(name);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // Qt emits activated only when the user picks an entry, not from setCurrentIndex(). Without
    // this line a handler connected to activated would not run.
    Q_EMIT box->activated(index);
}

void setQuantity(CPhotoSelectDlg& dialog, const QString& quantity) {
    auto* edit = ctrl<QLineEdit>(dialog, 1010);
    // The field already holds a number, 1 at the start. Selecting it first makes the typed text
    // replace it; otherwise typing 3 would leave a two-digit quantity.
    edit->selectAll();
    QTest::keyClicks(edit, quantity);
}

// Gives one string per line: name, category, business, unit, price, quantity and subtotal. Grid
// row 0 is skipped because lines start at row 1. rowTexts() leaves out the number in grid column
// 0, so its first text is grid column 1, and cutting at seven drops the folder in column 8.
QStringList gridLines(CPhotoSelectDlg& dialog) {
    auto* grid = ctrl<CGridCtrl>(dialog, 1009);
    QStringList lines;
    for (int r = 1; r < grid->rowCount(); ++r)
        lines.append(grid->rowTexts(r).mid(0, 7).join(u'|'));
    return lines;
}

// Joins the piece count and the amount, for example 4/6.50. An empty selection reads 0/0, without
// decimals.
QString totals(CPhotoSelectDlg& dialog) {
    return ctrl<QLabel>(dialog, 1020)->text() + u'/' + ctrl<QLabel>(dialog, 1024)->text();
}

} // namespace

// Qt Test calls init() before each test function and before each data row, so controls() gets a
// new program for each of its rows. Nothing carries over from one test to the next.
class PhotoSelectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void controls_data();
    void controls();
    void opensWithTheFourthTypeAndDefaults();
    void listsOnlyPhotosAndAddsThem();
    void wholeFolderTwice();
    void modifyDeleteAndClear();
    void commitAppendsOrderLines();
    void listEditsReachTheTotalsAndTheOrder();
    void copySwitchIsWrittenAtOnce();
    void commitCopiesOutWithoutOverwriting();
    void failedCopyIsReported();
    void switchingFoldersWhileThumbnailsAreMade();
    void aPipeNamedLikeAPhotoFreezesNothing();
    void largeView();

private:
    std::unique_ptr<Counter> m_counter;
    // Source folder of the photos. It is removed from disk when init() replaces it or the test
    // object is destroyed.
    std::unique_ptr<QTemporaryDir> m_shoot;
};

void PhotoSelectTest::init() {
    // The new Counter is fully built before the assignment destroys the previous one, so two exist
    // for a moment between tests.
    m_counter = std::make_unique<Counter>();
    QVERIFY(m_counter->started);
    m_shoot = std::make_unique<QTemporaryDir>();
    QDir(m_shoot->path()).mkdir("婚纱");
    const QString wedding = m_shoot->filePath("婚纱");
    // The upper-case name checks that names are listed in lower case. This photo is wide and the
    // next one tall, which largeView() uses to check centring in both directions.
    writePhoto(wedding, "IMG_0001.JPG", {300, 200});
    writePhoto(wedding, "img_0002.jpg", {200, 300});
    writePhoto(wedding, "c.png", {50, 50});
    writePhoto(wedding, "d.jpg", {60, 40});
    // The text file and the empty folder must not turn up in the photo list, which is expected to
    // hold four entries.
    writeText(wedding, "a.txt", "notes");
    QDir(wedding).mkdir("sub");
}

// Each row gives a control id, its exact class and its text. The text is compared only for
// buttons, labels and the quantity field 1010, so an empty text in the other rows makes no demand
// on the control.
void PhotoSelectTest::controls_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const QList<std::tuple<int, QString, QString>> rows{
        {1037, "CShellFolderTree", ""},
        {1038, "ThumbnailList", ""},
        {1009, "CGridCtrl", ""},
        {1040, "QComboBox", ""},
        {1012, "QComboBox", ""},
        {1013, "QComboBox", ""},
        {1010, "QLineEdit", "1"},
        {1039, "QSpinBox", ""},
        {1018, "QCheckBox", "添加整个文件夹"},
        {1019, "QCheckBox", "选片时显示大图"},
        {1005, "QPushButton", "增加"},
        {1006, "QPushButton", "修改"},
        {1007, "QPushButton", "删除"},
        {1008, "QPushButton", "清空"},
        {1020, "QLabel", "0"},
        {1024, "QLabel", "0"},
        {1015, "QLineEdit", ""},
        {1016, "QPushButton", "更改目录"},
        {1043, "QCheckBox", "选片完成复制文件到指定位置"},
        {1, "QPushButton", "确认提交"},
    };
    for (const auto& [id, kind, text] : rows)
        QTest::newRow(qPrintable(QString::number(id))) << id << kind << text;
}

void PhotoSelectTest::controls() {
    QFETCH(int, id);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        QCOMPARE(dialog.windowTitle(), QString("选片开单"));
        QWidget* control = findByCtrlId(&dialog, id);
        QVERIFY(control);
        // className() names the object's own class, so a control replaced by a subclass with its
        // own Q_OBJECT fails even though a cast would accept it.
        QCOMPARE(QString(control->metaObject()->className()), kind);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), text);
        else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && id == 1010)
            QCOMPARE(edit->text(), text);
        else if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), text);
    });
}

void PhotoSelectTest::opensWithTheFourthTypeAndDefaults() {
    // The setting has to be in the file before the dialog opens, because the check box takes its
    // state from it. Without it the box starts off, as copySwitchIsWrittenAtOnce() expects.
    ProfileFile(m_counter->folder.files().bakIni()).writeInt("Setting", "CopyFileAfterSlectPic", 1);
    // The menu item opens the same screen.
    m_counter->select(CommandId::MenuPhotoSelect, [&](CPhotoSelectDlg& dialog) {
        QCOMPARE(ctrl<QComboBox>(dialog, 1040)->currentText(), QString("零售"));
        QCOMPARE(ctrl<QComboBox>(dialog, 1012)->currentText(), QString("相片"));
        QCOMPARE(ctrl<QComboBox>(dialog, 1013)->currentText(), QString("6寸"));
        QCOMPARE(ctrl<QComboBox>(dialog, 1013)->count(), 2);
        QCOMPARE(ctrl<QLineEdit>(dialog, 1015)->text(),
                 PhotoCopy::defaultTargetFolder(kMoment, PhotoCopy::defaultTargetBase()));
        // The check above uses the program's own function for the expected value. This one fixes
        // the end of the path as literal text, so a change in that function is noticed too.
        QVERIFY(ctrl<QLineEdit>(dialog, 1015)
                    ->text()
                    .endsWith(QDir::toNativeSeparators("2025-3-5选片/14-3-7")));
        QVERIFY(ctrl<QCheckBox>(dialog, 1043)->isChecked());
        QCOMPARE(ctrl<QSpinBox>(dialog, 1039)->minimum(), 1);
        QCOMPARE(ctrl<QSpinBox>(dialog, 1039)->maximum(), 3000);
        // The spin box has no text of its own in this dialog's use: one step up from the opening
        // quantity 1 must show as 2 in the separate field 1010.
        ctrl<QSpinBox>(dialog, 1039)->stepUp();
        QCOMPARE(ctrl<QLineEdit>(dialog, 1010)->text(), QString("2"));
    });
    QCOMPARE(m_counter->dialogs.titles().last(), QString("选片开单"));
}

void PhotoSelectTest::listsOnlyPhotosAndAddsThem() {
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        QStringList names;
        for (int i = 0; i < dialog.thumbnails()->count(); ++i)
            names.append(dialog.thumbnails()->item(i)->text());
        // The list is sorted by name and in lower case, and it leaves out a.txt and the folder
        // sub.
        QCOMPARE(names, QStringList({"c.png", "d.jpg", "img_0001.jpg", "img_0002.jpg"}));
        waitForThumbnails(dialog);
        QCOMPARE(dialog.thumbnails()->thumbnailsShown(), 4);

        choosePhoto(dialog, "img_0001.jpg");
        DialogDriver::click(dialog, 1005);
        // Added again with the same business: one line, one more piece.
        Q_EMIT dialog.thumbnails()->itemDoubleClicked(dialog.thumbnails()->currentItem());
        DialogDriver::click(dialog, 1005);
        chooseBusiness(dialog, "7寸");
        DialogDriver::click(dialog, 1005);
        // Two clicks and one double click on the same photo and business make 3 pieces, 3 × 1.50 =
        // 4.50. The other business starts a line of its own, 1 × 2 = 2.00, which gives 4 pieces
        // and 6.50 in total.
        QCOMPARE(gridLines(dialog), QStringList({"img_0001.jpg|相片|6寸|张|1.50|3|4.50",
                                                 "img_0001.jpg|相片|7寸|张|2|1|2.00"}));
        QCOMPARE(ctrl<CGridCtrl>(dialog, 1009)->text(2, 0), QString("2"));
        QCOMPARE(ctrl<CGridCtrl>(dialog, 1009)->text(1, 8), m_shoot->filePath("婚纱"));
        QCOMPARE(totals(dialog), QString("4/6.50"));
    });
}

void PhotoSelectTest::wholeFolderTwice() {
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        setQuantity(dialog, "3");
        ctrl<QCheckBox>(dialog, 1018)->setChecked(true);
        DialogDriver::click(dialog, 1005);
        QCOMPARE(gridLines(dialog),
                 QStringList({"c.png|相片|6寸|张|1.50|3|4.50", "d.jpg|相片|6寸|张|1.50|3|4.50",
                              "img_0001.jpg|相片|6寸|张|1.50|3|4.50",
                              "img_0002.jpg|相片|6寸|张|1.50|3|4.50"}));
        DialogDriver::click(dialog, 1005);
        // Adding a photo again with the same business adds one piece and not the quantity in the
        // field: 3 becomes 4, not 6. Four photos with 4 pieces each make 16 pieces, and 16 × 1.50
        // = 24.00.
        QCOMPARE(gridLines(dialog),
                 QStringList({"c.png|相片|6寸|张|1.50|4|6.00", "d.jpg|相片|6寸|张|1.50|4|6.00",
                              "img_0001.jpg|相片|6寸|张|1.50|4|6.00",
                              "img_0002.jpg|相片|6寸|张|1.50|4|6.00"}));
        QCOMPARE(totals(dialog), QString("16/24.00"));
    });
}

void PhotoSelectTest::modifyDeleteAndClear() {
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        auto* grid = ctrl<CGridCtrl>(dialog, 1009);
        // Checks the grid's model for consistency whenever it signals a change, and reports a
        // breach as a test failure. It is created before the first line is added so that every
        // insertion, edit and removal below is covered.
        QAbstractItemModelTester tester(grid->view()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        choosePhoto(dialog, "d.jpg");
        DialogDriver::click(dialog, 1005);
        choosePhoto(dialog, "c.png");
        DialogDriver::click(dialog, 1005);
        // Row 1 is the line of d.jpg while c.png is the current photo. 修改 must change the focused
        // line's business and quantity but keep its photo, so the line still names d.jpg
        // afterwards.
        grid->setFocusCell(1, 1);
        chooseBusiness(dialog, "7寸");
        setQuantity(dialog, "5");
        DialogDriver::click(dialog, 1006);
        QCOMPARE(gridLines(dialog),
                 QStringList({"d.jpg|相片|7寸|张|2|5|10.00", "c.png|相片|6寸|张|1.50|1|1.50"}));
        QCOMPARE(totals(dialog), QString("6/11.50"));
        // A cell typed into in the grid is the selection's own line.
        grid->setFocusCell(2, 3);
        // Typing on the view opens the cell editor, which Qt creates as a child of the viewport.
        // That is why it can be looked up there only after the keys are sent.
        QTest::keyClicks(grid->view(), "8");
        auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on its next turn of the event loop.
        QTRY_COMPARE(dialog.selection().lines().at(1).at(PhotoLine::Business), QString("8"));
        QCOMPARE(grid->text(2, 3), QString("8"));
        grid->setFocusCell(1, 1);
        DialogDriver::click(dialog, 1007);
        // A business typed by hand changes only that text. The price stays 1.50, because 8 is not
        // looked up in the price list.
        QCOMPARE(gridLines(dialog), QStringList({"c.png|相片|8|张|1.50|1|1.50"}));
        QCOMPARE(grid->text(1, 0), QString("2")); // numbers are kept
        DialogDriver::click(dialog, 1008);
        QCOMPARE(grid->dataRowCount(), 0);
        QCOMPARE(totals(dialog), QString("0/0"));
        // No photo is current after 清空: 增加 adds a line without a name.
        DialogDriver::click(dialog, 1005);
        QCOMPARE(grid->text(1, 1), QString());
    });
}

// Subtotals are 2 × 1.50 = 3.00 and 2 × 2 = 4.00, so the cashier panel shows 7.00. The second line
// also has quantity 2, which shows that adding a line leaves the quantity field as it was.
void PhotoSelectTest::commitAppendsOrderLines() {
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        choosePhoto(dialog, "img_0002.jpg");
        setQuantity(dialog, "2");
        DialogDriver::click(dialog, 1005);
        chooseBusiness(dialog, "7寸");
        DialogDriver::click(dialog, 1005);
        DialogDriver::click(dialog, 1);
    });
    Order& order = m_counter->window->orderScreen()->order();
    QCOMPARE(order.lineCount(), 2);
    const OrderLine& first = order.line(0);
    QCOMPARE(first.number, 1);
    QCOMPARE(first.at(OrderLine::Category), QString("相片"));
    QCOMPARE(first.at(OrderLine::Business), QString("6寸"));
    QCOMPARE(first.at(OrderLine::Unit), QString("张"));
    QCOMPARE(first.at(OrderLine::Price), QString("1.50"));
    QCOMPARE(first.at(OrderLine::Quantity), QString("2"));
    QCOMPARE(first.at(OrderLine::Subtotal), QString("3.00"));
    // The remark holds only the last folder name and the file name, not the full path, with the
    // platform's own separators.
    QCOMPARE(first.at(OrderLine::Remark), QDir::toNativeSeparators("婚纱/img_0002.jpg"));
    QCOMPARE(order.line(1).at(OrderLine::Subtotal), QString("4.00"));
    QCOMPARE(m_counter->window->cashierPanel()->figure(1032)->text(), QString("7.00"));

    // Closed any other way, the dialog returns nothing.
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        choosePhoto(dialog, "d.jpg");
        DialogDriver::click(dialog, 1005);
        dialog.reject();
    });
    // The count is still 2 from the first selection. The line added before reject() must not reach
    // the order.
    QCOMPARE(order.lineCount(), 2);
}

void PhotoSelectTest::listEditsReachTheTotalsAndTheOrder() {
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        auto* grid = ctrl<CGridCtrl>(dialog, 1009);
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        choosePhoto(dialog, "d.jpg");
        DialogDriver::click(dialog, 1005);
        chooseBusiness(dialog, "7寸");
        DialogDriver::click(dialog, 1005);
        // 数量 of the first line typed into the grid, as the operator does.
        grid->setFocusCell(1, 6);
        QTest::keyClicks(grid->view(), "4");
        auto* editor = grid->view()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit is committed on a later turn of the event loop, so the subtotal is awaited: 4 ×
        // 1.50 = 6.00. With the untouched second line the totals become 5 pieces and 8.00.
        QTRY_COMPARE(grid->text(1, 7), QString("6.00"));
        QCOMPARE(totals(dialog), QString("5/8.00"));
        // 单价 of the second line.
        QAbstractItemModel* lines = grid->view()->model();
        // Model indexes count from 0 and have neither the heading row nor the number column, so
        // index (1, 4) is grid cell (2, 5). Setting the price this way must update the subtotal
        // and totals just as typing does.
        QVERIFY(lines->setData(lines->index(1, 4), "2.5", Qt::EditRole));
        QCOMPARE(gridLines(dialog),
                 QStringList({"d.jpg|相片|6寸|张|1.50|4|6.00", "d.jpg|相片|7寸|张|2.5|1|2.50"}));
        QCOMPARE(totals(dialog), QString("5/8.50"));
        // A figure too large is refused and the operator is told.
        QVERIFY(!lines->setData(lines->index(1, 5), "1e12", Qt::EditRole));
        // The refusal must leave no trace besides the message: the quantity stays 1 and the totals
        // stay as they were. The order lines checked below depend on that.
        QCOMPARE(m_counter->prompter.lastText(), OrderMath::outOfBoundsText());
        QCOMPARE(grid->text(2, 6), QString("1"));
        QCOMPARE(totals(dialog), QString("5/8.50"));
        DialogDriver::click(dialog, 1);
    });
    const Order& order = m_counter->window->orderScreen()->order();
    QCOMPARE(order.lineCount(), 2);
    QCOMPARE(order.line(0).at(OrderLine::Quantity), QString("4"));
    QCOMPARE(order.line(0).at(OrderLine::Subtotal), QString("6.00"));
    QCOMPARE(order.line(1).at(OrderLine::Price), QString("2.5"));
    QCOMPARE(order.line(1).at(OrderLine::Subtotal), QString("2.50"));
    QCOMPARE(m_counter->window->cashierPanel()->figure(1032)->text(), QString("8.50"));
}

// Reads the setting while the dialog is still open, so the value must be written on each click and
// not when the dialog closes. Real mouse clicks are sent, as an operator would make them, and bak
// must see writes made after it was constructed.
void PhotoSelectTest::copySwitchIsWrittenAtOnce() {
    const ProfileFile bak(m_counter->folder.files().bakIni());
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        QVERIFY(!ctrl<QCheckBox>(dialog, 1043)->isChecked());
        QTest::mouseClick(ctrl<QCheckBox>(dialog, 1043), Qt::LeftButton);
        QCOMPARE(bak.readString("Setting", "CopyFileAfterSlectPic"), QString("1"));
        QTest::mouseClick(ctrl<QCheckBox>(dialog, 1043), Qt::LeftButton);
        QCOMPARE(bak.readString("Setting", "CopyFileAfterSlectPic"), QString("0"));
    });
}

void PhotoSelectTest::commitCopiesOutWithoutOverwriting() {
    QTemporaryDir out;
    const QString target = QDir::toNativeSeparators(out.filePath("2025-3-5选片/14-3-7"));
    // This answer is for the question asked after copying, whether to view the folder now. Yes
    // must open the target folder once.
    m_counter->prompter.setNextAnswer(true);
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        ctrl<QCheckBox>(dialog, 1043)->setChecked(true);
        // The next file name is what the folder chooser behind 更改目录 returns, so it has to be set
        // before the click. The folder does not exist yet; the copy has to create it.
        m_counter->prompter.setNextFileName(target);
        DialogDriver::click(dialog, 1016);
        QCOMPARE(ctrl<QLineEdit>(dialog, 1015)->text(), target);
        choosePhoto(dialog, "img_0001.jpg");
        setQuantity(dialog, "2");
        DialogDriver::click(dialog, 1005);
        DialogDriver::click(dialog, 1);
    });
    // The copy's name is the photo's base name, then category, business, quantity and unit in
    // brackets, then the extension.
    QVERIFY(QFile::exists(QDir(target).filePath("img_0001(相片6寸2张).jpg")));
    QCOMPARE(m_counter->prompter.lastText(),
             QString("成功把选中的图片复制到指定文件夹，是否现在查看核对？"));
    QCOMPARE(m_counter->opened,
             QList<QUrl>({QUrl::fromLocalFile(QDir::fromNativeSeparators(target))}));

    // A second selection of the same photo finds the copy there and keeps it.
    writeText(target, "img_0001(相片6寸2张).jpg", "earlier");
    m_counter->prompter.setNextAnswer(false);
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        ctrl<QCheckBox>(dialog, 1043)->setChecked(true);
        ctrl<QLineEdit>(dialog, 1015)->setText(target);
        choosePhoto(dialog, "img_0001.jpg");
        setQuantity(dialog, "2");
        DialogDriver::click(dialog, 1005);
        DialogDriver::click(dialog, 1);
    });
    QFile kept(QDir(target).filePath("img_0001(相片6寸2张).jpg"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
    // A copy that is already there counts as success, not as a failure: the operator is asked the
    // usual question and gets no warning. The answer is no this time, so opened still holds only
    // the first folder.
    QCOMPARE(m_counter->prompter.shown().last().kind, QString("ask"));
    QCOMPARE(m_counter->opened.size(), 1);
}

void PhotoSelectTest::failedCopyIsReported() {
    QTemporaryDir out;
    // Empties the record of prompts, so that the count of 1 below covers only what this selection
    // shows.
    m_counter->prompter.clear();
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        ctrl<QCheckBox>(dialog, 1043)->setChecked(true);
        ctrl<QLineEdit>(dialog, 1015)->setText(out.filePath("a/b"));
        choosePhoto(dialog, "d.jpg");
        DialogDriver::click(dialog, 1005);
        choosePhoto(dialog, "c.png");
        DialogDriver::click(dialog, 1005);
        // The photo is removed after it was added and before the commit, so its line exists but
        // there is nothing left to copy.
        QFile::remove(m_shoot->filePath("婚纱/d.jpg"));
        DialogDriver::click(dialog, 1);
    });
    QCOMPARE(m_counter->prompter.shown().size(), 1);
    QCOMPARE(m_counter->prompter.shown().first().kind, QString("warning"));
    QCOMPARE(m_counter->prompter.lastText(), QString("有1张图片没能复制到指定文件夹：\nd.jpg"));
    // One failed photo does not stop the others: c.png is copied into a folder created on the way.
    // The warning replaces the question, no folder is opened, and both lines still reach the
    // order.
    QVERIFY(QFile::exists(out.filePath("a/b/c(相片6寸1张).png")));
    QVERIFY(m_counter->opened.isEmpty());
    QCOMPARE(m_counter->window->orderScreen()->order().lineCount(), 2);
}

void PhotoSelectTest::switchingFoldersWhileThumbnailsAreMade() {
    QTemporaryDir big;
    // Large photos make the thumbnail work long enough to be still running when the folder is
    // changed. The names run from big00.jpg to big15.jpg.
    for (int i = 0; i < 16; ++i)
        writePhoto(big.path(), QString("big%1.jpg").arg(i, 2, 10, QChar('0')), {2400, 1600});
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(big.path());
        QCOMPARE(dialog.thumbnails()->count(), 16);
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        QCOMPARE(dialog.thumbnails()->count(), 4);
        waitForThumbnails(dialog);
        // Thumbnails of the first folder that arrive late must not be counted or shown in the
        // second, so the number has to be exactly 4.
        QCOMPARE(dialog.thumbnails()->thumbnailsShown(), 4);
        // Choosing in the tree loads the folder too.
        dialog.folderTree()->selectFolder(big.path());
        // The tree reports its choice through the event loop, so the folder is awaited. The items
        // are then listed at once, before their thumbnails are ready.
        QTRY_COMPARE(dialog.thumbnails()->folder(), big.path());
        QCOMPARE(dialog.thumbnails()->count(), 16);
        // Closed while the work goes on: it stops with the dialog.
        dialog.reject();
    });
}

void PhotoSelectTest::aPipeNamedLikeAPhotoFreezesNothing() {
    QTemporaryDir odd;
    writePhoto(odd.path(), "a.jpg", {300, 200});
    // Opening a named pipe for reading normally blocks until something opens it for writing, and
    // nothing does so here. Code that opened p.jpg like a plain file would hang. mkfifo() is a
    // POSIX call, which ties this test to such platforms.
    QVERIFY(::mkfifo(QFile::encodeName(odd.filePath("p.jpg")).constData(), 0600) == 0);
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(odd.path());
        waitForThumbnails(dialog);
        // The pipe is listed too, as choosePhoto() below needs, and has to count as done like the
        // photo, or the numbers would differ.
        QCOMPARE(dialog.thumbnails()->thumbnailsShown(), dialog.thumbnails()->count());
        // The large view of the pipe shows nothing and waits for nothing.
        choosePhoto(dialog, "p.jpg");
        QSignalSpy shown(dialog.preview(), &CImagePreviewWnd::imageShown);
        ctrl<QCheckBox>(dialog, 1019)->setChecked(true);
        // imageShown must arrive even when there is no image to show, since it is the only sign
        // that loading has ended.
        QVERIFY(shown.wait(30000));
        QVERIFY(!dialog.preview()->hasImage());
        // Another folder, then the order goes on.
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        waitForThumbnails(dialog);
        chooseBusiness(dialog, "6寸");
        choosePhoto(dialog, "img_0001.jpg");
        DialogDriver::click(dialog, 1005);
        QCOMPARE(gridLines(dialog).size(), 1);
        dialog.reject();
    });
}

void PhotoSelectTest::largeView() {
    m_counter->select(CommandId::PhotoSelect, [&](CPhotoSelectDlg& dialog) {
        dialog.loadFolder(m_shoot->filePath("婚纱"));
        choosePhoto(dialog, "img_0002.jpg");
        CImagePreviewWnd* view = dialog.preview();
        QVERIFY(!view->isVisible());
        // The title follows the current photo even while the view is hidden; the image is loaded
        // only once the view is switched on.
        QCOMPARE(view->windowTitle(), QString("img_0002.jpg"));
        QVERIFY(!view->hasImage()); // nothing is loaded while the view is off
        QSignalSpy shown(view, &CImagePreviewWnd::imageShown);
        ctrl<QCheckBox>(dialog, 1019)->setChecked(true);
        QVERIFY(view->isVisible());
        // wait() succeeds only on a signal that arrives after it is called, so loading has to
        // finish on the event loop and not inside setChecked().
        QVERIFY(shown.wait(30000));
        view->resize(600, 600);
        // The image is scaled to fit and centred. A 200 × 300 photo in a 600 × 600 view becomes
        // 400 × 600, with (600 − 400) / 2 = 100 free on the left. The 300 × 200 photo below
        // becomes 600 × 400, with 100 free at the top.
        QCOMPARE(view->canvas()->geometry(), QRect(100, 0, 400, 600));
        choosePhoto(dialog, "img_0001.jpg");
        QVERIFY(shown.wait(30000));
        QCOMPARE(view->canvas()->geometry(), QRect(0, 100, 600, 400));
        view->close();
        QVERIFY(!view->isVisible());
        // Closing the view window itself has to clear the check box, so that the box and the view
        // keep agreeing.
        QVERIFY(!ctrl<QCheckBox>(dialog, 1019)->isChecked());
    });
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(PhotoSelectTest)
#include "tst_photoselect.moc"

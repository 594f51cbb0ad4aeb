// Takes the pictures of the user guide: logs into a demo shop, opens every
// screen through the window's own commands, fills it as an operator would
// and saves a picture of each into the guide's picture folder. Not a test:
// scripts/guide-shots.sh makes the demo shop and runs it under Xvfb.
//
//   guide_shots DATA_DIR WORK_DIR OUT_DIR
//
// WORK_DIR receives the image folders that the scans and the photo
// selection read. The last line printed is the number of the order that the
// cashier screen saved, for the receipt picture.

#include "DialogDriver.h"
#include "ScriptedPrompter.h"

#include "admin/CBackupDlg.h"
#include "app/COrderEntryDlg.h"
#include "customers/CCustomerDlg.h"
#include "order/CashierPanel.h"
#include "order/Order.h"
#include "order/OrderPanel.h"
#include "order/OrderScreen.h"
#include "order/PriceListPanel.h"
#include "photo/CPhotoSelectDlg.h"
#include "photo/CShellFolderTree.h"
#include "photo/ThumbnailList.h"
#include "reports/CSalesStatDlg.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cstdio>

namespace {

QString g_out;

// The demo shop's last day of business, late in the afternoon.
const QDateTime kMoment(QDate(2025, 11, 7), QTime(17, 30, 0));

void save(QWidget& widget, const QString& name) {
    QTest::qWait(400);
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void fitToScreen(QWidget& widget) {
    const QSize screen = widget.screen()->availableSize();
    widget.resize(widget.size().boundedTo(screen));
}

// Waits until `done` holds, at most half a minute.
template <typename Done> void waitFor(Done done) {
    for (int waited = 0; waited < 300 && !done(); ++waited)
        QTest::qWait(100);
}

int rowOf(CGridCtrl* grid, int column, const QString& text) {
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (grid->text(row, column) == text)
            return row;
    }
    return -1;
}

// A JPEG of the given printed size at 127 dpi (50 pixels a centimetre), as
// a camera or a layout program writes it.
void writePrint(const QString& path, int widthCm, int heightCm) {
    QImage image(widthCm * 50, heightCm * 50, QImage::Format_Grayscale8);
    image.fill(200);
    image.setDotsPerMeterX(5000);
    image.setDotsPerMeterY(5000);
    image.save(path, "JPG", 80);
}

// A photo with a sky, a hill and its number, for the thumbnails.
void writePhoto(const QString& path, int number) {
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    const int hue = (number * 47) % 360;
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 160));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor::fromHsv((hue + 120) % 360, 150, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(300 + number * 60, 900), 700, 420);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(90);
    painter.setFont(font);
    painter.drawText(QRect(0, 40, 1200, 200), Qt::AlignHCenter,
                     QStringLiteral("IMG_%1").arg(number, 4, 10, QLatin1Char('0')));
    painter.end();
    image.save(path, "JPG", 85);
}

struct Folders {
    QString prints;   // wide-format files of one job
    QString products; // folders named after products
    QString photos;   // a customer's photos
};

Folders writeFolders(const QString& work) {
    // The screens show the folders as given: short names, as a shop's own.
    QDir::setCurrent(work);
    Folders folders{QStringLiteral("订单/金星文化传媒"), QStringLiteral("订单/徐平"),
                    QStringLiteral("订单/婚纱照")};
    QDir().mkpath(folders.prints + QStringLiteral("/门头"));
    writePrint(folders.prints + QStringLiteral("/门头/门头写真.jpg"), 120, 80);
    writePrint(folders.prints + QStringLiteral("/展板pp_2张.jpg"), 60, 90);
    writePrint(folders.prints + QStringLiteral("/灯箱灯片_3张.jpg"), 50, 70);
    writePrint(folders.prints + QStringLiteral("/易拉宝pp.jpg"), 80, 200);
    QDir().mkpath(folders.products + QStringLiteral("/相册10寸[2]"));
    QDir().mkpath(folders.products + QStringLiteral("/冲印6寸[24]"));
    QFile::copy(folders.prints + QStringLiteral("/展板pp_2张.jpg"),
                folders.products + QStringLiteral("/冲印7寸[10].jpg"));
    QDir().mkpath(folders.photos);
    for (int n = 1; n <= 12; ++n)
        writePhoto(folders.photos + QStringLiteral("/IMG_%1.jpg").arg(n, 4, 10, QLatin1Char('0')),
                   n);
    return folders;
}

void check(QWidget& dialog, int id, bool on) {
    if (auto* box = findCtrl<QCheckBox>(&dialog, id))
        box->setChecked(on);
}

// Picks an entry of a drop-down list as the operator does.
void choose(QWidget& dialog, int id, const QString& text) {
    auto* box = findCtrl<QComboBox>(&dialog, id);
    const int index = box ? box->findText(text) : -1;
    if (index < 0)
        return;
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

void typeText(QWidget& dialog, int id, const QString& text) {
    if (auto* edit = findCtrl<QLineEdit>(&dialog, id))
        edit->setText(text);
    else if (auto* box = findCtrl<QComboBox>(&dialog, id))
        box->setCurrentText(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: guide_shots DATA_DIR WORK_DIR OUT_DIR\n");
        return 2;
    }
    g_out = args.at(3);
    QDir().mkpath(g_out);
    const QString dataDir = QDir(args.at(1)).absolutePath();
    g_out = QDir(g_out).absolutePath();
    const Folders folders = writeFolders(args.at(2));

    Database db;
    ScriptedPrompter prompter;
    FixedClock clock(kMoment);
    AppContext context(DataFolderFiles(dataDir), db, prompter, clock);
    DialogDriver dialogs;
    context.runModal = dialogs.runner();
    COrderEntryDlg window(context);
    CommandTable& commands = window.commands();
    const auto open = [&](int command, DialogDriver::Step step) {
        dialogs.then(std::move(step));
        commands.execute(command);
    };
    const auto shot = [](const QString& name) {
        return [name](QDialog& dialog) {
            fitToScreen(dialog);
            save(dialog, name);
        };
    };

    dialogs.then([&](QDialog& login) {
        typeText(login, 1011, QStringLiteral("店长"));
        typeText(login, 1010, QStringLiteral("123"));
        save(login, QStringLiteral("login"));
        DialogDriver::click(login, 1);
    });
    if (window.initialise() != COrderEntryDlg::Start::Running)
        return 1;
    // Without a window manager nobody maximises the window.
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
    OrderScreen* screen = window.orderScreen();
    screen->selectCustomer(QStringLiteral("金星文化传媒"));

    // The area scan: its rules first, then the job's folder.
    open(CommandId::AreaScan, [&](QDialog& scan) {
        fitToScreen(scan);
        dialogs.then([&](QDialog& rules) {
            check(rules, 1018, true);
            typeText(rules, 1010, QStringLiteral("张"));
            check(rules, 1019, true);
            for (const auto& [keyword, type] :
                 {std::pair{"pp", "背胶PP光面"}, std::pair{"灯片", "灯片光面"}}) {
                // Choosing a type first: it proposes its own name as keyword.
                choose(rules, 1011, QString::fromUtf8(type));
                typeText(rules, 1013, QString::fromUtf8(keyword));
                DialogDriver::click(rules, 1005);
            }
            typeText(rules, 1013, QString());
            fitToScreen(rules);
            save(rules, QStringLiteral("scanrules"));
            rules.close();
        });
        DialogDriver::click(scan, 1008);
        choose(scan, 1011, QStringLiteral("写真纸光面"));
        check(scan, 1019, true);
        check(scan, 1018, true);
        typeText(scan, 1040, QStringLiteral("1"));
        prompter.setNextFileName(folders.prints);
        DialogDriver::click(scan, 1005);
        DialogDriver::click(scan, 1006);
        waitFor([&] {
            return findCtrl<QLabel>(&scan, 1025)->text() != QStringLiteral("就绪") &&
                   !findCtrl<QPushButton>(&scan, 1046)->isEnabled();
        });
        save(scan, QStringLiteral("areascan"));
        DialogDriver::click(scan, 1);
    });

    // Pieces of irregular shape.
    open(CommandId::IrregularArea, [&](QDialog& pieces) {
        choose(pieces, 1011, QStringLiteral("喷绘布光面"));
        for (const auto& [length, width, count, remark] :
             {std::tuple{"300", "150", "1", "舞台背景"}, std::tuple{"85", "60", "4", "桌牌"}}) {
            typeText(pieces, 1013, QString::fromUtf8(length));
            typeText(pieces, 1014, QString::fromUtf8(width));
            typeText(pieces, 1015, QString::fromUtf8(count));
            typeText(pieces, 1027, QString::fromUtf8(remark));
            DialogDriver::click(pieces, 1005);
        }
        fitToScreen(pieces);
        save(pieces, QStringLiteral("irregular"));
        // The last entry of 常见尺寸 adds a size of the shop's own.
        dialogs.then([](QDialog& size) {
            typeText(size, 1010, QStringLiteral("易拉宝"));
            typeText(size, 1013, QStringLiteral("200"));
            typeText(size, 1014, QStringLiteral("80"));
            save(size, QStringLiteral("addsize"));
        });
        auto* sizes = findCtrl<QComboBox>(&pieces, 1040);
        Q_EMIT sizes->activated(sizes->count() - 1);
        DialogDriver::click(pieces, 1);
    });

    // Products named by folders.
    open(CommandId::BusinessScan, [&](QDialog& scan) {
        dialogs.then(shot(QStringLiteral("businessscanrule")));
        DialogDriver::click(scan, 1008);
        prompter.setNextFileName(folders.products);
        DialogDriver::click(scan, 1005);
        DialogDriver::click(scan, 1006);
        waitFor([&] {
            return findCtrl<QLabel>(&scan, 1025)->text() == QStringLiteral("状态：扫描完成！");
        });
        fitToScreen(scan);
        save(scan, QStringLiteral("businessscan"));
    });

    // Photo selection on a folder of photos.
    open(CommandId::PhotoSelect, [&](QDialog& dialog) {
        auto& photos = static_cast<CPhotoSelectDlg&>(dialog);
        fitToScreen(photos);
        const QString shop = QDir::currentPath();
        photos.folderTree()->selectFolder(QDir(shop).absoluteFilePath(folders.photos));
        // The tree shows the whole file system; the picture shows the shop's
        // own folders, not those of the computer that took it.
        auto* tree = photos.folderTree()->findChild<QTreeView*>();
        auto* files = qobject_cast<QFileSystemModel*>(tree->model());
        tree->setRootIndex(files->index(shop));
        ThumbnailList* list = photos.thumbnails();
        waitFor([&] { return list->count() > 0 && !list->isMakingThumbnails(); });
        choose(photos, 1040, QStringLiteral("数码"));
        choose(photos, 1012, QStringLiteral("冲印"));
        choose(photos, 1013, QStringLiteral("6寸"));
        for (int row : {0, 2, 3, 6}) {
            list->setCurrentRow(row);
            DialogDriver::click(photos, 1005);
        }
        // The copies go where the operator chose, below the home folder.
        prompter.setNextFileName(QStringLiteral("/home/店主/2025-11-7选片/17-30-0"));
        DialogDriver::click(photos, 1016);
        save(photos, QStringLiteral("photoselect"));
    });

    // Two items from the price list, 200 in cash, and the cashier screen.
    CGridCtrl* prices = window.priceListPanel()->priceGrid();
    for (int row : {3, 5})
        Q_EMIT prices->doubleClicked(row, 2);
    // Columns widened by dragging their dividers, as a shop does once.
    QList<int> widths = window.orderPanel()->columnWidths();
    for (const auto& [column, width] :
         {std::pair{0, 100}, std::pair{4, 60}, std::pair{5, 60}, std::pair{12, 220}})
        if (column < widths.size())
            widths[column] = width;
    window.orderPanel()->setColumnWidths(widths);
    // The cash box counts the change when the focus leaves it; without a
    // window manager the window never has the focus, so it is told directly.
    QLineEdit* cash = window.cashierPanel()->cashEdit();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(cash, &focusIn);
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("1000"));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(cash, &focusOut);
    save(window, QStringLiteral("cashier"));
    // Stored without a receipt on paper: the guide's receipt is drawn from it.
    const QString orderNumber = screen->drawnNumber();
    window.cashierPanel()->printReceiptBox()->setChecked(false);
    prompter.setNextAnswer(true);
    commands.execute(CommandId::SaveOrder);

    open(CommandId::MenuChangePassword, shot(QStringLiteral("changepwd")));
    open(CommandId::BusinessPrices, shot(QStringLiteral("businessprice")));
    open(CommandId::SqmPrices, [](QDialog& sqm) {
        save(sqm, QStringLiteral("sqmprice"));
        // Two price changes, which the audit trail records.
        auto* grid = findCtrl<CGridCtrl>(&sqm, 1009);
        for (const auto& [row, price] : {std::pair{1, "22"}, std::pair{2, "26.50"}}) {
            grid->setFocusCell(row, 1);
            Q_EMIT grid->clicked(row, 1);
            typeText(sqm, 1010, QString::fromUtf8(price));
            DialogDriver::click(sqm, 1006);
        }
    });
    open(CommandId::MenuCustomerPrices, [&](QDialog& dialog) {
        auto& records = static_cast<CCustomerDlg&>(dialog);
        const int row = rowOf(records.grid(), 1, QStringLiteral("金星文化传媒"));
        records.grid()->setFocusCell(row, 1);
        Q_EMIT records.grid()->clicked(row, 1);
        dialogs.then(shot(QStringLiteral("customprice")));
        DialogDriver::click(records, 1008);
    });
    open(CommandId::MenuFindOrder, [&](QDialog& find) {
        typeText(find, 1010, orderNumber);
        save(find, QStringLiteral("queryorder"));
    });
    open(CommandId::FindCustomer, [](QDialog& find) {
        QTest::keyClicks(findCtrl<QLineEdit>(&find, 1010), QStringLiteral("w"));
        QTest::qWait(300);
        save(find, QStringLiteral("customerfind"));
    });

    // The customer records, and from them one customer's deposits,
    // write-off and statement.
    open(CommandId::Customers, [&](QDialog& dialog) {
        auto& records = static_cast<CCustomerDlg&>(dialog);
        fitToScreen(records);
        save(records, QStringLiteral("customers"));
        const auto choose = [&](const QString& name) {
            const int row = rowOf(records.grid(), 1, name);
            records.grid()->setFocusCell(row, 1);
            Q_EMIT records.grid()->clicked(row, 1);
            records.grid()->ensureVisible(row, 1);
        };
        choose(QStringLiteral("徐平"));
        dialogs.then(shot(QStringLiteral("deposits")));
        DialogDriver::click(records, 1012);
        choose(QStringLiteral("金星文化传媒"));
        dialogs.then(shot(QStringLiteral("writeoff")));
        DialogDriver::click(records, 1014);
        dialogs.then([](QDialog& statement) {
            fitToScreen(statement);
            for (auto* box : statement.findChildren<QComboBox*>()) {
                if (box->findText(QStringLiteral("全部")) >= 0)
                    box->setCurrentIndex(box->findText(QStringLiteral("全部")));
            }
            DialogDriver::click(statement, 1005);
            QTest::qWait(500);
            save(statement, QStringLiteral("statement"));
        });
        DialogDriver::click(records, 1016);
    });

    open(CommandId::MenuHistoryQuery, [](QDialog& history) {
        fitToScreen(history);
        findCtrl<QDateEdit>(&history, 1042)->setDate(kMoment.date().addDays(-6));
        findCtrl<QDateEdit>(&history, 1043)->setDate(kMoment.date());
        DialogDriver::click(history, 1);
        QTest::qWait(1500);
        save(history, QStringLiteral("history"));
    });
    open(CommandId::MenuDebtStatistics, [](QDialog& debts) {
        fitToScreen(debts);
        DialogDriver::click(debts, 1005);
        QTest::qWait(1500);
        save(debts, QStringLiteral("debtstat"));
    });
    open(CommandId::MenuSalesStatistics, [](QDialog& dialog) {
        auto& sales = static_cast<CSalesStatDlg&>(dialog);
        fitToScreen(sales);
        DialogDriver::click(sales, 1005);
        QTest::qWait(1500);
        save(sales, QStringLiteral("salesstat"));
        sales.tabs()->setCurrentIndex(1);
        save(sales, QStringLiteral("saleschart"));
    });

    open(CommandId::PrintSettings, shot(QStringLiteral("printset")));
    // Backups go to another disk, and come back from there.
    open(CommandId::Backup, [&](QDialog& dialog) {
        auto& backup = static_cast<CBackupDlg&>(dialog);
        const QString folder = QStringLiteral("/media/备份盘/Pavo备份");
        prompter.setNextFileName(folder);
        findCtrl<QPushButton>(backup.tabs()->widget(0), 1005)->click();
        save(backup, QStringLiteral("backup"));
        backup.tabs()->setCurrentIndex(1);
        prompter.setNextFileName(folder + QStringLiteral("/20251106183005.mdb"));
        findCtrl<QPushButton>(backup.tabs()->widget(1), 1005)->click();
        save(backup, QStringLiteral("restore"));
    });
    open(CommandId::Users, shot(QStringLiteral("permissions")));
    open(CommandId::MenuAuditLog, [](QDialog& log) {
        fitToScreen(log);
        for (auto* box : log.findChildren<QComboBox*>()) {
            if (box->findText(QStringLiteral("全部")) >= 0 && box->count() == 2)
                box->setCurrentIndex(box->findText(QStringLiteral("全部")));
        }
        DialogDriver::click(log, 1005);
        QTest::qWait(800);
        save(log, QStringLiteral("auditlog"));
    });
    std::printf("%s\n", qPrintable(orderNumber));
    return 0;
}

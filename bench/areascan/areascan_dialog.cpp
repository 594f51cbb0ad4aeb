// Opens the area-scan dialog on a scratch data folder, scans FOLDER with its
// sub-folders and prints how long the scan took from the click on
// 扫描文件夹 until the list was complete, and the longest stall of the
// window meanwhile: a 10 ms timer records the gaps between its turns of the
// event loop. With --stop-after MS the scan is stopped after MS ms and the
// time from 停止扫描 until the scan had ended is printed too. With a picture
// name the dialog is saved as a PNG picture after the scan.
//
//   areascan_dialog FOLDER [--merge] [--stop-after MS] [PICTURE.png]

#include "order/Order.h"
#include "pricing/PriceRepository.h"
#include "scan/CAreaScanDlg.h"
#include "store/Database.h"
#include "ui/AppContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// Answers the folder chooser with the folder to scan; nothing else is asked.
class FolderPrompter : public MessageBoxPrompter {
public:
    explicit FolderPrompter(QString folder) : m_folder(std::move(folder)) {}
    QString folderName(QWidget*, const QString&, const QString&) override { return m_folder; }

private:
    QString m_folder;
};

template <typename T> T* control(QWidget* root, int ctrlId) {
    for (T* child : root->findChildren<T*>()) {
        if (child->property("ctrlId").toInt() == ctrlId)
            return child;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool merge = args.removeAll(QStringLiteral("--merge")) > 0;
    qint64 stopAfter = -1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--stop-after")); at > 0) {
        stopAfter = args.value(at + 1).toLongLong();
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        std::fputs("usage: areascan_dialog FOLDER [--merge] [--stop-after MS] [PICTURE.png]\n",
                   stderr);
        return 2;
    }
    QTemporaryDir dataFolder;
    const DataFolderFiles files(dataFolder.path());
    Database db;
    DataStore::open(db, files);
    PriceRepository(db).addDefaultMaterial(QStringLiteral("相纸"), QStringLiteral("35"));
    PriceRepository(db).addDefaultMaterial(QStringLiteral("背胶"), QStringLiteral("80"));
    FolderPrompter prompter(args.at(1));
    SystemClock systemClock;
    AppContext context(files, db, prompter, systemClock);
    Order order;

    CAreaScanDlg dialog(context, QStringLiteral("guest"), false, order);
    dialog.show();
    control<QCheckBox>(&dialog, 1019)->setChecked(true);
    control<QCheckBox>(&dialog, 1044)->setChecked(merge);
    control<QPushButton>(&dialog, 1005)->click();
    QEventLoop loop;
    QObject::connect(&dialog, &CAreaScanDlg::scanEnded, &loop, &QEventLoop::quit);

    QElapsedTimer sinceTurn;
    qint64 longestStall = 0;
    QTimer turns;
    turns.setInterval(10);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestStall = qMax(longestStall, sinceTurn.restart());
    });
    QElapsedTimer sinceStop;
    if (stopAfter >= 0) {
        QTimer::singleShot(stopAfter, [&] {
            sinceStop.start();
            control<QPushButton>(&dialog, 1046)->click();
        });
    }
    QElapsedTimer timer;
    timer.start();
    sinceTurn.start();
    turns.start();
    control<QPushButton>(&dialog, 1006)->click();
    // The end of the scan is work of the window too, up to scanEnded.
    QObject::connect(&dialog, &CAreaScanDlg::scanEnded, [&] {
        longestStall = qMax(longestStall, sinceTurn.elapsed());
    });
    loop.exec();
    const qint64 ms = timer.elapsed();
    const qint64 stopMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    turns.stop();
    QTextStream out(stdout);
    out << "lines " << dialog.scanList().rows().size() << ", quantity "
        << dialog.scanList().totals().quantity << ", " << ms << " ms, longest stall "
        << longestStall << " ms";
    if (stopMs >= 0)
        out << ", stopped after " << stopMs << " ms";
    out << '\n';
    if (args.size() > 2) {
        dialog.resize(1100, 640);
        app.processEvents();
        dialog.grab().save(args.at(2));
    }
    return 0;
}

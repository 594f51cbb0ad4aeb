// Opens the area-scan dialog on a scratch data folder, scans FOLDER with its
// sub-folders and prints how long the scan took from the click on
// 扫描文件夹 until the list was complete. With a second argument the dialog
// is saved as a PNG picture after the scan.
//
//   areascan_dialog FOLDER [PICTURE.png]

#include "app/AppContext.h"
#include "order/Order.h"
#include "pricing/PriceRepository.h"
#include "scan/CAreaScanDlg.h"
#include "store/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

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
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: areascan_dialog FOLDER [PICTURE.png]\n", stderr);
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
    control<QPushButton>(&dialog, 1005)->click();
    QEventLoop loop;
    QObject::connect(&dialog, &CAreaScanDlg::scanEnded, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    control<QPushButton>(&dialog, 1006)->click();
    loop.exec();
    const qint64 ms = timer.elapsed();
    QTextStream(stdout) << "lines " << dialog.scanList().rows().size() << ", quantity "
                        << dialog.scanList().totals().quantity << ", " << ms << " ms\n";
    if (args.size() > 2) {
        dialog.resize(1100, 640);
        app.processEvents();
        dialog.grab().save(args.at(2));
    }
    return 0;
}

// Opens the photo selection dialog on a folder, waits for its thumbnails,
// adds a few photos and saves a picture of the window, for looking at the
// screen as the operator sees it. Not a test: run it by hand under Xvfb.
//
//   photo_screenshot FOLDER OUTPUT.png

#include "ScriptedPrompter.h"
#include "TestData.h"

#include "order/Order.h"
#include "photo/CPhotoSelectDlg.h"
#include "photo/CShellFolderTree.h"
#include "photo/ThumbnailList.h"
#include "pricing/PriceRepository.h"
#include "ui/AppContext.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    TempDataFolder folder;
    Database db;
    DataStore::open(db, folder.files());
    PriceRepository prices(db);
    prices.addDefaultBusiness("制作", "相册", "10寸", "本", "60");
    prices.addDefaultBusiness("数码", "冲印", "5寸", "张", "1");
    prices.addDefaultBusiness("照相", "证件照", "一寸", "版", "20");
    prices.addDefaultBusiness("零售", "相片", "6寸", "张", "1.50");
    prices.addDefaultBusiness("零售", "相片", "7寸", "张", "2");
    ScriptedPrompter prompter;
    SystemClock clock;
    AppContext context(folder.files(), db, prompter, clock);
    Order order;

    CPhotoSelectDlg dialog(context, QStringLiteral("系统默认"), order);
    dialog.show();
    dialog.folderTree()->selectFolder(args.at(1));
    QTest::qWait(200);
    ThumbnailList* list = dialog.thumbnails();
    for (int waited = 0; waited < 600 && (list->count() == 0 || list->isMakingThumbnails());
         ++waited)
        QTest::qWait(100);
    for (int row : {0, 2, 3}) {
        list->setCurrentRow(row);
        findCtrl<QPushButton>(&dialog, 1005)->click();
    }
    QTest::qWait(300);
    return dialog.grab().save(args.at(2)) ? 0 : 1;
}

#include "app/CPrintShopApp.h"

#include "app/COrderEntryDlg.h"
#include "app/DataFolder.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/WidgetLook.h"

#include <QCoreApplication>

int CPrintShopApp::run(const Options& options) {
    // Held until the process ends; the system frees it if the process dies.
    SingleInstanceGuard guard(options.lockPath);
    if (!guard.acquire()) {
        m_prompter.inform(nullptr, caption(), alreadyRunningText());
        return 0;
    }

    // Screen readers name every box by its label.
    WidgetLook::nameBoxesOfEveryWindow(QCoreApplication::instance());

    Database db;
    DataFolderFiles files(DataFolder::resolve(options.dataFolder));
    files.setDatabaseUrl(options.databaseUrl);
    AppContext context(files, db, m_prompter, m_clock);
    if (options.prepare)
        options.prepare(context);

    COrderEntryDlg window(context);
    if (window.initialise() == COrderEntryDlg::Start::LoginFailed)
        return 0;
    window.exec();
    return 0;
}

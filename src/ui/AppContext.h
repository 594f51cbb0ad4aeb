#pragma once

#include "core/Clock.h"
#include "core/OperatorSession.h"
#include "ui/PrinterChooser.h"
#include "store/DataStore.h"
#include "ui/Prompter.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

#include <functional>

class Database;

// What every screen is handed: the data folder, the one database connection,
// the prompts, the clock and the operator of this run. Modal dialogs are run
// and web pages opened through it, so that tests can drive them.
struct AppContext {
    AppContext(DataFolderFiles folderFiles, Database& database, Prompter& prompts, Clock& time)
        : files(std::move(folderFiles)), db(database), prompter(prompts), clock(time) {}

    DataFolderFiles files;
    Database& db;
    Prompter& prompter;
    Clock& clock;
    OperatorSession session;

    std::function<int(QDialog&)> runModal = [](QDialog& dialog) { return dialog.exec(); };
    // Empty: the system print dialog chooses the printer.
    PrinterChooser printerChooser;
    std::function<bool(const QUrl&)> openUrl = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
};

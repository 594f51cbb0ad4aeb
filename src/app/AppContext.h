#pragma once

#include "app/Clock.h"
#include "app/OperatorSession.h"
#include "app/Prompter.h"
#include "print/ReceiptPrintJob.h"
#include "store/DataStore.h"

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
    ReceiptPrintJob::PrinterChooser printerChooser;
    std::function<bool(const QUrl&)> openUrl = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
};

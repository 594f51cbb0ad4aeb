/*
 * Starts the program: prepares the process, reads the data folder and database options and hands
 * control to CPrintShopApp, whose run() gives the exit code.
 */
#include "app/CPrintShopApp.h"
#include "app/DataFolder.h"
#include "app/FreedMemory.h"
#include "app/LocalTimeZone.h"
#include "app/QtTranslations.h"
#include "core/Clock.h"
#include "ui/Prompter.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    pinLocalTimeZone();
    keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pavotill"));
    QApplication::setOrganizationName(QStringLiteral("Pavo"));
    // Comes before the first message box, so that its standard buttons are in Chinese; a missing
    // catalogue does not stop the start.
    installQtTranslations(app);

    QStringList arguments = QApplication::arguments();
    QString error;
    CPrintShopApp::Options options;
    options.dataFolder = DataFolder::takeOption(&arguments, &error);
    // An error from the folder option skips this read, so that error is the one shown.
    if (error.isEmpty())
        options.databaseUrl = DataFolder::takeValue(&arguments, QStringLiteral("--database"),
                                                    QStringLiteral("a URL"), &error);
    MessageBoxPrompter prompter;
    if (!error.isEmpty()) {
        prompter.inform(nullptr, CPrintShopApp::caption(), error, true);
        return 2;
    }
    SystemClock clock;
    return CPrintShopApp(prompter, clock).run(options);
}

/*
 * Picks the command named by the first argument and runs it. The application object is made first,
 * then the command name and the --database option are taken from the arguments, and the rest goes
 * to the matching entry of kCommands together with the output streams and the database URL. The
 * command's return value becomes the exit code. Missing or unknown commands print the usage text
 * and give 2.
 */
#include "app/DataFolder.h"
#include "Commands.h"
#include "ToolApplication.h"

#include <QCoreApplication>

#include <memory>

namespace {

struct Entry {
    const char* name;
    ToolCommand run;
    // Printed after two spaces by printUsage, so it repeats the command name but not the
    // program's.
    const char* usage;
};

// Names are matched exactly, and the usage text lists the commands in this order. A new command
// needs only a row here to be found and listed.
const Entry kCommands[] = {
    {"init-db", runInitDb, "init-db [--data-dir DIR]"},
    {"receipt", runReceipt, "receipt [--data-dir DIR] --order DH --pdf FILE [--dpi N]"},
    {"statement", runStatement,
     "statement [--data-dir DIR] --customer NAME [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
     "--pdf FILE"},
    {"measure", runMeasure, "measure [--recursive] PATH..."},
    {"scan", runScan,
     "scan FOLDER [--subfolders] [--merge none|folder|all] [--level N] [--customer NAME] "
     "[--type NAME] [--data-dir DIR]"},
    {"business-scan", runBusinessScan, "business-scan FOLDER [--customer NAME] [--data-dir DIR]"},
    {"backup", runBackup, "backup [--data-dir DIR] [--to FOLDER]"},
    {"reset-password", runResetPassword, "reset-password [--data-dir DIR] --user NAME"},
    {"gen-demo", runGenDemo, "gen-demo [--data-dir DIR] [--size small|large] [--seed N]"},
    {"copy-db", runCopyDb,
     "copy-db --from DIR --to postgresql://USER@HOST:PORT/NAME | "
     "--from postgresql://USER@HOST:PORT/NAME --to DIR"},
};

void printUsage(QTextStream& err) {
    err << "usage: pavotool COMMAND [--database postgresql://USER@HOST:PORT/NAME] [options]\n"
           "commands:\n";
    for (const Entry& e : kCommands)
        err << "  " << e.usage << '\n';
}

} // namespace

int main(int argc, char* argv[]) {
    // No command shows a window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = makeToolApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pavotill"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pavo"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    // Needs the application object made above; mid(1) drops the program's own name.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage(err);
        return 2;
    }
    // The command name has to come first: in "pavotool --database URL scan" the name read is
    // "--database", which matches no entry and ends in the usage text.
    const QString name = arguments.takeFirst();
    QString error;
    // Taken out here for all commands, so that their own checks for leftover arguments do not trip
    // over it.
    const QString database = DataFolder::takeValue(&arguments, QStringLiteral("--database"),
                                                   QStringLiteral("a URL"), &error);
    if (!error.isEmpty()) {
        err << error << '\n';
        return 2;
    }
    for (const Entry& e : kCommands) {
        if (name == QLatin1String(e.name)) {
            const int code = e.run(arguments, ToolIo{out, err, database});
            out.flush();
            err.flush();
            return code;
        }
    }
    printUsage(err);
    return 2;
}

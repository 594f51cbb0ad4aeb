#include "Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Entry {
    const char* name;
    ToolCommand run;
    const char* usage;
};

const Entry kCommands[] = {
    {"init-db", runInitDb, "init-db [--data-dir DIR]"},
    {"receipt", runReceipt, "receipt [--data-dir DIR] --order DH --pdf FILE [--dpi N]"},
    {"measure", runMeasure, "measure [--recursive] PATH..."},
    {"scan", runScan,
     "scan FOLDER [--subfolders] [--merge none|folder|all] [--level N] [--customer NAME] "
     "[--type NAME] [--data-dir DIR]"},
    {"business-scan", runBusinessScan, "business-scan FOLDER [--customer NAME] [--data-dir DIR]"},
    {"backup", runBackup, "backup [--data-dir DIR] [--to FOLDER]"},
    {"gen-demo", runGenDemo, "gen-demo [--data-dir DIR] [--size small|large] [--seed N]"},
};

void printUsage(QTextStream& err) {
    err << "usage: pavotool COMMAND [options]\ncommands:\n";
    for (const Entry& e : kCommands)
        err << "  " << e.usage << '\n';
}

// Commands that only read files do without the GUI application object and
// start several times faster; shops run them over folders from scripts.
bool needsGui(int argc, char* argv[]) {
    return !(argc > 1 && std::strcmp(argv[1], "measure") == 0);
}

} // namespace

int main(int argc, char* argv[]) {
    // A GUI application object lets the commands that render receipts use
    // fonts; no command shows a window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        needsGui(argc, argv) ? std::make_unique<QGuiApplication>(argc, argv)
                             : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pavotill"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pavo"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const QString name = arguments.takeFirst();
    for (const Entry& e : kCommands) {
        if (name == QLatin1String(e.name)) {
            const int code = e.run(arguments, ToolIo{out, err});
            out.flush();
            err.flush();
            return code;
        }
    }
    printUsage(err);
    return 2;
}

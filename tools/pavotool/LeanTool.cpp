#include "Commands.h"
#include "ToolApplication.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

// Shops run `pavotool measure` over folders from scripts, where start-up is
// most of the time: QtGui, QtSql and their fifty libraries take longer to load
// than measuring a folder of headers. So this entry links QtCore alone and
// replaces itself with pavotool-full for every other command, which thereby
// gets the very same arguments, standard streams and exit code.

namespace {

// The arguments as the system gave them, untouched by any Qt conversion.
char** g_commandLine = nullptr;

int runInFullTool(ToolIo io) {
    const QString fullTool =
        QCoreApplication::applicationDirPath() + QStringLiteral("/pavotool-full");
    io.out.flush();
    io.err.flush();
    ::execv(QFile::encodeName(fullTool).constData(), g_commandLine);
    io.err << "pavotool: cannot start " << fullTool << ": " << std::strerror(errno) << '\n';
    return 1;
}

} // namespace

std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv) {
    g_commandLine = argv;
    return std::make_unique<QCoreApplication>(argc, argv);
}

int runInitDb(QStringList, ToolIo io) {
    return runInFullTool(io);
}

int runReceipt(QStringList, ToolIo io) {
    return runInFullTool(io);
}

int runScan(QStringList, ToolIo io) {
    return runInFullTool(io);
}

int runBusinessScan(QStringList, ToolIo io) {
    return runInFullTool(io);
}

int runBackup(QStringList, ToolIo io) {
    return runInFullTool(io);
}

int runGenDemo(QStringList, ToolIo io) {
    return runInFullTool(io);
}

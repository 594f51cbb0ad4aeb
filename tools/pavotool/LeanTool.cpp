#include "Commands.h"
#include "scan/ImageReaderSize.h"
#include "ToolApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cerrno>
#include <cstdio>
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

// Asked of the system, since there is no application object to ask.
QString toolFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

int runInFullTool(ToolIo io) {
    const QString fullTool = toolFolder() + QStringLiteral("/pavotool-full");
    io.out.flush();
    io.err.flush();
    ::execv(QFile::encodeName(fullTool).constData(), g_commandLine);
    io.err << "pavotool: cannot start " << fullTool << ": " << std::strerror(errno) << '\n';
    return 1;
}

using SizeFunction = void (*)(const QString& path, QSize* size);

SizeFunction loadImageReaderModule() {
    QLibrary module(toolFolder() + QStringLiteral("/pavotool-imagereader"));
    const auto size = reinterpret_cast<SizeFunction>(module.resolve("pavotoolImageReaderSize"));
    if (!size) {
        std::fprintf(stderr, "pavotool: files of other formats are not measured: %s\n",
                     qPrintable(module.errorString()));
    }
    return size;
}

} // namespace

std::unique_ptr<QCoreApplication> makeToolApplication(int&, char** argv) {
    g_commandLine = argv;
    return nullptr;
}

// QImageReader comes from the module pavotool-imagereader beside the
// executable, loaded once, the first time a file of a format our own readers
// do not know is met. Without the module such files are simply not measured.
QSize imageReaderSize(const QString& path) {
    static const SizeFunction size = loadImageReaderModule();
    QSize result;
    if (size)
        size(path, &result);
    return result;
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

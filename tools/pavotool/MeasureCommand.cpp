#include "Commands.h"

#include "scan/MeasureImageFile.h"
#include "store/TextNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const char kUsage[] = "usage: pavotool measure [--recursive] PATH...\n";

struct MeasureRun {
    ToolIo io;
    bool recursive = false;
    // Folders already walked, so that a link back up the tree ends the walk.
    QSet<QString> visited;

    void file(const QString& path) {
        const ImageMeasurement m = MeasureImageFile(path);
        if (!m.success)
            return;
        io.out << TextNumber::fixed(m.widthCm, 4) << '\t' << TextNumber::fixed(m.heightCm, 4)
               << '\t' << QDir::toNativeSeparators(path) << '\n';
    }

    void folder(const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (visited.contains(canonical))
            return;
        visited.insert(canonical);
        const QDir dir(path);
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        if (recursive)
            filters |= QDir::Dirs;
        const QFileInfoList entries = dir.entryInfoList(filters, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString entryPath = dir.filePath(entry.fileName());
            if (entry.isDir())
                folder(entryPath);
            else
                file(entryPath);
        }
    }

    void path(const QString& p) {
        if (QFileInfo(p).isDir())
            folder(p);
        else
            file(p);
    }
};

} // namespace

int runMeasure(QStringList arguments, ToolIo io) {
    MeasureRun run{io, false, {}};
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--recursive"))
            run.recursive = true;
        else
            paths << argument;
    }
    const bool unknownOption = std::any_of(paths.cbegin(), paths.cend(), [](const QString& p) {
        return p.startsWith(QLatin1String("--"));
    });
    if (paths.isEmpty() || unknownOption) {
        io.err << kUsage;
        return 2;
    }
    for (const QString& p : paths) {
        // A dangling link is still a named file: it is simply not measured.
        const QFileInfo info(p);
        if (!info.exists() && !info.isSymLink()) {
            io.err << "pavotool measure: no such file or folder: " << p << '\n';
            return 2;
        }
    }
    for (const QString& p : paths)
        run.path(p);
    return 0;
}

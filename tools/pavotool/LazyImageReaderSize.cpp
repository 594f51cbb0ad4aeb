#include "scan/ImageReaderSize.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

// The lean pavotool's imageReaderSize(): QImageReader comes from the module
// pavotool-imagereader beside the executable, loaded once, the first time a
// file of a format our own readers do not know is met. Without the module
// such files are simply not measured.

namespace {

using SizeFunction = void (*)(const QString& path, QSize* size);

SizeFunction loadImageReaderModule() {
    QLibrary module(QCoreApplication::applicationDirPath() +
                    QStringLiteral("/pavotool-imagereader"));
    const auto size = reinterpret_cast<SizeFunction>(module.resolve("pavotoolImageReaderSize"));
    if (!size) {
        std::fprintf(stderr, "pavotool: files of other formats are not measured: %s\n",
                     qPrintable(module.errorString()));
    }
    return size;
}

} // namespace

QSize imageReaderSize(const QString& path) {
    static const SizeFunction size = loadImageReaderModule();
    QSize result;
    if (size)
        size(path, &result);
    return result;
}

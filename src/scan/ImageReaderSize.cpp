#include "scan/ImageReaderSize.h"

#include <QImageReader>

QSize imageReaderSize(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Only plugins that read the size from the header: never decode pixels.
    if (!reader.canRead() || !reader.supportsOption(QImageIOHandler::Size))
        return {};
    return reader.size();
}

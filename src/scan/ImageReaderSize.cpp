#include "scan/ImageReaderSize.h"

#include <QFile>
#include <QImageReader>

PixelSize imageReaderSize(const std::string& localPath) {
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(localPath)));
    reader.setDecideFormatFromContent(true);
    // Only plugins that read the size from the header: never decode pixels.
    if (!reader.canRead() || !reader.supportsOption(QImageIOHandler::Size))
        return {};
    const QSize size = reader.size();
    return {size.width(), size.height()};
}

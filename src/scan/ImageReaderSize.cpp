#include "scan/ImageReaderSize.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Only plugins that read the size from the header: never decode pixels.
QSize headerSize(QImageReader& reader) {
    if (!reader.canRead() || !reader.supportsOption(QImageIOHandler::Size))
        return {};
    return reader.size();
}

} // namespace

PixelSize imageReaderSize(const std::string& localPath) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(localPath));
    // Formats without a signature cannot be told by their content: a TGA
    // file passes for a Windows cursor. So the format that the extension
    // names is asked first, and the content is guessed from only when that
    // plugin cannot read the file (a file under another format's name).
    QImageReader named(path, QFileInfo(path).suffix().toLower().toLatin1());
    named.setAutoDetectImageFormat(false);
    QSize size = headerSize(named);
    if (!size.isValid()) {
        QImageReader guessed(path);
        guessed.setDecideFormatFromContent(true);
        size = headerSize(guessed);
    }
    return {size.width(), size.height()};
}

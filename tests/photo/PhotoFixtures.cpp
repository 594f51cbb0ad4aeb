/*
 * Makes the files that the photo tests read: images of one flat colour, JPEGs with an EXIF
 * thumbnail built in, and plain bytes under any name. Encoding goes through QImageWriter at
 * quality 90, so a JPEG's colours come back only roughly. Nothing reports a failed write; a test
 * notices when it reads the file.
 */
#include "PhotoFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

QString writePhoto(const QString& folder, const QString& name, const QSize& size,
                   const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    QImageWriter writer(path); // the format follows the extension
    writer.setQuality(90);
    writer.write(image);
    return path;
}

QByteArray jpegOf(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return buffer.data();
}

QString writePhotoWithThumbnail(const QString& folder, const QString& name, const QSize& size,
                                const QSize& thumbnailSize, ExifThumbnailBlock block,
                                const QColor& colour, const QColor& thumbnailColour) {
    // A thumbnail already in the block is kept, so a caller can pass in broken bytes;
    // `thumbnailSize` and `thumbnailColour` then have no effect.
    if (block.thumbnail.isEmpty())
        block.thumbnail = jpegOf(thumbnailSize, thumbnailColour);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(withExifThumbnail(jpegOf(size, colour), block));
    return path;
}

void writeText(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

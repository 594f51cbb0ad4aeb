#include "PhotoFixtures.h"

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

void writeText(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

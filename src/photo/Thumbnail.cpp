#include "photo/Thumbnail.h"

#include "store/RegularFile.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <functional>

namespace Thumbnail {

namespace {

const QColor kFrame(192, 192, 192);

QImage framedCell() {
    QImage cell(kCell, QImage::Format_RGB32);
    cell.fill(Qt::white);
    return cell;
}

void drawFrame(QImage& cell) {
    QPainter painter(&cell);
    painter.setPen(kFrame);
    painter.drawRect(0, 0, kCell.width() - 1, kCell.height() - 1);
}

// Reads the photo shrunk to `target` while decoding where the format allows
// it; formats that cannot report their size beforehand are read whole.
QImage readScaled(QImageReader& reader, const QSize& knownSize,
                  const std::function<QSize(const QSize&)>& fit) {
    if (knownSize.isValid()) {
        const QSize target = fit(knownSize);
        if (target.isEmpty())
            return {};
        reader.setScaledSize(target);
        return reader.read();
    }
    const QImage whole = reader.read();
    if (whole.isNull())
        return {};
    const QSize target = fit(whole.size());
    if (target.isEmpty())
        return {};
    return whole.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The format the name's extension stands for, tried before the content is
// looked at, as a reader given the path itself would.
QByteArray formatOfName(const QString& path) {
    return QFileInfo(path).suffix().toLower().toLatin1();
}

} // namespace

QRect placement(const QSize& imageSize) {
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return {};
    const double ratio = double(imageSize.height()) / imageSize.width();
    if (ratio > double(kCell.height()) / kCell.width()) {
        const int width = int(kCell.height() / ratio);
        return QRect((kCell.width() - width) / 2, 0, width, kCell.height());
    }
    const int height = int(ratio * kCell.width());
    return QRect(0, (kCell.height() - height) / 2, kCell.width(), height);
}

QImage blankCell() {
    QImage cell = framedCell();
    drawFrame(cell);
    return cell;
}

QImage render(const QString& path) {
    QFile file;
    if (!openRegularFile(file, path))
        return blankCell();
    QImageReader reader(&file, formatOfName(path));
    reader.setAutoTransform(false);
    QRect place;
    const QImage photo = readScaled(reader, reader.size(), [&place](const QSize& size) {
        place = placement(size);
        return place.size();
    });
    if (photo.isNull())
        return blankCell();
    QImage cell = framedCell();
    {
        QPainter painter(&cell);
        painter.drawImage(place, photo);
    }
    drawFrame(cell);
    return cell;
}

QRect previewFit(const QSize& imageSize, const QSize& area) {
    if (imageSize.width() <= 0 || imageSize.height() <= 0 || area.isEmpty())
        return {};
    const double ratio = double(imageSize.height()) / imageSize.width();
    if (ratio > double(area.height()) / area.width()) {
        const int width = int(area.height() / ratio);
        return QRect((area.width() - width) / 2, 0, width, area.height());
    }
    const int height = int(ratio * area.width());
    return QRect(0, (area.height() - height) / 2, area.width(), height);
}

QImage loadPreview(const QString& path, const QSize& bound) {
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    QImageReader reader(&file, formatOfName(path));
    reader.setAutoTransform(false);
    return readScaled(reader, reader.size(), [&bound](const QSize& size) {
        return size.width() <= bound.width() && size.height() <= bound.height()
                   ? size
                   : size.scaled(bound, Qt::KeepAspectRatio);
    });
}

} // namespace Thumbnail

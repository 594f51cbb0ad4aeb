#include "photo/Thumbnail.h"

#include "scan/HeaderSource.h"
#include "scan/ImageHeader.h"
#include "store/RegularFile.h"

#include <QBuffer>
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

// Whether a picture of `small` has the shape of one of `large`: as if it had
// been shrunk from it exactly and each side rounded to whole pixels. A
// letterboxed or turned thumbnail has another shape.
bool hasShapeOf(const QSize& small, const QSize& large) {
    // With small = exact + (a, b), |a|, |b| <= 1/2, the skew is a*H - b*W.
    const qint64 skew =
        qint64(small.width()) * large.height() - qint64(small.height()) * large.width();
    return 2 * qAbs(skew) <= qint64(large.width()) + large.height();
}

// Whether a JPEG's bytes run to its end marker, after which cameras may pad
// with zeros. One cut short would still decode, its missing rows grey.
bool endsWhole(const QByteArray& jpeg) {
    qsizetype end = jpeg.size();
    while (end > 0 && jpeg.at(end - 1) == '\0')
        --end;
    return end >= 2 && jpeg.at(end - 2) == '\xFF' && jpeg.at(end - 1) == '\xD9';
}

// The thumbnail that cameras keep in the EXIF block of a JPEG, shrunk to the
// photo's place, when it can stand in for the photo: no smaller than that
// place, so it is never enlarged, and of the photo's shape. Only the file's
// first segments are read, so the photo itself is not touched. Null when the
// file has no such thumbnail.
QImage readEmbeddedThumbnail(const QString& path, QRect* place) {
    FileHeaderSource source(QFile::encodeName(path).toStdString());
    ImageHeader header;
    std::optional<EmbeddedJpeg> where;
    if (!source.isOpen() || readJpegHeader(source, &header, &where) != HeaderStatus::Read || !where)
        return {};
    const QSize photoSize(int(header.width), int(header.height));
    const QRect wanted = placement(photoSize);
    QByteArray bytes(qsizetype(where->length), Qt::Uninitialized);
    if (wanted.isEmpty() || !source.read(where->offset, bytes.data(), where->length) ||
        !endsWhole(bytes))
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.width() < wanted.width() || size.height() < wanted.height() ||
        !hasShapeOf(size, photoSize))
        return {};
    reader.setScaledSize(wanted.size());
    const QImage thumbnail = reader.read();
    if (!thumbnail.isNull())
        *place = wanted;
    return thumbnail;
}

// The photo decoded from the file and shrunk to its place.
QImage readPhoto(const QString& path, QRect* place) {
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    QImageReader reader(&file, formatOfName(path));
    reader.setAutoTransform(false);
    return readScaled(reader, reader.size(), [place](const QSize& size) {
        *place = placement(size);
        return place->size();
    });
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
    QRect place;
    QImage photo = readEmbeddedThumbnail(path, &place);
    if (photo.isNull())
        photo = readPhoto(path, &place);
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

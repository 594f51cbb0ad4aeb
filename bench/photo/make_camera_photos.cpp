// Writes COUNT photos of 6000 x 4000 pixels with camera-like content (smooth
// light, fine texture and sensor noise) as quality-95 JPEGs of about 8-10 MB.
// With --exif-thumbnail they carry, as camera files do, an EXIF block right
// after the start marker with a 160 x 107 JPEG thumbnail of the photo; with
// --exif-copy the photos in FOLDER stay plain and a copy of each with the
// thumbnail goes to DIR.
//
//   make_camera_photos [--exif-thumbnail] [--exif-copy DIR] FOLDER COUNT [NOISE]

#include "ExifThumbnail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

quint32 nextRandom(quint32& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

QImage makePhoto(int seed, int noise) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    const double phase = seed * 0.37;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth;
            const double light = 0.5 + 0.3 * std::sin(3.1 * fx + phase) * std::cos(2.3 * fy);
            const double texture =
                0.08 * std::sin(x * 0.05 + y * 0.031 + phase) * std::sin(y * 0.043 - x * 0.017);
            const quint32 r = nextRandom(state);
            auto channel = [&](double tint, int shift) {
                const int n = int((r >> shift) & 0xff) * noise / 255 - noise / 2;
                return qBound(0, int(255 * (light * tint + texture)) + n, 255);
            };
            line[x] =
                qRgb(channel(1.0, 0), channel(0.85 + 0.1 * fy, 8), channel(0.7 + 0.2 * fx, 16));
        }
    }
    return image;
}

QByteArray jpegOf(const QImage& image, int quality) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return buffer.data();
}

// The thumbnail a camera embeds: 160 pixels wide, of the photo's own shape.
QByteArray thumbnailOf(const QImage& photo) {
    constexpr int kThumbnailWidth = 160;
    const int height = qRound(double(kThumbnailWidth) * photo.height() / photo.width());
    return jpegOf(
        photo.scaled(kThumbnailWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 90);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    bool embed = false;
    QString copyFolder;
    for (int i = 1; i < args.size();) {
        if (args.at(i) == "--exif-thumbnail") {
            embed = true;
            args.removeAt(i);
        } else if (args.at(i) == "--exif-copy" && i + 1 < args.size()) {
            copyFolder = args.at(i + 1);
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_camera_photos [--exif-thumbnail] [--exif-copy DIR] "
                             "FOLDER COUNT [NOISE]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const int count = args.at(2).toInt();
    const int noise = args.size() > 3 ? args.at(3).toInt() : 20;
    QDir().mkpath(folder);
    if (!copyFolder.isEmpty())
        QDir().mkpath(copyFolder);
    QList<int> seeds;
    for (int i = 0; i < count; ++i)
        seeds.append(i);
    QtConcurrent::blockingMap(seeds, [&](int seed) {
        const QString name = QString("DSC_%1.JPG").arg(seed, 4, 10, QChar('0'));
        const QImage photo = makePhoto(seed, noise);
        const QByteArray plain = jpegOf(photo, 95);
        QByteArray withThumbnail;
        if (embed || !copyFolder.isEmpty()) {
            ExifThumbnailBlock block;
            block.thumbnail = thumbnailOf(photo);
            withThumbnail = withExifThumbnail(plain, block);
        }
        writeFile(QDir(folder).filePath(name), embed ? withThumbnail : plain);
        if (!copyFolder.isEmpty())
            writeFile(QDir(copyFolder).filePath(name), withThumbnail);
    });
    return 0;
}

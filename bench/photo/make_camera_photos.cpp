// Writes COUNT photos of 6000 x 4000 pixels with camera-like content (smooth
// light, fine texture and sensor noise) as quality-95 JPEGs of about 8-10 MB.
//
//   make_camera_photos FOLDER COUNT [NOISE]

#include <QCoreApplication>
#include <QDir>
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_camera_photos FOLDER COUNT [NOISE]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const int count = args.at(2).toInt();
    const int noise = args.size() > 3 ? args.at(3).toInt() : 20;
    QDir().mkpath(folder);
    QList<int> seeds;
    for (int i = 0; i < count; ++i)
        seeds.append(i);
    QtConcurrent::blockingMap(seeds, [&](int seed) {
        const QString path =
            QDir(folder).filePath(QString("DSC_%1.JPG").arg(seed, 4, 10, QChar('0')));
        QImageWriter writer(path, "jpg");
        writer.setQuality(95);
        writer.write(makePhoto(seed, noise));
    });
    return 0;
}

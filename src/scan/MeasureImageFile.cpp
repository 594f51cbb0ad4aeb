#include "scan/MeasureImageFile.h"

#include "scan/HeaderSource.h"
#include "scan/ImageHeader.h"
#include "scan/ImageReaderSize.h"
#include "scan/JfifHeader.h"

#include <QFileInfo>

#include <cmath>

namespace {

ImageMeasurement measured(double widthCm, double heightCm) {
    ImageMeasurement m;
    // A size that is zero, infinite or not a number is no measurement.
    m.success = widthCm > 0 && heightCm > 0 && std::isfinite(widthCm) && std::isfinite(heightCm);
    if (m.success) {
        m.widthCm = widthCm;
        m.heightCm = heightCm;
    }
    return m;
}

ImageMeasurement measureByJfifDensity(HeaderSource& source, bool* usable) {
    JfifHeader jpeg;
    *usable = false;
    if (!readJfifHeader(source, &jpeg))
        return {};
    ImageHeader header;
    header.width = jpeg.width;
    header.height = jpeg.height;
    header.resolution = jfifResolution(jpeg.densityUnit, jpeg.xDensity, jpeg.yDensity);
    *usable = header.resolution.isUsable();
    return *usable ? measured(header.widthCm(), header.heightCm()) : ImageMeasurement{};
}

// Formats read by Qt's own plugins: the size when the plugin gives it
// without decoding, at the resolution assumed for files that state none.
ImageMeasurement measureWithImageReader(const QString& path) {
    const QSize size = imageReaderSize(path);
    if (!size.isValid() || size.isEmpty())
        return {};
    ImageHeader header;
    header.width = quint32(size.width());
    header.height = quint32(size.height());
    return measured(header.widthCm(), header.heightCm());
}

} // namespace

MeasureRoute measureRouteFor(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (extension.contains(QLatin1String(".DB"), Qt::CaseInsensitive))
        return MeasureRoute::Skip;
    for (const char* jpegExtension : {".JPG", ".JPEG", ".JPE", ".JFIF"}) {
        if (extension.contains(QLatin1String(jpegExtension), Qt::CaseInsensitive))
            return MeasureRoute::Jpeg;
    }
    return MeasureRoute::General;
}

ImageMeasurement measureHeader(HeaderSource& source, MeasureRoute route, bool* knownFormat) {
    *knownFormat = true;
    if (route == MeasureRoute::Skip)
        return {};
    if (route == MeasureRoute::Jpeg) {
        bool usable = false;
        const ImageMeasurement byDensity = measureByJfifDensity(source, &usable);
        if (usable)
            return byDensity;
    }
    ImageHeader header;
    switch (readImageHeader(source, &header)) {
    case HeaderStatus::Read:
        return measured(header.widthCm(), header.heightCm());
    case HeaderStatus::Damaged:
        return {};
    case HeaderStatus::UnknownFormat:
        break;
    }
    *knownFormat = false;
    return {};
}

ImageMeasurement MeasureImageFile(const QString& path) {
    const MeasureRoute route = measureRouteFor(path);
    if (route == MeasureRoute::Skip)
        return {};
    FileHeaderSource source(path);
    if (!source.isOpen())
        return {};
    bool knownFormat = true;
    const ImageMeasurement m = measureHeader(source, route, &knownFormat);
    return knownFormat ? m : measureWithImageReader(path);
}

#include "scan/ImageMeasurement.h"

#include "scan/HeaderSource.h"
#include "scan/ImageHeader.h"
#include "scan/ImageReaderSize.h"
#include "scan/JfifHeader.h"

#include <algorithm>
#include <cctype>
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
ImageMeasurement measureWithImageReader(const std::string& localPath) {
    const PixelSize size = imageReaderSize(localPath);
    if (size.width <= 0 || size.height <= 0)
        return {};
    ImageHeader header;
    header.width = std::uint32_t(size.width);
    header.height = std::uint32_t(size.height);
    return measured(header.widthCm(), header.heightCm());
}

// The extensions looked for are ASCII, and no other character folds to an
// ASCII letter of theirs, so comparing ASCII letters alone is enough.
bool containsIgnoringCase(std::string_view text, std::string_view upperPart) {
    const auto sameLetter = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    };
    return std::search(text.begin(), text.end(), upperPart.begin(), upperPart.end(), sameLetter) !=
           text.end();
}

} // namespace

MeasureRoute measureRouteFor(std::string_view path) {
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    if (containsIgnoringCase(extension, ".DB"))
        return MeasureRoute::Skip;
    for (const char* jpegExtension : {".JPG", ".JPEG", ".JPE", ".JFIF"}) {
        if (containsIgnoringCase(extension, jpegExtension))
            return MeasureRoute::Jpeg;
    }
    if (extension.size() == 4 && containsIgnoringCase(extension, ".TGA"))
        return MeasureRoute::Targa;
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
    HeaderStatus status = readImageHeader(source, &header);
    // A file of another format under a TGA name is read as what it is.
    if (status == HeaderStatus::UnknownFormat && route == MeasureRoute::Targa)
        status = readTgaHeader(source, &header);
    switch (status) {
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

ImageMeasurement measureImageFileAt(const std::string& localPath) {
    const MeasureRoute route = measureRouteFor(localPath);
    if (route == MeasureRoute::Skip)
        return {};
    FileHeaderSource source(localPath);
    if (!source.isOpen())
        return {};
    bool knownFormat = true;
    const ImageMeasurement m = measureHeader(source, route, &knownFormat);
    return knownFormat ? m : measureWithImageReader(localPath);
}

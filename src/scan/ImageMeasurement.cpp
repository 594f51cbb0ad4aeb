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

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// Text as a person writes it: no control characters but the usual spacing.
// Bytes from 0x80 up are let through, for UTF-8 and the local 8-bit codes.
bool looksLikeText(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 ? b != 0x7f : b == '\t' || b == '\n' || b == '\r' || b == '\f';
    });
}

} // namespace

bool imageReaderMayRead(std::string_view path, std::string_view firstBytes) {
    // The names image formats go by, Qt's own and its plugins' (those of
    // other packages too): such a file is always offered to the readers.
    static constexpr std::string_view kImageExtensions[] = {
        "avif", "bmp",  "bw",  "cur",  "dds",  "dib",  "exr", "gif", "hdr",  "heic", "heif",
        "icb",  "icns", "ico", "iff",  "j2k",  "jfif", "jp2", "jpe", "jpeg", "jpg",  "jxl",
        "kra",  "mng",  "ora", "pbm",  "pcx",  "pfm",  "pgm", "pic", "png",  "pnm",  "ppm",
        "psb",  "psd",  "qoi", "ras",  "rgb",  "rgba", "sgi", "svg", "svgz", "tga",  "tif",
        "tiff", "vda",  "vst", "wbmp", "webp", "xbm",  "xcf", "xpm"};
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string extension = lowerAscii(name.substr(dot + 1));
        if (std::find(std::begin(kImageExtensions), std::end(kImageExtensions), extension) !=
            std::end(kImageExtensions))
            return true;
    }
    if (firstBytes.empty())
        return false;
    const std::string_view head = firstBytes.substr(0, 512);
    if (looksLikeText(head)) {
        // The formats written as text: XBM, XPM, SVG (XML), PNM and PFM,
        // Radiance HDR.
        const bool pnm = head.size() >= 2 && head[0] == 'P' &&
                         ((head[1] >= '1' && head[1] <= '7') || head[1] == 'f' || head[1] == 'F');
        return pnm || startsWith(head, "#?") || head.find("#define") != std::string_view::npos ||
               head.find("XPM") != std::string_view::npos ||
               head.find('<') != std::string_view::npos;
    }
    // Files of other kinds that turn up among photos.
    static constexpr std::string_view kOtherSignatures[] = {
        "%PDF-",                                   // PDF
        "PK\x03\x04",                              // ZIP, Office documents
        "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",        // older Office documents
        "Rar!\x1A\x07",                            // RAR
        std::string_view("7z\xBC\xAF\x27\x1C", 6), // 7-Zip
        "\x7F\x45\x4C\x46",                        // programs (ELF)
    };
    return std::none_of(std::begin(kOtherSignatures), std::end(kOtherSignatures),
                        [head](std::string_view signature) { return startsWith(head, signature); });
}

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
    if (knownFormat || !imageReaderMayRead(localPath, source.blockAt(0)))
        return m;
    return measureWithImageReader(localPath);
}

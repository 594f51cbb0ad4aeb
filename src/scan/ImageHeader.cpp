/*
 * Finds the pixel size and, where the format states one, the resolution of an image by reading
 * only its header. readImageHeader() picks a reader by the first bytes; the reader fetches fields
 * at fixed offsets or walks chunks or markers through HeaderSource, and ends in sized(), which
 * rejects a zero width or height. Each public entry first resets the header, so a format without a
 * usable resolution keeps the defaults. TGA has an entry of its own, as it has no signature to
 * choose it by.
 */
#include "scan/ImageHeader.h"

#include "scan/HeaderSource.h"
#include "scan/TiffDirectory.h"

#include <string_view>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// End limit for a TIFF file read on its own; EXIF data passes the end of its segment instead.
constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

std::uint16_t be16(const unsigned char* p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}
std::uint32_t be32(const unsigned char* p) {
    // The bytes are widened before shifting: as an int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t le16(const unsigned char* p) {
    return std::uint16_t(p[1] << 8 | p[0]);
}
std::int32_t le32(const unsigned char* p) {
    return std::int32_t(std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[1]) << 8 | p[0]);
}

// The length is passed in because some prefixes contain a zero byte, where a string length would
// stop early. A view shorter than the prefix does not match.
bool startsWith(std::string_view bytes, const char* prefix, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}

// libjpeg asks no more of a JPEG: stray bytes may follow the start marker.
bool isJpeg(std::string_view start) {
    return startsWith(start, "\xFF\xD8", 2);
}

// Stores the size even when it is refused, so callers must go by the status and not by the fields.
HeaderStatus sized(ImageHeader* header, std::uint32_t width, std::uint32_t height) {
    header->width = width;
    header->height = height;
    return width > 0 && height > 0 ? HeaderStatus::Read : HeaderStatus::Damaged;
}

// --- PNG: IHDR gives the size; pHYs, wherever it sits before the image
// data, the resolution. Chunks in between are stepped over unread.

HeaderStatus readPng(HeaderSource& source, ImageHeader* header) {
    constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;
    unsigned char ihdr[8 + 13];
    // The 21 bytes after the signature are the chunk length, its type and the 13 bytes of IHDR
    // data, so width and height sit at 8 and 12 in the buffer.
    if (!source.read(8, ihdr, sizeof ihdr) || be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4))
        return HeaderStatus::Damaged;
    const std::uint32_t width = be32(ihdr + 8), height = be32(ihdr + 12);
    if (width > kMaxLength || height > kMaxLength ||
        sized(header, width, height) != HeaderStatus::Read)
        return HeaderStatus::Damaged;
    // Signature, chunk head, IHDR data and checksum: the next chunk starts at 33.
    std::int64_t at = 8 + 8 + 13 + 4;
    for (;;) {
        unsigned char chunk[8];
        if (!source.read(at, chunk, sizeof chunk) || be32(chunk) > kMaxLength)
            return HeaderStatus::Damaged;
        const std::uint32_t length = be32(chunk);
        // Image data has begun without a pHYs chunk: the size is known and the default resolution
        // stands.
        if (!std::memcmp(chunk + 4, "IDAT", 4))
            return HeaderStatus::Read;
        if (!std::memcmp(chunk + 4, "IEND", 4))
            return HeaderStatus::Damaged;
        if (!std::memcmp(chunk + 4, "pHYs", 4)) {
            unsigned char phys[9];
            if (length != 9 || !source.read(at + 8, phys, sizeof phys))
                return HeaderStatus::Damaged;
            constexpr unsigned char kUnitMetre = 1;
            if (phys[8] == kUnitMetre)
                header->resolution = Resolution::perMetre(be32(phys), be32(phys + 4));
            // Covers densities of zero, which would otherwise end up as divisors in widthCm() and
            // heightCm().
            if (!header->resolution.isUsable())
                header->resolution = Resolution::screenDefault();
            return HeaderStatus::Read;
        }
        // Length, type and checksum take 12 bytes besides the data, so a chunk with 4 data bytes
        // moves the walk on by 16. Even an empty chunk advances it, so the loop ends at the latest
        // with the source.
        at += 12 + std::int64_t(length);
    }
}

// --- BMP: the info header holds size and pixels per metre; the old core
// header has no resolution.

HeaderStatus readBmp(HeaderSource& source, ImageHeader* header) {
    unsigned char info[4 + 36];
    // The info header follows the 14-byte file header and starts with its own size, which decides
    // the layout. Later reads start again at 14, so offsets into info count from the start of the
    // info header.
    if (!source.read(14, info, 4))
        return HeaderStatus::Damaged;
    const std::uint32_t infoSize = std::uint32_t(le32(info));
    if (infoSize == 12) {
        // OS/2 1.x: 16-bit width and height, then planes and bit count.
        if (!source.read(14, info, 12))
            return HeaderStatus::Damaged;
        return sized(header, le16(info + 4), le16(info + 6));
    }
    if (infoSize < 16)
        return HeaderStatus::Damaged;
    // The resolution fields end at byte 32 and are read only from headers of 40 bytes or more; for
    // shorter ones, 12 bytes cover size, width and height.
    const bool hasResolution = infoSize >= 40;
    if (!source.read(14, info, hasResolution ? 32 : 12))
        return HeaderStatus::Damaged;
    // The smallest 32-bit height is refused below because its negation at the end would overflow;
    // -600 becomes 600.
    const std::int32_t width = le32(info + 4), height = le32(info + 8);
    // A negative height marks rows stored top-down; the size is the same.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return HeaderStatus::Damaged;
    if (hasResolution) {
        const std::int32_t x = le32(info + 24), y = le32(info + 28);
        header->resolution = Resolution::perMetre(x, y);
        if (!header->resolution.isUsable())
            header->resolution = Resolution::screenDefault();
    }
    return sized(header, std::uint32_t(width), std::uint32_t(height < 0 ? -height : height));
}

// --- GIF: the logical screen; the format states no resolution.

HeaderStatus readGif(HeaderSource& source, ImageHeader* header) {
    unsigned char screen[4];
    // The screen size follows the six-byte signature, width first.
    if (!source.read(6, screen, sizeof screen))
        return HeaderStatus::Damaged;
    return sized(header, le16(screen), le16(screen + 2));
}

// --- TIFF

HeaderStatus readTiff(HeaderSource& source, ImageHeader* header) {
    const std::optional<TiffDirectory> directory = readTiffDirectory(source, 0, kUnbounded);
    if (!directory)
        return HeaderStatus::Damaged;
    // An unusable resolution must not replace the default already in the header.
    if (directory->resolution.isUsable())
        header->resolution = directory->resolution;
    return sized(header, directory->width, directory->height);
}

// --- JPEG: walks the markers up to the start of the scan. The frame
// header gives the size; the JFIF density when usable, else the EXIF
// resolution, gives the resolution.

struct JpegFacts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hasFrame = false;
    Resolution jfif;
    Resolution exif;
    // Set by the first EXIF segment, even if its directory proves unreadable; later ones are then
    // ignored.
    bool hasExif = false;
    // Looked for only when asked for: measuring has no use for it.
    std::optional<EmbeddedJpeg>* exifThumbnail = nullptr;
};

// The frame markers share their range with three others: 0xC4 (Huffman tables), 0xC8 (reserved)
// and 0xCC (arithmetic coding conditions).
bool isFrameMarker(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// These markers have no length field; treating them as segments would take the bytes that follow
// for a length.
bool isStandaloneMarker(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Here at points past the length field, and length no longer counts it. A segment that is too
// short or unreadable is passed over, and the marker walk decides whether the file is damaged.
void readJpegSegment(HeaderSource& source, unsigned char marker, std::int64_t at,
                     std::int64_t length, JpegFacts* facts) {
    if (isFrameMarker(marker) && !facts->hasFrame) {
        unsigned char frame[5];
        if (length >= 5 && source.read(at, frame, sizeof frame)) {
            facts->hasFrame = true;
            // Byte 0 is the sample precision; height comes before width.
            facts->height = be16(frame + 1);
            facts->width = be16(frame + 3);
        }
    } else if (marker == 0xE0) {
        unsigned char jfif[12];
        // Five identifier bytes and two version bytes precede the unit at 7; the densities follow
        // at 8 and 10.
        if (length >= 12 && source.read(at, jfif, sizeof jfif) && !std::memcmp(jfif, "JFIF\0", 5))
            facts->jfif = jfifResolution(jfif[7], be16(jfif + 8), be16(jfif + 10));
    } else if (marker == 0xE1 && !facts->hasExif) {
        unsigned char exif[6];
        if (length >= 6 && source.read(at, exif, sizeof exif) &&
            !std::memcmp(exif, "Exif\0\0", 6)) {
            facts->hasExif = true;
            // The TIFF structure begins after the six identifier bytes; the end of the segment
            // bounds it so that its offsets cannot lead into other data.
            if (const auto directory = readTiffDirectory(source, at + 6, at + length))
                facts->exif = directory->resolution;
            if (facts->exifThumbnail)
                *facts->exifThumbnail = readExifThumbnail(source, at + 6, at + length);
        }
    }
}

// Where the next marker starts at or after `at`, and its code; -1 when the
// source ends first. Cameras and editors leave stray bytes between segments
// (padding, a miscounted length); like libjpeg, everything up to an 0xFF is
// stepped over, as are fill bytes and the pair 0xFF 0x00, which is no marker.
std::int64_t nextMarker(HeaderSource& source, std::int64_t at, unsigned char* code) {
    for (;;) {
        const std::string_view block = source.blockAt(at);
        if (block.empty())
            return -1;
        const void* found = std::memchr(block.data(), 0xFF, block.size());
        if (!found) {
            at += std::int64_t(block.size());
            continue;
        }
        // The position is worked out before read() is called, since that may replace the block the
        // view points into. The code byte itself may lie in the next block, hence read() and not
        // the view.
        at += static_cast<const char*>(found) - block.data();
        if (!source.read(at + 1, code, 1))
            return -1;
        // Moves on by one only, as the second 0xFF may start the marker: in FF FF E0 the marker is
        // found at the second byte.
        if (*code == 0xFF)
            at += 1;
        else if (*code == 0x00)
            at += 2;
        else
            return at;
    }
}

HeaderStatus readJpeg(HeaderSource& source, ImageHeader* header,
                      std::optional<EmbeddedJpeg>* exifThumbnail = nullptr) {
    JpegFacts facts;
    facts.exifThumbnail = exifThumbnail;
    // Starts behind the two-byte start marker that the callers have checked.
    std::int64_t at = 2;
    for (;;) {
        unsigned char marker = 0;
        at = nextMarker(source, at, &marker);
        if (at < 0)
            return HeaderStatus::Damaged;
        at += 2;
        // Compressed data follows the start of scan, so the walk stops here and judges what it has
        // gathered.
        if (marker == 0xDA)
            break;
        if (isStandaloneMarker(marker))
            continue;
        // A second start marker or an end marker before any scan means there is no image to
        // measure.
        if (marker == 0xD8 || marker == 0xD9)
            return HeaderStatus::Damaged;
        unsigned char lengthBytes[2];
        // The length counts its own two bytes, so less than 2 is impossible. A stored 16 means 14
        // bytes of data.
        if (!source.read(at, lengthBytes, 2) || be16(lengthBytes) < 2)
            return HeaderStatus::Damaged;
        const std::int64_t length = be16(lengthBytes) - 2;
        readJpegSegment(source, marker, at + 2, length, &facts);
        at += 2 + length;
    }
    if (!facts.hasFrame)
        return HeaderStatus::Damaged;
    // Chosen after the walk, so the JFIF density wins whatever the order of the segments.
    if (facts.jfif.isUsable())
        header->resolution = facts.jfif;
    else if (facts.exif.isUsable())
        header->resolution = facts.exif;
    return sized(header, facts.width, facts.height);
}

} // namespace

// NaN fails the comparisons and infinity the finite tests, so a usable resolution can be divided
// by.
bool Resolution::isUsable() const {
    return x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y) && centimetresPerUnit > 0;
}

// Needs a non-zero resolution: 3000 pixels at 300 per unit and 2.54 cm per unit give 25.4 cm.
double ImageHeader::widthCm() const {
    return double(width) / resolution.x * resolution.centimetresPerUnit;
}

double ImageHeader::heightCm() const {
    return double(height) / resolution.y * resolution.centimetresPerUnit;
}

Resolution jfifResolution(int unit, std::uint16_t xDensity, std::uint16_t yDensity) {
    constexpr double kSmallestDensity = 1.0;
    // Both densities must exceed 1: the common 1 by 1 states only a pixel ratio, not a print size.
    if (!(xDensity > kSmallestDensity && yDensity > kSmallestDensity))
        return {};
    // Unit 0 means that no unit is stated; it is read as inches. Values other than 0 and 1 count
    // as centimetres.
    if (unit == 0 || unit == 1)
        return Resolution::perInch(xDensity, yDensity);
    return Resolution::perCentimetre(xDensity, yDensity);
}

HeaderStatus readJpegHeader(HeaderSource& source, ImageHeader* header,
                            std::optional<EmbeddedJpeg>* exifThumbnail) {
    *header = ImageHeader();
    // Cleared before the first return, so no thumbnail of an earlier image survives. The pointer
    // must not be null here, whereas readImageHeader() leaves the search out by passing none.
    exifThumbnail->reset();
    if (!isJpeg(source.blockAt(0)))
        return HeaderStatus::UnknownFormat;
    return readJpeg(source, header, exifThumbnail);
}

HeaderStatus readTgaHeader(HeaderSource& source, ImageHeader* header) {
    *header = ImageHeader();
    unsigned char tga[18];
    if (!source.read(0, tga, sizeof tga))
        return HeaderStatus::UnknownFormat;
    const unsigned char colourMapType = tga[1], imageType = tga[2], depth = tga[16];
    // Colour-mapped, true-colour and grey images, raw (1-3) or run-length
    // encoded (9-11), at the pixel depths that TGA writers use.
    const bool knownType =
        (imageType >= 1 && imageType <= 3) || (imageType >= 9 && imageType <= 11);
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // Without a signature, only the plausibility of these fields speaks for a TGA, so a mismatch
    // means an unknown format, not a damaged file.
    if (colourMapType > 1 || !knownType || !knownDepth)
        return HeaderStatus::UnknownFormat;
    return sized(header, le16(tga + 12), le16(tga + 14));
}

HeaderStatus readImageHeader(HeaderSource& source, ImageHeader* header) {
    *header = ImageHeader();
    // The view is used only for these comparisons; the chosen reader may replace the block behind
    // it.
    const std::string_view start = source.blockAt(0);
    if (startsWith(start, "\x89PNG\r\n\x1a\n", 8))
        return readPng(source, header);
    if (isJpeg(start))
        return readJpeg(source, header);
    // Both byte orders of classic TIFF (42, an asterisk) and BigTIFF (43, a plus sign).
    if (startsWith(start, "II*\0", 4) || startsWith(start, "MM\0*", 4) ||
        startsWith(start, "II+\0", 4) || startsWith(start, "MM\0+", 4))
        return readTiff(source, header);
    if (startsWith(start, "GIF87a", 6) || startsWith(start, "GIF89a", 6))
        return readGif(source, header);
    if (startsWith(start, "BM", 2))
        return readBmp(source, header);
    return HeaderStatus::UnknownFormat;
}

#include "scan/TiffDirectory.h"

#include "scan/HeaderSource.h"

namespace {

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
constexpr std::uint16_t kXResolution = 282;
constexpr std::uint16_t kYResolution = 283;
constexpr std::uint16_t kResolutionUnit = 296;
constexpr std::uint16_t kJpegInterchangeFormat = 0x0201;
constexpr std::uint16_t kJpegInterchangeFormatLength = 0x0202;

constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kTypeLong8 = 16;

// A directory longer than this is no real image's; it would only make a
// damaged BigTIFF, whose count has 64 bits, walk the whole file.
constexpr std::uint64_t kMostEntries = 0xFFFF;
// Farther than any file reaches; keeps the sums of offsets from overflowing.
constexpr std::uint64_t kFarthestOffset = std::uint64_t(1) << 62;

constexpr std::uint16_t kUnitInch = 2;
constexpr std::uint16_t kUnitCentimetre = 3;

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint64_t count = 0;
    std::int64_t valueAt = 0; // where the value field sits
};

class TiffReader {
public:
    TiffReader(HeaderSource& source, std::int64_t base, std::int64_t end)
        : m_source(source), m_base(base), m_end(end) {}

    // The byte order and the kind of file: a classic TIFF (version 42) or a
    // BigTIFF (43, with 8-byte offsets, counts and value fields).
    bool readHeader() {
        unsigned char mark[2];
        std::uint16_t version = 0;
        if (!bytes(0, mark, 2))
            return false;
        if (mark[0] == 'I' && mark[1] == 'I')
            m_bigEndian = false;
        else if (mark[0] == 'M' && mark[1] == 'M')
            m_bigEndian = true;
        else
            return false;
        if (!u16(2, &version))
            return false;
        if (version == 42)
            return true;
        std::uint16_t offsetSize = 0, reserved = 0;
        m_big = version == 43 && u16(4, &offsetSize) && offsetSize == 8 && u16(6, &reserved) &&
                reserved == 0;
        return m_big;
    }

    bool firstDirectory(std::int64_t* at) { return offset(m_big ? 8 : 4, at); }

    // The directory linked after the one at `directoryAt` with `count`
    // entries; false at the end of the chain and for a link back to itself.
    bool nextDirectory(std::int64_t directoryAt, std::uint64_t count, std::int64_t* at) {
        return offset(entryAt(directoryAt, count), at) && *at != 0 && *at != directoryAt;
    }

    bool entryCount(std::int64_t directoryAt, std::uint64_t* count) {
        std::uint16_t small = 0;
        if (m_big)
            return u64(directoryAt, count) && *count <= kMostEntries;
        if (!u16(directoryAt, &small))
            return false;
        *count = small;
        return true;
    }

    std::int64_t entryAt(std::int64_t directoryAt, std::uint64_t i) const {
        return m_big ? directoryAt + 8 + 20 * std::int64_t(i)
                     : directoryAt + 2 + 12 * std::int64_t(i);
    }

    bool u16(std::int64_t at, std::uint16_t* value) {
        unsigned char b[2];
        if (!bytes(at, b, 2))
            return false;
        *value = m_bigEndian ? std::uint16_t(b[0] << 8 | b[1]) : std::uint16_t(b[1] << 8 | b[0]);
        return true;
    }

    bool u32(std::int64_t at, std::uint32_t* value) {
        unsigned char b[4];
        if (!bytes(at, b, 4))
            return false;
        *value = m_bigEndian ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 |
                                   std::uint32_t(b[2]) << 8 | b[3]
                             : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[1]) << 8 | b[0];
        return true;
    }

    bool u64(std::int64_t at, std::uint64_t* value) {
        std::uint32_t first = 0, second = 0;
        if (!u32(at, &first) || !u32(at + 4, &second))
            return false;
        *value =
            m_bigEndian ? std::uint64_t(first) << 32 | second : std::uint64_t(second) << 32 | first;
        return true;
    }

    // An offset field: 4 bytes in a classic TIFF, 8 in a BigTIFF.
    bool offset(std::int64_t at, std::int64_t* value) {
        std::uint32_t small = 0;
        std::uint64_t large = 0;
        if (!m_big) {
            if (!u32(at, &small))
                return false;
            *value = small;
            return true;
        }
        if (!u64(at, &large) || large >= kFarthestOffset || large > std::uint64_t(m_end - m_base))
            return false;
        *value = std::int64_t(large);
        return true;
    }

    bool entry(std::int64_t at, Entry* e) {
        std::uint32_t count = 0;
        if (!m_big) {
            e->valueAt = at + 8;
            if (!u16(at, &e->tag) || !u16(at + 2, &e->type) || !u32(at + 4, &count))
                return false;
            e->count = count;
            return true;
        }
        e->valueAt = at + 12;
        return u16(at, &e->tag) && u16(at + 2, &e->type) && u64(at + 4, &e->count);
    }

    // A SHORT, LONG or LONG8 value; 0 when the entry holds none of them or
    // one too large for a size.
    std::uint32_t whole(const Entry& e) {
        if (e.count < 1)
            return 0;
        std::uint16_t s = 0;
        std::uint32_t l = 0;
        std::uint64_t l8 = 0;
        if (e.type == kTypeShort && u16(e.valueAt, &s))
            return s;
        if (e.type == kTypeLong && u32(e.valueAt, &l))
            return l;
        if (e.type == kTypeLong8 && m_big && u64(e.valueAt, &l8) && l8 <= 0xFFFFFFFF)
            return std::uint32_t(l8);
        return 0;
    }

    // A RATIONAL value; 0 when the entry holds none or divides by zero.
    // Its 8 bytes sit in the value field of a BigTIFF entry, and elsewhere,
    // at the offset that the field holds, in a classic TIFF.
    double rational(const Entry& e) {
        std::int64_t at = e.valueAt;
        std::uint32_t numerator = 0, denominator = 0;
        if (e.type != kTypeRational || e.count < 1 || (!m_big && !offset(e.valueAt, &at)) ||
            !u32(at, &numerator) || !u32(at + 4, &denominator) || denominator == 0)
            return 0;
        return double(numerator) / double(denominator);
    }

private:
    bool bytes(std::int64_t at, unsigned char* out, std::int64_t size) {
        if (at < 0 || at > m_end - m_base - size)
            return false;
        return m_source.read(m_base + at, out, size);
    }

    HeaderSource& m_source;
    std::int64_t m_base;
    std::int64_t m_end;
    bool m_bigEndian = false;
    bool m_big = false;
};

Resolution resolutionIn(std::uint16_t unit, double x, double y) {
    if (unit == kUnitInch)
        return Resolution::perInch(x, y);
    if (unit == kUnitCentimetre)
        return Resolution::perCentimetre(x, y);
    return {};
}

} // namespace

std::optional<TiffDirectory> readTiffDirectory(HeaderSource& source, std::int64_t base,
                                               std::int64_t end) {
    TiffReader reader(source, base, end);
    std::int64_t directoryAt = 0;
    std::uint64_t count = 0;
    if (!reader.readHeader() || !reader.firstDirectory(&directoryAt) ||
        !reader.entryCount(directoryAt, &count))
        return std::nullopt;
    TiffDirectory directory;
    std::uint16_t unit = kUnitInch;
    double x = 0, y = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        Entry e;
        if (!reader.entry(reader.entryAt(directoryAt, i), &e))
            return std::nullopt;
        switch (e.tag) {
        case kImageWidth:
            directory.width = reader.whole(e);
            break;
        case kImageLength:
            directory.height = reader.whole(e);
            break;
        case kXResolution:
            x = reader.rational(e);
            break;
        case kYResolution:
            y = reader.rational(e);
            break;
        case kResolutionUnit:
            unit = std::uint16_t(reader.whole(e));
            break;
        default:
            break;
        }
    }
    directory.resolution = resolutionIn(unit, x, y);
    return directory;
}

std::optional<EmbeddedJpeg> readExifThumbnail(HeaderSource& source, std::int64_t base,
                                              std::int64_t end) {
    TiffReader reader(source, base, end);
    std::int64_t first = 0, second = 0;
    std::uint64_t count = 0;
    if (!reader.readHeader() || !reader.firstDirectory(&first) ||
        !reader.entryCount(first, &count) || !reader.nextDirectory(first, count, &second) ||
        !reader.entryCount(second, &count))
        return std::nullopt;
    std::uint32_t offset = 0, length = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        Entry e;
        if (!reader.entry(reader.entryAt(second, i), &e))
            return std::nullopt;
        if (e.tag == kJpegInterchangeFormat)
            offset = reader.whole(e);
        else if (e.tag == kJpegInterchangeFormatLength)
            length = reader.whole(e);
    }
    // Both fields have 32 bits, so their sum cannot overflow.
    if (offset == 0 || length == 0 || std::int64_t(offset) + length > end - base)
        return std::nullopt;
    return EmbeddedJpeg{base + offset, length};
}

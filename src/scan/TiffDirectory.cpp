#include "scan/TiffDirectory.h"

#include "scan/HeaderSource.h"

namespace {

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
constexpr std::uint16_t kXResolution = 282;
constexpr std::uint16_t kYResolution = 283;
constexpr std::uint16_t kResolutionUnit = 296;

constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;

constexpr std::uint16_t kUnitInch = 2;
constexpr std::uint16_t kUnitCentimetre = 3;

struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::int64_t valueAt = 0; // where the 4-byte value field sits
};

class TiffReader {
public:
    TiffReader(HeaderSource& source, std::int64_t base, std::int64_t end)
        : m_source(source), m_base(base), m_end(end) {}

    bool readByteOrder() {
        unsigned char mark[4];
        if (!bytes(0, mark, 4))
            return false;
        if (mark[0] == 'I' && mark[1] == 'I' && mark[2] == 42 && mark[3] == 0)
            m_bigEndian = false;
        else if (mark[0] == 'M' && mark[1] == 'M' && mark[2] == 0 && mark[3] == 42)
            m_bigEndian = true;
        else
            return false;
        return true;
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

    bool entry(std::int64_t at, Entry* e) {
        e->valueAt = at + 8;
        return u16(at, &e->tag) && u16(at + 2, &e->type) && u32(at + 4, &e->count);
    }

    // A SHORT or LONG count; 0 when the entry holds neither.
    std::uint32_t whole(const Entry& e) {
        if (e.count < 1)
            return 0;
        std::uint16_t s = 0;
        std::uint32_t l = 0;
        if (e.type == kTypeShort && u16(e.valueAt, &s))
            return s;
        if (e.type == kTypeLong && u32(e.valueAt, &l))
            return l;
        return 0;
    }

    // A RATIONAL value; 0 when the entry holds none or divides by zero.
    double rational(const Entry& e) {
        std::uint32_t offset = 0, numerator = 0, denominator = 0;
        if (e.type != kTypeRational || e.count < 1 || !u32(e.valueAt, &offset) ||
            !u32(offset, &numerator) || !u32(std::int64_t(offset) + 4, &denominator) ||
            denominator == 0)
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
    std::uint32_t directoryAt = 0;
    std::uint16_t count = 0;
    if (!reader.readByteOrder() || !reader.u32(4, &directoryAt) || !reader.u16(directoryAt, &count))
        return std::nullopt;
    TiffDirectory directory;
    std::uint16_t unit = kUnitInch;
    double x = 0, y = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        Entry e;
        if (!reader.entry(std::int64_t(directoryAt) + 2 + 12 * std::int64_t(i), &e))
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

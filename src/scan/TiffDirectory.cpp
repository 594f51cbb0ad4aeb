#include "scan/TiffDirectory.h"

#include "scan/HeaderSource.h"

namespace {

constexpr quint16 kImageWidth = 256;
constexpr quint16 kImageLength = 257;
constexpr quint16 kXResolution = 282;
constexpr quint16 kYResolution = 283;
constexpr quint16 kResolutionUnit = 296;

constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
constexpr quint16 kTypeRational = 5;

constexpr quint16 kUnitInch = 2;
constexpr quint16 kUnitCentimetre = 3;

struct Entry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    qint64 valueAt = 0; // where the 4-byte value field sits
};

class TiffReader {
public:
    TiffReader(HeaderSource& source, qint64 base, qint64 end)
        : m_source(source), m_base(base), m_end(end) {}

    bool readByteOrder() {
        uchar mark[4];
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

    bool u16(qint64 at, quint16* value) {
        uchar b[2];
        if (!bytes(at, b, 2))
            return false;
        *value = m_bigEndian ? quint16(b[0] << 8 | b[1]) : quint16(b[1] << 8 | b[0]);
        return true;
    }

    bool u32(qint64 at, quint32* value) {
        uchar b[4];
        if (!bytes(at, b, 4))
            return false;
        *value = m_bigEndian
                     ? quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3]
                     : quint32(b[3]) << 24 | quint32(b[2]) << 16 | quint32(b[1]) << 8 | b[0];
        return true;
    }

    bool entry(qint64 at, Entry* e) {
        e->valueAt = at + 8;
        return u16(at, &e->tag) && u16(at + 2, &e->type) && u32(at + 4, &e->count);
    }

    // A SHORT or LONG count; 0 when the entry holds neither.
    quint32 whole(const Entry& e) {
        if (e.count < 1)
            return 0;
        quint16 s = 0;
        quint32 l = 0;
        if (e.type == kTypeShort && u16(e.valueAt, &s))
            return s;
        if (e.type == kTypeLong && u32(e.valueAt, &l))
            return l;
        return 0;
    }

    // A RATIONAL value; 0 when the entry holds none or divides by zero.
    double rational(const Entry& e) {
        quint32 offset = 0, numerator = 0, denominator = 0;
        if (e.type != kTypeRational || e.count < 1 || !u32(e.valueAt, &offset) ||
            !u32(offset, &numerator) || !u32(qint64(offset) + 4, &denominator) || denominator == 0)
            return 0;
        return double(numerator) / double(denominator);
    }

private:
    bool bytes(qint64 at, uchar* out, qint64 size) {
        if (at < 0 || at > m_end - m_base - size)
            return false;
        return m_source.read(m_base + at, out, size);
    }

    HeaderSource& m_source;
    qint64 m_base;
    qint64 m_end;
    bool m_bigEndian = false;
};

Resolution resolutionIn(quint16 unit, double x, double y) {
    if (unit == kUnitInch)
        return Resolution::perInch(x, y);
    if (unit == kUnitCentimetre)
        return Resolution::perCentimetre(x, y);
    return {};
}

} // namespace

std::optional<TiffDirectory> readTiffDirectory(HeaderSource& source, qint64 base, qint64 end) {
    TiffReader reader(source, base, end);
    quint32 directoryAt = 0;
    quint16 count = 0;
    if (!reader.readByteOrder() || !reader.u32(4, &directoryAt) || !reader.u16(directoryAt, &count))
        return std::nullopt;
    TiffDirectory directory;
    quint16 unit = kUnitInch;
    double x = 0, y = 0;
    for (quint16 i = 0; i < count; ++i) {
        Entry e;
        if (!reader.entry(qint64(directoryAt) + 2 + 12 * qint64(i), &e))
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
            unit = quint16(reader.whole(e));
            break;
        default:
            break;
        }
    }
    directory.resolution = resolutionIn(unit, x, y);
    return directory;
}

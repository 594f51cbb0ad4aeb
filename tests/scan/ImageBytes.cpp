/*
 * Assembles JPEG, PNG, BMP, GIF and TIFF headers in memory, with filler or nothing where the
 * picture data would be. The integer writers at the top append to a caller's buffer, and segment,
 * chunk and TiffWriter build on them to add lengths, checksums and byte order. jpeg() embeds the
 * output of tiff() as its Exif block, while bigTiffOf() parses a finished classic TIFF and writes
 * it out again. Offsets are computed before the data they point to is appended, so the write order
 * must match those sums.
 */
#include "ImageBytes.h"

#include <QList>

namespace ImageBytes {
namespace {

void be16(QByteArray& out, quint16 v) {
    out.append(char(v >> 8)).append(char(v));
}
void be32(QByteArray& out, quint32 v) {
    be16(out, quint16(v >> 16));
    be16(out, quint16(v));
}
void le16(QByteArray& out, quint16 v) {
    out.append(char(v)).append(char(v >> 8));
}
void le32(QByteArray& out, quint32 v) {
    le16(out, quint16(v));
    le16(out, quint16(v >> 16));
}

// The JPEG length field counts its own two bytes but not the marker, so a 14-byte body is written
// as 16. A body may hold at most 65533 bytes.
void segment(QByteArray& out, quint8 marker, const QByteArray& body) {
    out.append(char(0xFF)).append(char(marker));
    be16(out, quint16(body.size() + 2));
    out.append(body);
}

// Bitwise form of the CRC that PNG uses. Subtracting the low bit from zero gives a mask of all
// ones or all zeros, so the polynomial is applied only when that bit is set.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data.
void chunk(QByteArray& out, const char* type, const QByteArray& data) {
    be32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    be32(out, crc32(typed));
}

struct TiffWriter {
    bool bigEndian;
    QByteArray out;
    void u16(quint16 v) { bigEndian ? be16(out, v) : le16(out, v); }
    void u32(quint32 v) { bigEndian ? be32(out, v) : le32(out, v); }
    // The halves swap along with the bytes, so the whole 8-byte value follows one byte order.
    void u64(quint64 v) {
        bigEndian ? (u32(quint32(v >> 32)), u32(quint32(v)))
                  : (u32(quint32(v)), u32(quint32(v >> 32)));
    }
};

// Reads numbers of a TIFF structure in its byte order.
struct TiffBytes {
    // Held by reference, so the array must outlive the reader.
    const QByteArray& bytes;
    bool bigEndian;
    // Takes the most significant byte first in either order; size may be at most 4, the width of
    // the result.
    quint32 u(qsizetype at, int size) const {
        quint32 v = 0;
        for (int k = 0; k < size; ++k) {
            const quint32 b = quint8(bytes.at(at + (bigEndian ? k : size - 1 - k)));
            v = v << 8 | b;
        }
        return v;
    }
};

// Bytes per element of a TIFF field type; types not listed count as one byte.
int tiffTypeSize(quint16 type) {
    switch (type) {
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18:
        return 8;
    default:
        return 1;
    }
}

} // namespace

QByteArray bigTiffOf(const QByteArray& classic) {
    const bool bigEndian = classic.startsWith("MM");
    const TiffBytes in{classic, bigEndian};
    const quint32 directoryAt = in.u(4, 4);
    const quint16 count = quint16(in.u(directoryAt, 2));
    // Header 16, entry count 8, 20 per entry, next-directory offset 8: five entries put the
    // outside data at 132.
    const quint64 dataAt = 16 + 8 + 20 * quint64(count) + 8;
    TiffWriter w{bigEndian, {}};
    QByteArray data;
    w.out.append(bigEndian ? "MM" : "II");
    w.u16(43);
    w.u16(8);
    w.u16(0);
    w.u64(16);
    w.u64(count);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = directoryAt + 2 + 12 * qsizetype(i);
        const quint16 tag = quint16(in.u(at, 2));
        const quint16 type = quint16(in.u(at + 2, 2));
        const quint32 n = in.u(at + 4, 4);
        w.u16(tag);
        // Read at the width of its own type, because a SHORT fills only the first two bytes of the
        // classic value field.
        if ((tag == 256 || tag == 257) && n == 1) {
            w.u16(16);
            w.u64(1);
            w.u64(in.u(at + 8, tiffTypeSize(type)));
            continue;
        }
        w.u16(type);
        w.u64(n);
        const qsizetype size = qsizetype(n) * tiffTypeSize(type);
        // A classic entry holds up to 4 bytes itself; anything larger is found through the offset
        // stored there.
        const QByteArray value = classic.mid(size <= 4 ? at + 8 : in.u(at + 8, 4), size);
        if (size <= 8) {
            w.out.append(value).append(QByteArray(8 - size, '\0'));
        } else {
            // The offset must be taken before the append, while data.size() is still the start of
            // this value.
            w.u64(dataAt + quint64(data.size()));
            data.append(value);
        }
    }
    w.u64(0);
    return w.out + data;
}

QByteArray tiff(quint32 width, quint32 height, quint32 xNumerator, quint32 yNumerator,
                quint32 denominator, quint16 unit, bool bigEndian) {
    TiffWriter w{bigEndian, {}};
    w.out.append(bigEndian ? "MM" : "II");
    w.u16(42);
    w.u32(8);
    struct Tag {
        quint16 tag, type;
        quint32 value;
    };
    // Appended in ascending tag number, the order TIFF requires of a directory.
    QList<Tag> tags;
    if (width)
        tags.append({256, 4, width});
    if (height)
        tags.append({257, 4, height});
    if (xNumerator)
        tags.append({282, 5, 0});
    if (yNumerator)
        tags.append({283, 5, 0});
    if (unit)
        tags.append({296, 3, unit});
    // Header 8, count 2, 12 per entry, next-directory offset 4. With all five tags the x rational
    // lies at 74 and the y rational at 82.
    const quint32 rationalsAt = 8 + 2 + 12 * quint32(tags.size()) + 4;
    quint32 nextRational = rationalsAt;
    w.u16(quint16(tags.size()));
    for (Tag& t : tags) {
        w.u16(t.tag);
        w.u16(t.type);
        w.u32(1);
        if (t.type == 5) {
            w.u32(nextRational);
            nextRational += 8;
        } else if (t.type == 3) {
            // A SHORT sits at the start of the 4-byte field in both byte orders, so the padding
            // comes after it.
            w.u16(quint16(t.value));
            w.u16(0);
        } else {
            w.u32(t.value);
        }
    }
    w.u32(0);
    // Same order and same zero test as the tags above, or the offsets already written would point
    // at the wrong rational.
    for (quint32 numerator : {xNumerator, yNumerator}) {
        if (numerator) {
            w.u32(numerator);
            w.u32(denominator);
        }
    }
    return w.out;
}

QByteArray jpeg(const Jpeg& wanted) {
    QByteArray out("\xFF\xD8", 2);
    if (wanted.jfif) {
        QByteArray app0("JFIF\0\x01\x02", 7);
        app0.append(char(wanted.densityUnit));
        be16(app0, wanted.xDensity);
        be16(app0, wanted.yDensity);
        app0.append(2, '\0');
        segment(out, 0xE0, app0);
    }
    // Zero width and height keep the size tags out, so the Exif block carries resolution only.
    if (wanted.exif) {
        const Exif& e = wanted.exifResolution;
        segment(out, 0xE1,
                QByteArray("Exif\0\0", 6) +
                    tiff(0, 0, e.xNumerator, e.yNumerator, e.denominator, e.unit, e.bigEndian));
    }
    // A segment cannot exceed 65535 bytes, so a long profile is split: 150000 gives blocks of
    // 65000, 65000 and 20000.
    for (int left = wanted.colourProfileBytes; left > 0; left -= 65000)
        segment(out, 0xE2, QByteArray("ICC_PROFILE\0", 12) + QByteArray(qMin(left, 65000), 'p'));
    QByteArray frame;
    frame.append(char(8));
    // JPEG stores height before width.
    be16(frame, wanted.height);
    be16(frame, wanted.width);
    frame.append("\x01\x01\x11\x00", 4);
    segment(out, wanted.frameMarker, frame);
    segment(out, 0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    // Filler without an 0xFF byte, so nothing in it can be taken for a marker.
    out.append(QByteArray(64, '\x55'));
    out.append("\xFF\xD9", 2);
    return out;
}

QByteArray png(const Png& wanted) {
    // The explicit lengths here and below keep zero bytes that would otherwise end a literal
    // early.
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    be32(header, wanted.width);
    be32(header, wanted.height);
    header.append("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", header);
    if (wanted.textBytes > 0)
        chunk(out, "tEXt", QByteArray("Comment\0", 8) + QByteArray(wanted.textBytes, 't'));
    // PNG requires pHYs to come before the first IDAT.
    if (wanted.phys) {
        QByteArray phys;
        be32(phys, wanted.xPerUnit);
        be32(phys, wanted.yPerUnit);
        phys.append(char(wanted.unit));
        chunk(out, "pHYs", phys);
    }
    chunk(out, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk(out, "IEND", {});
    return out;
}

QByteArray bmp(qint32 width, qint32 height, qint32 xPerMetre, qint32 yPerMetre) {
    QByteArray out("BM", 2);
    // File size and pixel offset are both 54, since no pixels follow the headers.
    le32(out, 14 + 40);
    le32(out, 0);
    le32(out, 14 + 40);
    le32(out, 40);
    le32(out, quint32(width));
    // The cast keeps the bit pattern, so a negative height survives as two's complement.
    le32(out, quint32(height));
    le16(out, 1);
    le16(out, 24);
    le32(out, 0);
    le32(out, 0);
    le32(out, quint32(xPerMetre));
    le32(out, quint32(yPerMetre));
    le32(out, 0);
    le32(out, 0);
    return out;
}

QByteArray gif(quint16 width, quint16 height) {
    QByteArray out("GIF89a", 6);
    le16(out, width);
    le16(out, height);
    out.append("\x80\x00\x00", 3);
    out.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    out.append(',');
    le16(out, 0);
    le16(out, 0);
    // The image covers the whole screen, so its size repeats the one in the header.
    le16(out, width);
    le16(out, height);
    out.append('\0');
    out.append("\x02\x02\x44\x01\x00;", 6);
    return out;
}

} // namespace ImageBytes

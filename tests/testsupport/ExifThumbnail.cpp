/*
 * Builds an Exif segment with a thumbnail and inserts it into a JPEG right after the SOI marker.
 * The offsets are worked out from the entry counts, so the constants and the fields written must
 * change together. The block can override the offsets and the length, which then need not match
 * the bytes.
 */
#include "ExifThumbnail.h"

namespace {

// After SOI: marker, length, "Exif\0\0", then the TIFF structure.
constexpr qsizetype kTiffStart = 2 + 4 + 6;
constexpr quint32 kFirstDirectory = 8;
constexpr quint16 kFirstEntries = 1;
// A directory is a 2-byte count, 12 bytes per entry and a 4-byte link: 8 + 2 + 12 + 4 = 26. The
// thumbnail likewise lands at 26 + 2 + 36 + 4 = 68.
constexpr quint32 kSecondDirectory = kFirstDirectory + 2 + 12 * kFirstEntries + 4;
constexpr quint16 kSecondEntries = 3;
constexpr quint32 kThumbnailAt = kSecondDirectory + 2 + 12 * kSecondEntries + 4;

struct Writer {
    bool bigEndian;
    QByteArray out;
    void u16(quint16 v) {
        bigEndian ? out.append(char(v >> 8)).append(char(v))
                  : out.append(char(v)).append(char(v >> 8));
    }
    void u32(quint32 v) {
        bigEndian ? (u16(quint16(v >> 16)), u16(quint16(v)))
                  : (u16(quint16(v)), u16(quint16(v >> 16)));
    }
    void entry(quint16 tag, quint16 type, quint32 value) {
        u16(tag);
        u16(type);
        u32(1);
        // A short fills the first two of the four value bytes in either byte order, so the padding
        // comes after it.
        if (type == 3) {
            u16(quint16(value));
            u16(0);
        } else {
            u32(value);
        }
    }
};

} // namespace

QByteArray withExifThumbnail(const QByteArray& jpeg, const ExifThumbnailBlock& block) {
    constexpr quint16 kShort = 3, kLong = 4;
    Writer tiff{block.bigEndian, block.bigEndian ? "MM" : "II"};
    tiff.u16(42);
    tiff.u32(kFirstDirectory);
    tiff.u16(kFirstEntries);
    tiff.entry(0x0112, kShort, 1); // orientation: as stored
    tiff.u32(block.secondDirectory.value_or(kSecondDirectory));
    tiff.u16(kSecondEntries);
    tiff.entry(0x0103, kShort, 6); // compression: JPEG
    tiff.entry(0x0201, kLong, block.offset.value_or(kThumbnailAt));
    tiff.entry(0x0202, kLong, block.length.value_or(quint32(block.thumbnail.size())));
    tiff.u32(0);
    tiff.out.append(block.thumbnail);

    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff.out;
    QByteArray segment("\xFF\xE1", 2);
    // The segment length is big-endian whatever the TIFF order, and counts its own two bytes but
    // not the marker.
    segment.append(char((body.size() + 2) >> 8)).append(char(body.size() + 2));
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

qsizetype exifThumbnailOffset() {
    return kTiffStart + kThumbnailAt;
}

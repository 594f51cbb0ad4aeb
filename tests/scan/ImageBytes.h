#pragma once

#include <QByteArray>
#include <QtGlobal>

// Builders for the header bytes of small image files, so that every test
// states exactly the header fields it is about.
namespace ImageBytes {

struct Exif {
    quint32 xNumerator = 0;
    quint32 yNumerator = 0;
    quint32 denominator = 1;
    quint16 unit = 2; // 2 inch, 3 centimetre; 0 leaves the tag out
    bool bigEndian = false;
};

struct Jpeg {
    quint16 width = 0;
    quint16 height = 0;
    bool jfif = true;
    quint8 densityUnit = 1;
    quint16 xDensity = 1;
    quint16 yDensity = 1;
    bool exif = false;
    Exif exifResolution;
    int colourProfileBytes = 0; // an APP2 block before the frame header
    quint8 frameMarker = 0xC0;
};

QByteArray jpeg(const Jpeg& wanted);

// A TIFF structure holding size, resolution and unit (0 leaves a tag out).
QByteArray tiff(quint32 width, quint32 height, quint32 xNumerator, quint32 yNumerator,
                quint32 denominator, quint16 unit, bool bigEndian);

// The first directory of a classic TIFF rewritten as a BigTIFF of the same
// byte order: 8-byte counts, offsets and value fields (small values such as
// one rational move into the entry), width and height as LONG8. The image
// data is left behind.
QByteArray bigTiffOf(const QByteArray& classic);

struct Png {
    quint32 width = 0;
    quint32 height = 0;
    bool phys = false;
    quint32 xPerUnit = 0;
    quint32 yPerUnit = 0;
    quint8 unit = 1;   // 1 metre, 0 aspect ratio only
    int textBytes = 0; // a text chunk before pHYs
};

QByteArray png(const Png& wanted);

QByteArray bmp(qint32 width, qint32 height, qint32 xPerMetre, qint32 yPerMetre);
QByteArray gif(quint16 width, quint16 height);

} // namespace ImageBytes

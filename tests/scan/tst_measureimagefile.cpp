/*
 * Checks how the physical size of an image in centimetres is found from its header, for generated
 * files, for files other programs wrote and for damaged ones. Small builders describe a JPEG or
 * PNG, ImageBytes turns the description into bytes, and the result is measured either through
 * MeasureImageFile on disk or through measureHeader on a source in memory. The memory sources let
 * the block size be shrunk and the bytes read be counted. Other tests cover the choice of route by
 * name, the filter ahead of the image readers, the embedded EXIF thumbnail and use from several
 * threads.
 */
#include "ExifThumbnail.h"
#include "ImageBytes.h"
#include "scan/HeaderSource.h"
#include "scan/ImageHeader.h"
#include "scan/MeasureImageFile.h"
#include "TestData.h"

#include <QFile>
#include <QtConcurrent>
#include <QtTest>

#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ImageBytes;

namespace {

// The unit follows JFIF: 1 means dots per inch, 2 dots per centimetre, and 0 gives no unit, just a
// ratio of the two values.
Jpeg jfif(quint16 width, quint16 height, quint8 unit, quint16 x, quint16 y) {
    Jpeg j;
    j.width = width;
    j.height = height;
    j.densityUnit = unit;
    j.xDensity = x;
    j.yDensity = y;
    return j;
}

// Adds EXIF beside whatever JFIF density j has, so a row can set the two against each other. Both
// values get the denominator 1; unit 2 is inches and 3 centimetres.
Jpeg withExif(Jpeg j, quint32 x, quint32 y, quint16 unit, bool bigEndian = false) {
    j.exif = true;
    j.exifResolution = Exif{x, y, 1, unit, bigEndian};
    return j;
}

Png pngOf(quint32 width, quint32 height) {
    Png p;
    p.width = width;
    p.height = height;
    return p;
}

// In a pHYs chunk unit 1 means pixels per metre, so 10000 is 100 per centimetre, while unit 0
// gives just the shape of a pixel and no size.
Png withPhys(Png p, quint32 x, quint32 y, quint8 unit) {
    p.phys = true;
    p.xPerUnit = x;
    p.yPerUnit = y;
    p.unit = unit;
    return p;
}

QString realImage(const QString& name) {
    return QDir(QStringLiteral(PAVO_REAL_IMAGES)).filePath(name);
}

// A file that cannot be opened gives empty bytes, so the tests that use this check for that first
// and fail with the path or at once.
QByteArray readRealImage(const QString& name) {
    QFile file(realImage(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the first segment with `marker` starts, walking the segments of a
// well-formed JPEG header; -1 when the scan starts first.
qsizetype jpegSegmentAt(const QByteArray& jpeg, quint8 marker) {
    // Begins behind the two bytes of the start marker, which has no length field and so cannot be
    // found by this walk.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) != 0xDA) {
        if (quint8(jpeg[at + 1]) == marker)
            return at;
        // A segment's length counts its own two bytes but not the two of the marker: with a length
        // of 16 the next segment starts 18 bytes further on.
        at += 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
    }
    return -1;
}

// A source over memory that counts the bytes it hands out.
class CountingSource final : public HeaderSource {
public:
    explicit CountingSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // Grows by what was really copied, so a request running past the end of the data adds just the
    // part that exists.
    std::int64_t bytesRead = 0;

protected:
    std::int64_t readAt(std::int64_t offset, char* out, std::int64_t size) override {
        // Returning 0 at or past the end signals that no data is left, and keeps the remaining
        // size below from turning negative.
        if (offset >= m_bytes.size())
            return 0;
        const std::int64_t count = qMin<std::int64_t>(size, m_bytes.size() - offset);
        std::memcpy(out, m_bytes.constData() + offset, size_t(count));
        bytesRead += count;
        return count;
    }

private:
    QByteArray m_bytes;
};

// The EXIF block that `change` makes of the true one.
template <typename Change> ExifThumbnailBlock changed(Change change) {
    // The default block is the sound one, so a case differs from it only in the fields that change
    // sets.
    ExifThumbnailBlock block;
    change(block);
    return block;
}

} // namespace

class MeasureImageFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void measuresFiles_data();
    void measuresFiles();
    void measuresRealFiles_data();
    void measuresRealFiles();
    void measuresRealJpegsWithStrayBytes_data();
    void measuresRealJpegsWithStrayBytes();
    void measuresRealTiffsAsBigTiff_data();
    void measuresRealTiffsAsBigTiff();
    void route_data();
    void route();
    void imageReadersMayTakeFile_data();
    void imageReadersMayTakeFile();
    void readsOnlyTheHeader_data();
    void readsOnlyTheHeader();
    void findsExifThumbnail_data();
    void findsExifThumbnail();
    void missingFileIsNotMeasured();
    void folderIsNotMeasured();
    void danglingLinkAndPipeAreNotMeasured();
    void everyCutOfAHeaderIsSafe_data();
    void everyCutOfAHeaderIsSafe();
    void measuresFromWorkerThreads();
};

void MeasureImageFileTest::measuresFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("success");
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");

    const QByteArray jpeg300 = jpeg(jfif(2400, 3600, 1, 300, 300));
    // 2400 / 300 x 2.54 = 20.32 and 3600 / 300 x 2.54 = 30.48.
    QTest::newRow("JFIF 300 dpi") << "IMG_0001.JPG" << jpeg300 << true << 20.32 << 30.48;
    QTest::newRow("JFIF unit 0 read as dpi")
        << "a.jpg" << jpeg(jfif(720, 360, 0, 72, 72)) << true << 25.4 << 12.7;
    // Dots per centimetre divide the pixels directly, without the factor 2.54.
    QTest::newRow("JFIF dots per cm")
        << "a.jpg" << jpeg(jfif(4724, 3543, 2, 118, 118)) << true << 4724.0 / 118 << 3543.0 / 118;
    // A density of 1 x 1 is a pixel ratio and no resolution, so EXIF is asked: 3000 / 300 x 2.54 =
    // 25.4. Taken at its word it would give an image 76 metres wide.
    QTest::newRow("JFIF 1x1, EXIF 300 dpi")
        << "a.jpg" << jpeg(withExif(jfif(3000, 2000, 0, 1, 1), 300, 300, 2)) << true << 25.4
        << 2000 / 300.0 * 2.54;
    // The density 1 x 1 is passed over even when its unit says inches. EXIF then gives 1500 / 100
    // = 15 cm.
    QTest::newRow("JFIF 1x1, EXIF big-endian in cm")
        << "a.jpg" << jpeg(withExif(jfif(1500, 1000, 1, 1, 1), 100, 100, 3, true)) << true << 15.0
        << 10.0;
    QTest::newRow("JFIF 1x1 without EXIF: 96 dpi")
        << "a.jpg" << jpeg(jfif(960, 480, 0, 1, 1)) << true << 25.4 << 12.7;
    // A 1 on one axis is enough to reject both, so the 300 is not used for the width: EXIF gives
    // 2000 / 200 x 2.54 = 25.4.
    QTest::newRow("JFIF 300x1 takes EXIF")
        << "a.jpg" << jpeg(withExif(jfif(2000, 1000, 1, 300, 1), 200, 200, 2)) << true << 25.4
        << 12.7;
    QTest::newRow("JFIF 300x1 without EXIF: 96 dpi")
        << "a.jpg" << jpeg(jfif(960, 480, 1, 300, 1)) << true << 25.4 << 12.7;
    // EXIF would give 3000 / 72 x 2.54 = 105.8 cm, so this row fails if the order of the two
    // sources is swapped.
    QTest::newRow("JFIF 300 wins over EXIF 72")
        << "a.jpg" << jpeg(withExif(jfif(3000, 1500, 1, 300, 300), 72, 72, 2)) << true << 25.4
        << 12.7;
    Jpeg exifOnly = withExif(jfif(3000, 1500, 1, 0, 0), 300, 300, 2);
    exifOnly.jfif = false;
    QTest::newRow("EXIF only") << "DSC_1.jpg" << jpeg(exifOnly) << true << 25.4 << 12.7;
    Jpeg profiled = jfif(3000, 1500, 1, 300, 300);
    // A JPEG segment holds less than 64 KB, so a profile of this size spans several segments, and
    // the reader has to step over them to reach the frame with the size.
    profiled.colourProfileBytes = 300000;
    QTest::newRow("frame behind a large profile")
        << "a.jpg" << jpeg(profiled) << true << 25.4 << 12.7;
    Jpeg hierarchical = jfif(3000, 1500, 1, 300, 300);
    // The frame header states the size whatever the coding process, so the file can be measured
    // though libjpeg would not decode it.
    hierarchical.frameMarker = 0xC5;
    QTest::newRow("frame libjpeg rejects") << "a.jpg" << jpeg(hierarchical) << true << 25.4 << 12.7;
    QTest::newRow("portrait stays portrait")
        << "a.jpeg" << jpeg(jfif(1500, 3000, 1, 300, 300)) << true << 12.7 << 25.4;
    QTest::newRow("mixed-case extension")
        << "IMG.JpEg" << jpeg(jfif(3000, 1500, 1, 300, 300)) << true << 25.4 << 12.7;
    // The last extension decides the route, and the general one recognises the JPEG by its
    // content.
    QTest::newRow("jpg.bak takes the general route")
        << "photo.jpg.bak" << jpeg(jfif(3000, 1500, 1, 300, 300)) << true << 25.4 << 12.7;
    QTest::newRow("jpeg2 takes the JPEG route")
        << "scan.jpeg2" << jpeg(jfif(1500, 1000, 2, 100, 100)) << true << 15.0 << 10.0;
    // The name picks the route but does not fix the format: the PNG inside is still recognised,
    // and 1500 pixels at 100 per centimetre give 15 cm.
    QTest::newRow("PNG in a JPEG-named file")
        << "a.jpg" << png(withPhys(pngOf(1500, 1000), 10000, 10000, 1)) << true << 15.0 << 10.0;
    // The same bytes measure well as IMG_0001.JPG above, so the refusal comes from the name alone.
    QTest::newRow("Thumbs.db") << "Thumbs.db" << jpeg300 << false << 0.0 << 0.0;
    QTest::newRow("index.DBF") << "index.DBF" << jpeg300 << false << 0.0 << 0.0;

    QTest::newRow("PNG pHYs per metre")
        << "a.png" << png(withPhys(pngOf(1500, 1000), 10000, 10000, 1)) << true << 15.0 << 10.0;
    QTest::newRow("PNG without pHYs: 96 dpi")
        << "a.png" << png(pngOf(960, 480)) << true << 25.4 << 12.7;
    QTest::newRow("PNG pHYs aspect only: 96 dpi")
        << "a.png" << png(withPhys(pngOf(960, 480), 1, 1, 0)) << true << 25.4 << 12.7;
    Png late = withPhys(pngOf(1500, 1000), 10000, 10000, 1);
    // Puts 200000 bytes of text ahead of the resolution, so the reader must go from chunk to chunk
    // and not stop at the first block.
    late.textBytes = 200000;
    QTest::newRow("PNG pHYs after a large text chunk")
        << "a.png" << png(late) << true << 15.0 << 10.0;

    QTest::newRow("TIFF in inches")
        << "a.tif" << tiff(3000, 1500, 300, 300, 1, 2, false) << true << 25.4 << 12.7;
    // The resolution is a fraction, here 200 / 2 = 100 per centimetre, so 1500 pixels give 15 cm;
    // ignoring the denominator would give 7.5.
    QTest::newRow("TIFF in centimetres, big-endian")
        << "a.TIFF" << tiff(1500, 1000, 200, 200, 2, 3, true) << true << 15.0 << 10.0;
    // TIFF makes inches the default when the unit tag is absent.
    QTest::newRow("TIFF without unit tag is in inches")
        << "a.tif" << tiff(3000, 1500, 300, 300, 1, 0, false) << true << 25.4 << 12.7;
    QTest::newRow("BigTIFF at 300 dpi")
        << "wide.tif" << bigTiffOf(tiff(3000, 2000, 300, 300, 1, 2, false)) << true << 25.4
        << 2000 / 300.0 * 2.54;
    QTest::newRow("BigTIFF in centimetres, big-endian")
        << "wide.tif" << bigTiffOf(tiff(1500, 1000, 200, 200, 2, 3, true)) << true << 15.0 << 10.0;
    QTest::newRow("BigTIFF without resolution: 96 dpi")
        << "wide.tif" << bigTiffOf(tiff(960, 480, 0, 0, 1, 0, false)) << true << 25.4 << 12.7;
    QTest::newRow("TIFF without resolution: 96 dpi")
        << "a.tif" << tiff(960, 480, 0, 0, 1, 0, false) << true << 25.4 << 12.7;
    // A fraction of 300 / 0 has no value, so it counts as no resolution and must not reach the
    // division.
    QTest::newRow("TIFF with zero denominator: 96 dpi")
        << "a.tif" << tiff(960, 480, 300, 300, 0, 2, false) << true << 25.4 << 12.7;

    QTest::newRow("BMP") << "a.bmp" << bmp(1500, 1000, 10000, 10000) << true << 15.0 << 10.0;
    // A negative height in a BMP means that rows run from top to bottom; the size uses its
    // absolute value.
    QTest::newRow("BMP stored top-down")
        << "a.bmp" << bmp(1500, -1000, 10000, 10000) << true << 15.0 << 10.0;
    QTest::newRow("BMP without resolution: 96 dpi")
        << "a.bmp" << bmp(960, 480, 0, 0) << true << 25.4 << 12.7;
    QTest::newRow("GIF: 96 dpi") << "a.gif" << gif(960, 480) << true << 25.4 << 12.7;
    // Only 16 bytes of pixels follow, far fewer than 960 x 480 x 3, so the size has to come from
    // the header without decoding the picture.
    QTest::newRow("PPM through Qt: 96 dpi")
        << "a.ppm" << QByteArray("P6\n960 480\n255\n") + QByteArray(16, '\0') << true << 25.4
        << 12.7;

    QTest::newRow("text file") << "notes.txt" << QByteArray("hello, shop\n") << false << 0.0 << 0.0;
    QTest::newRow("empty JPEG-named file") << "empty.jpg" << QByteArray() << false << 0.0 << 0.0;
    // Six bytes from the frame marker cover the marker, the length, the precision and half of the
    // height, so the size is cut in the middle.
    QTest::newRow("truncated JPEG")
        << "cut.jpg" << jpeg300.left(jpeg300.indexOf("\xFF\xC0") + 6) << false << 0.0 << 0.0;
    QTest::newRow("JPEG without frame")
        << "a.jpg" << QByteArray("\xFF\xD8\xFF\xDA\x00\x02\xFF\xD9", 8) << false << 0.0 << 0.0;
    // 33 bytes are the signature (8) and the whole IHDR chunk (25). The pixel size is thus known,
    // yet a PNG that ends before its image data must not count as measured.
    QTest::newRow("PNG ending before its image data")
        << "a.png" << png(pngOf(960, 480)).left(33) << false << 0.0 << 0.0;
    QTest::newRow("PNG of zero width") << "a.png" << png(pngOf(0, 480)) << false << 0.0 << 0.0;
    // The header points to a directory at offset 65535 in a file of 8 bytes.
    QTest::newRow("TIFF directory past the end")
        << "a.tif" << QByteArray("II*\0\xFF\xFF\x00\x00", 8) << false << 0.0 << 0.0;
    // 20 bytes end inside the width field, which starts at byte 18.
    QTest::newRow("BMP cut short")
        << "a.bmp" << bmp(960, 480, 0, 0).left(20) << false << 0.0 << 0.0;
    QTest::newRow("GIF cut short") << "a.gif" << QByteArray("GIF89a\x10", 7) << false << 0.0 << 0.0;
}

void MeasureImageFileTest::measuresFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, success);
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    TempDataFolder folder;
    folder.writeFile(name, bytes);
    const ImageMeasurement m = MeasureImageFile(folder.filePath(name));
    QCOMPARE(m.success, success);
    if (success) {
        // The sizes come from divisions, so they are compared within a tiny tolerance; the message
        // prints 17 digits to show how far off a value is.
        QVERIFY2(qAbs(m.widthCm - widthCm) < 1e-9, qPrintable(QString::number(m.widthCm, 'g', 17)));
        QVERIFY2(qAbs(m.heightCm - heightCm) < 1e-9,
                 qPrintable(QString::number(m.heightCm, 'g', 17)));
    }
    // Headers that cross block boundaries read the same.
    MemoryHeaderSource tinyBlocks(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                  7);
    bool known = false;
    const ImageMeasurement fromTinyBlocks =
        measureHeader(tinyBlocks, measureRouteFor(name.toStdString()), &known);
    // A format that the header readers do not know, such as the PPM, leaves known false. Its size
    // on disk came through Qt, so there is nothing to compare here.
    if (known) {
        QCOMPARE(fromTinyBlocks.success, m.success);
        QCOMPARE(fromTinyBlocks.widthCm, m.widthCm);
        QCOMPARE(fromTinyBlocks.heightCm, m.heightCm);
    }
}

// Files written by other programs, with the sizes and resolutions that an
// independent reader finds in them. Files without a resolution measure at
// 96 dpi. "a>b" measures a copy of file a named b.
void MeasureImageFileTest::measuresRealFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("success");
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");

    // Centimetres per pixel at this resolution, so pixels x k96 is the expected size.
    constexpr double k96 = 2.54 / 96;
    constexpr double k72 = 2.54 / 72;
    QTest::newRow("JPEG with 0xFF 0x00 between segments")
        << "jpeg_ff00_header.jpg" << true << 300 * k72 << 225 * k72;
    // The header of a TGA has no signature to recognise it by, so the name has to decide for it
    // before its content is tried.
    QTest::newRow("TGA, which passes for a cursor by content")
        << "tga_common_200x32_rgba_tl_raw.tga" << true << 200 * k96 << 32 * k96;
    QTest::newRow("TGA stored bottom-up")
        << "tga_common_200x32_rgba_bl_raw.tga" << true << 200 * k96 << 32 * k96;
    QTest::newRow("TGA run-length encoded")
        << "tga_common_200x32_rgb_tl_rle.tga" << true << 200 * k96 << 32 * k96;
    QTest::newRow("TGA in grey") << "tga_common_200x32_l_bl_raw.tga" << true << 200 * k96
                                 << 32 * k96;
    QTest::newRow("TGA with a palette")
        << "tga_common_200x32_p_bl_rle.tga" << true << 200 * k96 << 32 * k96;
    QTest::newRow("TGA with an image id") << "tga_id_field.tga" << true << 100 * k96 << 100 * k96;
    QTest::newRow("TGA cut short")
        << "cross_scan_line_truncated.tga" << true << 64 * k96 << 64 * k96;
    // The reverse case: a TGA name must not keep a file from being recognised as the PNG it is.
    QTest::newRow("PNG under a TGA name")
        << "hopper_45.png>hopper_45.tga" << true << 182 * k96 << 182 * k96;
    QTest::newRow("icon") << "hopper.ico" << true << 16 * k96 << 16 * k96;
    QTest::newRow("PPM under a TGA name")
        << "hopper.ppm>hopper.tga" << true << 128 * k96 << 128 * k96;
    QTest::newRow("BigTIFF whose directory lies beyond its end")
        << "seek_too_large.tif" << false << 0.0 << 0.0;
    // 28.35 pixels per centimetre are the 2835 per metre that a BMP stores for 72 dpi.
    QTest::newRow("BMP at 72 dpi") << "bmp_g_pal8.bmp" << true << 127 / 28.35 << 64 / 28.35;
    QTest::newRow("OS/2 1.x BMP") << "bmp_q_pal8os2sp.bmp" << true << 127 * k96 << 64 * k96;
    QTest::newRow("OS/2 2.x BMP with a short header")
        << "bmp_q_pal8os2v2-16.bmp" << true << 127 * k96 << 64 * k96;
}

void MeasureImageFileTest::measuresRealFiles() {
    QFETCH(QString, name);
    QFETCH(bool, success);
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    const QString original = realImage(name.section(QLatin1Char('>'), 0, 0));
    // Without this check an absent sample would pass the row that expects no success, since a file
    // that does not exist is not measured either.
    QVERIFY2(QFileInfo::exists(original), qPrintable(original));
    TempDataFolder folder;
    const QString copyName = name.section(QLatin1Char('>'), 1);
    // A row without ">" is measured where it lies; otherwise the sample is copied into the
    // temporary folder under the other name, and the original stays untouched.
    const QString path = copyName.isEmpty() ? original : folder.filePath(copyName);
    if (!copyName.isEmpty())
        QVERIFY(QFile::copy(original, path));
    const ImageMeasurement m = MeasureImageFile(path);
    QCOMPARE(m.success, success);
    if (success) {
        QVERIFY2(qAbs(m.widthCm - widthCm) < 1e-9, qPrintable(QString::number(m.widthCm, 'g', 17)));
        QVERIFY2(qAbs(m.heightCm - heightCm) < 1e-9,
                 qPrintable(QString::number(m.heightCm, 'g', 17)));
    }
}

// Real JPEGs without a usable JFIF density, with stray bytes put between
// their segments as cameras and editors leave them: the resolution is
// found in the segments after them all the same.
void MeasureImageFileTest::measuresRealJpegsWithStrayBytes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("beforeMarker"); // 0xD8: right after the start marker
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");

    constexpr double k72 = 2.54 / 72;
    QTest::newRow("EXIF 72 dpi behind junk")
        << "flower2.jpg" << 0xD8 << QByteArray("junk\0\0\x01", 7) << 300 * k72 << 225 * k72;
    // The stray bytes end in two 0xFF directly before the marker's own 0xFF. JPEG allows such fill
    // bytes, so the reader has to take the last of the run as the start of the marker.
    QTest::newRow("0xFF 0x00 pairs before the tables")
        << "flower2.jpg" << 0xDB << QByteArray("\xFF\x00\xFF\x00\x12\xFF\xFF", 7) << 300 * k72
        << 225 * k72;
    // The image is 200 pixels wide, so 200 per centimetre give exactly 1 cm.
    QTest::newRow("Photoshop EXIF 200 per cm, padding before the frame")
        << "exif-ifd-offset.jpg" << 0xC0 << QByteArray(16, '\0') << 1.0 << 1.0;
    QTest::newRow("JFIF 96 dpi behind junk") << "hopper_gray.jpg" << 0xD8 << QByteArray("\x12\x34")
                                             << 128 * 2.54 / 96 << 128 * 2.54 / 96;
}

void MeasureImageFileTest::measuresRealJpegsWithStrayBytes() {
    QFETCH(QString, name);
    QFETCH(int, beforeMarker);
    QFETCH(QByteArray, stray);
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    QByteArray bytes = readRealImage(name);
    QVERIFY2(!bytes.isEmpty(), qPrintable(realImage(name)));
    // The position is sought in the untouched bytes, because the helper stops at the first byte
    // that is not a marker. A marker that is absent gives -1, which the next check catches.
    const qsizetype at = beforeMarker == 0xD8 ? 2 : jpegSegmentAt(bytes, quint8(beforeMarker));
    QVERIFY(at > 0);
    bytes.insert(at, stray);
    TempDataFolder folder;
    folder.writeFile(name, bytes);
    const ImageMeasurement m = MeasureImageFile(folder.filePath(name));
    QVERIFY(m.success);
    QVERIFY2(qAbs(m.widthCm - widthCm) < 1e-9, qPrintable(QString::number(m.widthCm, 'g', 17)));
    QVERIFY2(qAbs(m.heightCm - heightCm) < 1e-9, qPrintable(QString::number(m.heightCm, 'g', 17)));
}

// Real TIFF directories, as their writers laid them out, rewritten as the
// BigTIFF that large wide-format files are saved as: each measures as the
// TIFF it came from.
void MeasureImageFileTest::measuresRealTiffsAsBigTiff_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("widthCm");
    QTest::addColumn<double>("heightCm");
    QTest::newRow("300 dpi") << "g4-fillorder-test.tif" << 218 * 2.54 / 300 << 84 * 2.54 / 300;
    // The resolution is 6153 per centimetre, so the expected size is tiny and a mistaken factor
    // 2.54 still shows up well above the tolerance of 1e-9.
    QTest::newRow("per centimetre") << "16_bit_noise.tif" << 32 / 6153.0 << 32 / 6153.0;
    QTest::newRow("big-endian, 72 dpi") << "pil136.tiff" << 55 * 2.54 / 72 << 43 * 2.54 / 72;
}

void MeasureImageFileTest::measuresRealTiffsAsBigTiff() {
    QFETCH(QString, name);
    QFETCH(double, widthCm);
    QFETCH(double, heightCm);
    const QByteArray classic = readRealImage(name);
    QVERIFY2(!classic.isEmpty(), qPrintable(realImage(name)));
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("classic.tif"), classic);
    folder.writeFile(QStringLiteral("big.tif"), bigTiffOf(classic));
    // Both files are held to the same numbers. Measuring the classic one too shows whether a
    // failure lies in the sample's own tags or in the BigTIFF reading.
    for (const QString& file : {QStringLiteral("classic.tif"), QStringLiteral("big.tif")}) {
        const ImageMeasurement m = MeasureImageFile(folder.filePath(file));
        QVERIFY2(m.success, qPrintable(file));
        QVERIFY2(qAbs(m.widthCm - widthCm) < 1e-9,
                 qPrintable(file + QString::number(m.widthCm, 'g', 17)));
        QVERIFY2(qAbs(m.heightCm - heightCm) < 1e-9,
                 qPrintable(file + QString::number(m.heightCm, 'g', 17)));
    }
}

void MeasureImageFileTest::route_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<MeasureRoute>("route");
    QTest::newRow("Thumbs.db") << "photos/Thumbs.db" << MeasureRoute::Skip;
    QTest::newRow("index.DBF") << "index.DBF" << MeasureRoute::Skip;
    QTest::newRow("jpg") << "a.jpg" << MeasureRoute::Jpeg;
    QTest::newRow("JPE") << "A.JPE" << MeasureRoute::Jpeg;
    QTest::newRow("jfif") << "a.jfif" << MeasureRoute::Jpeg;
    QTest::newRow("jpeg2") << "scan.jpeg2" << MeasureRoute::Jpeg;
    // Compare with jpeg2 above: the text after the last dot counts, so a ".jpg" further to the
    // left has no effect.
    QTest::newRow("jpg.bak") << "photo.jpg.bak" << MeasureRoute::General;
    // A dot in a folder's name is no extension of the file; the last part of the path is looked at
    // on its own.
    QTest::newRow("dot in folder only") << "my.jpg/photo" << MeasureRoute::General;
    QTest::newRow("no extension") << "photo" << MeasureRoute::General;
    QTest::newRow("png") << "a.png" << MeasureRoute::General;
    QTest::newRow("tga") << "a.TGA" << MeasureRoute::Targa;
    QTest::newRow("tga.bak") << "a.tga.bak" << MeasureRoute::General;
}

void MeasureImageFileTest::route() {
    QFETCH(QString, path);
    QFETCH(MeasureRoute, route);
    QCOMPARE(measureRouteFor(path.toStdString()), route);
}

// Only a file that no image reader can take is kept from them: by its name
// and by its first bytes together.
void MeasureImageFileTest::imageReadersMayTakeFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("mayRead");
    // The explicit size is needed because the second byte is zero, and a plain literal would end
    // there. The zero and the control bytes are what keep this from passing as text.
    const QByteArray binary("\x01\x00\x02\xff\x10 data", 11);
    // Bytes above 0x7F occur in ordinary UTF-8 text, so they must not make a file look binary.
    QTest::newRow("notes") << "a/notes.txt" << QByteArray("六寸照片各两张\r\n\tglossy\n") << false;
    QTest::newRow("text without a name") << "README" << QByteArray("scanned today\n") << false;
    QTest::newRow("empty") << "a/empty.dat" << QByteArray() << false;
    QTest::newRow("pdf") << "proof.pdf" << QByteArray("%PDF-1.4\n\x01\x02") << false;
    // PK is how a ZIP archive starts, the container of docx files; no image reader is offered it.
    QTest::newRow("docx") << "order.docx" << QByteArray("PK\x03\x04\x14\x00", 6) << false;
    QTest::newRow("xls") << "list.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", 9)
                         << false;
    // Some image formats are plain text themselves, so these openings have to be let through even
    // under the extension txt.
    QTest::newRow("XPM in a text file") << "a.txt" << QByteArray("/* XPM */\nstatic char") << true;
    QTest::newRow("XBM in a text file") << "a.txt" << QByteArray("#define a_width 8\n") << true;
    QTest::newRow("SVG in a text file") << "a.txt" << QByteArray("<?xml version=\"1.0\"?>") << true;
    QTest::newRow("PBM in a text file") << "a.txt" << QByteArray("P1\n2 2\n0 1 1 0\n") << true;
    QTest::newRow("unknown binary") << "a.dat" << binary << true;
    // An image extension is enough: the file goes to the readers even when its content looks like
    // text or, as in the next row, is empty.
    QTest::newRow("image name, text inside") << "a.TGA" << QByteArray("hello") << true;
    QTest::newRow("image name, empty") << "a.webp" << QByteArray() << true;
    QTest::newRow("dot in the folder only") << "x.png/notes" << QByteArray("hello") << false;
}

void MeasureImageFileTest::imageReadersMayTakeFile() {
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayRead);
    QCOMPARE(imageReaderMayRead(path.toStdString(), std::string_view(bytes.data(), bytes.size())),
             mayRead);
}

void MeasureImageFileTest::readsOnlyTheHeader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("route");
    Jpeg profiled = jfif(3000, 1500, 1, 300, 300);
    // 195000 bytes of profile lie between the density and the frame, so reading straight through
    // would cost far more than stepping over the segments.
    profiled.colourProfileBytes = 3 * 65000;
    QTest::newRow("JPEG behind a large profile") << jpeg(profiled) << int(MeasureRoute::Jpeg);
    Jpeg exifOnly = withExif(profiled, 300, 300, 2);
    exifOnly.jfif = false;
    QTest::newRow("EXIF-only JPEG behind a large profile")
        << jpeg(exifOnly) << int(MeasureRoute::Jpeg);
    // 2540 pixels at 100 per centimetre are 25.4 cm. The test compares with that one width, so a
    // new row has to measure 25.4 cm as well.
    Png late = withPhys(pngOf(2540, 1000), 10000, 10000, 1);
    late.textBytes = 2000000;
    QTest::newRow("PNG pHYs after 2 MB of text") << png(late) << int(MeasureRoute::General);
    QByteArray bigTiff = tiff(3000, 1500, 300, 300, 1, 2, false);
    // The two million bytes follow the directory and hold nothing the size depends on, so a reader
    // that takes in the whole file breaks the limit.
    bigTiff.append(QByteArray(2000000, 'x'));
    QTest::newRow("TIFF with 2 MB of strips") << bigTiff << int(MeasureRoute::General);
}

void MeasureImageFileTest::readsOnlyTheHeader() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, route);
    CountingSource source(bytes);
    bool known = false;
    const ImageMeasurement m = measureHeader(source, MeasureRoute(route), &known);
    // A file that could not be measured would also read few bytes, so success and width are
    // checked before the count.
    QVERIFY(m.success);
    QCOMPARE(m.widthCm, 25.4);
    // A few blocks: the header's own segments, never the blocks between.
    QVERIFY2(source.bytesRead <= 8 * HeaderSource::kBlockSize,
             qPrintable(QString::number(source.bytesRead)));
}

void MeasureImageFileTest::findsExifThumbnail_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("offset"); // -1: no thumbnail
    QTest::addColumn<qint64>("length");
    const QByteArray photo = jpeg(jfif(3000, 2000, 1, 300, 300));
    const QByteArray thumb("\xFF\xD8 a small picture \xFF\xD9");
    const qint64 at = exifThumbnailOffset();
    // The length column is filled in for the faulty blocks too, but the test compares it just
    // where a thumbnail is expected.
    const auto made = [&](const char* name, ExifThumbnailBlock block, bool found) {
        block.thumbnail = thumb;
        QTest::newRow(name) << withExifThumbnail(photo, block) << QSize(3000, 2000)
                            << (found ? at : -1) << qint64(thumb.size());
    };
    made("little-endian", {}, true);
    made("big-endian", changed([](auto& b) { b.bigEndian = true; }), true);
    // 0x10000 is 65536, more than a JPEG segment can hold, so the offset lies outside the block
    // whatever the block contains.
    made("offset past the block", changed([](auto& b) { b.offset = 0x10000; }), false);
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, so a check of the bare sum against the block's
    // size would let this through.
    made("offset and length wrap around", changed([](auto& b) {
             b.offset = 0xFFFFFFF0u;
             b.length = 0x20;
         }),
         false);
    // The edge case of the limit: the offset is right and the length is too long by a single byte.
    made("length one past the block",
         changed([&](auto& b) { b.length = quint32(thumb.size() + 1); }), false);
    made("length of 4 GB", changed([](auto& b) { b.length = 0xFFFFFFFFu; }), false);
    made("empty", changed([](auto& b) { b.length = 0; }), false);
    // Offset 8 is right behind the TIFF header, where the first directory lies. Such a link back
    // must not be followed as if it were a second directory.
    made("second directory is the first", changed([](auto& b) { b.secondDirectory = 8; }), false);
    made("second directory past the block",
         changed([](auto& b) { b.secondDirectory = 0x7FFFFFF0u; }), false);
    made("no second directory", changed([](auto& b) { b.secondDirectory = 0; }), false);
    QTest::newRow("no EXIF") << photo << QSize(3000, 2000) << qint64(-1) << qint64(0);
    const auto real = [](const char* name, QSize size, qint64 offset, qint64 length) {
        QTest::newRow(name) << readRealImage(name) << size << offset << length;
    };
    // EXIF offsets count from its TIFF header. That lies at byte 12: start marker 2, segment
    // marker and length 4, "Exif" with two zeros 6. Where a JFIF segment of 18 bytes comes first,
    // as in the next row, it lies at byte 30.
    real("flower2.jpg", {300, 225}, 12 + 382, 6191);
    real("exif-72dpi-int.jpg", {500, 450}, 30 + 300, 4482);
    real("ultrahdr.jpg", {1512, 2688}, 12 + 1295, 5982);
    real("exif-ifd-offset.jpg", {200, 200}, -1, 0);
}

void MeasureImageFileTest::findsExifThumbnail() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    // A sample that could not be read arrives here as empty bytes.
    QVERIFY(!file.isEmpty());
    // Small blocks make every field cross a block boundary.
    for (const std::int64_t blockSize : {HeaderSource::kBlockSize, std::int64_t(5)}) {
        MemoryHeaderSource source(std::string_view(file.constData(), size_t(file.size())),
                                  blockSize);
        ImageHeader header;
        std::optional<EmbeddedJpeg> thumbnail;
        // The header must read successfully even when the thumbnail's entries are faulty: a bad
        // thumbnail is dropped and the size kept.
        QCOMPARE(readJpegHeader(source, &header, &thumbnail), HeaderStatus::Read);
        QCOMPARE(QSize(int(header.width), int(header.height)), size);
        QCOMPARE(thumbnail.has_value(), offset >= 0);
        if (!thumbnail)
            continue;
        QCOMPARE(thumbnail->offset, offset);
        QCOMPARE(thumbnail->length, length);
        QVERIFY(file.mid(offset, 2) == "\xFF\xD8");
    }
    // The blocks up to the header's end are read, never the megabyte after
    // the file.
    CountingSource counting(file + QByteArray(1 << 20, '\x55'));
    ImageHeader header;
    std::optional<EmbeddedJpeg> thumbnail;
    QCOMPARE(readJpegHeader(counting, &header, &thumbnail), HeaderStatus::Read);
    QCOMPARE(thumbnail.has_value(), offset >= 0);
    // Reading goes block by block and may run past the end of the file by less than one block,
    // hence the allowance of one.
    QVERIFY2(counting.bytesRead <= file.size() + HeaderSource::kBlockSize,
             qPrintable(QString::number(counting.bytesRead)));
}

void MeasureImageFileTest::missingFileIsNotMeasured() {
    TempDataFolder folder;
    // The two names take the JPEG and the general route, and both must report failure for a file
    // that does not exist.
    QVERIFY(!MeasureImageFile(folder.filePath(QStringLiteral("gone.jpg"))).success);
    QVERIFY(!MeasureImageFile(folder.filePath(QStringLiteral("gone.png"))).success);
}

void MeasureImageFileTest::folderIsNotMeasured() {
    TempDataFolder folder;
    // The extension sends the folder down the JPEG route, so the name alone must not lead to a
    // measurement.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("album.jpg")));
    QVERIFY(!MeasureImageFile(folder.filePath(QStringLiteral("album.jpg"))).success);
}

void MeasureImageFileTest::danglingLinkAndPipeAreNotMeasured() {
#ifdef Q_OS_UNIX
    TempDataFolder folder;
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere.jpg")),
                        folder.filePath(QStringLiteral("link.jpg"))));
    QVERIFY(!MeasureImageFile(folder.filePath(QStringLiteral("link.jpg"))).success);
    // Opening a pipe for reading would wait for a writer that never comes.
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    // The pipe is named like an image, so the kind of file has to be checked before it is opened;
    // otherwise this test would hang instead of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!MeasureImageFile(pipe).success);
#else
    QSKIP("links and pipes are a Unix matter");
#endif
}

void MeasureImageFileTest::everyCutOfAHeaderIsSafe_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("route");
    // The JFIF density of 1 x 1 is unusable, so cuts inside the EXIF block hit the data that the
    // resolution depends on.
    QTest::newRow("JPEG with EXIF")
        << jpeg(withExif(jfif(3000, 1500, 1, 1, 1), 300, 300, 2)) << int(MeasureRoute::Jpeg);
    QTest::newRow("PNG") << png(withPhys(pngOf(960, 480), 100, 100, 1))
                         << int(MeasureRoute::General);
    QTest::newRow("TIFF") << tiff(960, 480, 300, 300, 1, 2, true) << int(MeasureRoute::General);
    QTest::newRow("BigTIFF") << bigTiffOf(tiff(960, 480, 300, 300, 1, 2, true))
                             << int(MeasureRoute::General);
    QTest::newRow("BMP") << bmp(960, 480, 100, 100) << int(MeasureRoute::General);
}

// Every prefix of a header is either measured or not, without a crash; a
// prefix that ends before the size is known is never measured.
void MeasureImageFileTest::everyCutOfAHeaderIsSafe() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, route);
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        // The view is merely shortened, so the source must keep to the given length although the
        // bytes behind it still exist.
        MemoryHeaderSource source(std::string_view(bytes.constData(), std::size_t(length)));
        bool known = false;
        const ImageMeasurement m = measureHeader(source, MeasureRoute(route), &known);
        // None of these five formats has stated its whole size within the first 11 bytes, so
        // success there would mean a size made up from absent data.
        if (length < 12)
            QVERIFY2(!m.success, qPrintable(QString::number(length)));
        // A longer prefix may hold the size but not the resolution, so the exact figures are left
        // open and just have to be positive.
        if (m.success)
            QVERIFY(m.widthCm > 0 && m.heightCm > 0);
    }
}

// The area scan measures off the user-interface thread, many files at once.
void MeasureImageFileTest::measuresFromWorkerThreads() {
    TempDataFolder folder;
    folder.writeFile(QStringLiteral("a.jpg"),
                     jpeg(withExif(jfif(3000, 1500, 1, 1, 1), 300, 300, 2)));
    folder.writeFile(QStringLiteral("b.png"), png(withPhys(pngOf(1500, 1000), 10000, 10000, 1)));
    // The PPM is sized through Qt, so the threads also exercise that path at the same time, not
    // just the header readers.
    folder.writeFile(QStringLiteral("c.ppm"), QByteArray("P6\n960 480\n255\n"));
    QStringList paths;
    for (int i = 0; i < 300; ++i)
        paths << folder.filePath(QStringList{"a.jpg", "b.png", "c.ppm"}.at(i % 3));
    // blockingMapped returns the results in the order of the input, whichever thread finishes
    // first, so i % 3 picks the right expected width below.
    const QList<double> widths = QtConcurrent::blockingMapped(
        paths, [](const QString& path) { return MeasureImageFile(path).widthCm; });
    const double expected[] = {25.4, 15.0, 25.4};
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(widths.at(i), expected[i % 3]);
}

QTEST_GUILESS_MAIN(MeasureImageFileTest)
#include "tst_measureimagefile.moc"

/*
 * Checks the photo code without its windows: file listing, thumbnail drawing and the worker that
 * makes thumbnails in the background, the list of chosen photos with its sums, and copying those
 * photos out. Most tests write small files into a temporary folder, run one operation and compare
 * its result exactly. Colours are the evidence of which picture was drawn, so JPEG samples are
 * compared with thresholds. The worker tests depend on the event loop, and on connecting to its
 * signals before the work starts.
 */
#include "PhotoFixtures.h"

#include "photo/ImageTypeFromExtension.h"
#include "photo/PhotoCopy.h"
#include "photo/PhotoSelection.h"
#include "photo/Thumbnail.h"
#include "photo/ThumbnailWorker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Sums expected further down come from these two prices: two of the first make 3.00, and one of
// each makes 3.50.
const PhotoProduct kSixInch{"相片", "6寸", "张", "1.50"};
const PhotoProduct kSevenInch{"相片", "7寸", "张", "2.00"};

bool isFrameGrey(const QImage& cell, int x, int y) {
    return cell.pixelColor(x, y) == QColor(192, 192, 192);
}

// Joins the shown name and the name on disk with '=', so that one list comparison checks order,
// filtering and both spellings.
QStringList photoNames(const QList<PhotoFile>& files) {
    QStringList names;
    for (const PhotoFile& f : files)
        names.append(f.name + u'=' + f.fileName);
    return names;
}

// PAVO_REAL_IMAGES has to be defined as a string literal by the build, because QStringLiteral
// works on literals alone.
QString realImage(const QString& name) {
    return QDir(QStringLiteral(PAVO_REAL_IMAGES)).filePath(name);
}

// The JPEG in `bytes` shrunk to `size`, as the cell shows pixels: as stored.
QImage shrunkJpeg(QByteArray bytes, const QSize& size) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpeg");
    // An orientation tag must not turn the picture here, or its pixels would no longer line up
    // with the cell's.
    reader.setAutoTransform(false);
    // Has to be set before read(): the reader then scales while it loads, and the result can be
    // compared pixel for pixel.
    reader.setScaledSize(size);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The EXIF block that `change` makes of the true one.
template <typename Change> ExifThumbnailBlock changed(Change change) {
    // Each call starts from a fresh default block, so a table row differs from the true block only
    // by what its lambda sets.
    ExifThumbnailBlock block;
    change(block);
    return block;
}

} // namespace

// Lets the block travel through QVariant as a column of a test table; it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ExifThumbnailBlock)

class PhotoCoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void imageTypes_data();
    void imageTypes();
    void folderListing();
    void thumbnailPlacement_data();
    void thumbnailPlacement();
    void thumbnailPixels_data();
    void thumbnailPixels();
    void unreadableFileGivesBlankCell();
    void thumbnailFromExif_data();
    void thumbnailFromExif();
    void thumbnailOfRealCameraFiles_data();
    void thumbnailOfRealCameraFiles();
    void previewFit_data();
    void previewFit();
    void workerMakesEveryThumbnail();
    void switchingFoldersStopsTheOldWork();
    void addMergesSamePhotoAndProduct();
    void wholeFolderTwice();
    void modifyChangesProductAndSubtotal();
    void editsWorkTheLineOutAgain_data();
    void editsWorkTheLineOutAgain();
    void orderLinesOfSelection();
    void defaultTargetFolder();
    void targetNames_data();
    void targetNames();
    void copyOutCreatesNestedFolderAndNeverOverwrites();
    void copyOutReportsFailures();
    void copyOutStopsAndReadsOnlyFiles();
};

void PhotoCoreTest::imageTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // Letter case does not matter, and only the text after the last dot counts: "a.jpg.txt" gives
    // 0. The extension has to match as a whole, so "a.xjpeg" gives 0 too, as does "ajpg", which
    // has no dot.
    const QList<QPair<QString, int>> cases{
        {"a.bmp", 1},   {"a.GIF", 2},  {"a.jpg", 3},  {"A.JPEG", 3}, {"a.png", 4},
        {"a.ico", 5},   {"a.tif", 6},  {"a.Tiff", 6}, {"a.tga", 7},  {"a.pcx", 8},
        {"a.wbmp", 9},  {"a.wmf", 10}, {"a.emf", 10}, {"a.j2k", 11}, {"a.jp2", 11},
        {"a.j2c", 12},  {"a.jpc", 12}, {"a.pgx", 13}, {"a.pnm", 14}, {"a.pgm", 14},
        {"a.ppm", 14},  {"a.ras", 15}, {"a.txt", 0},  {"ajpg", 0},   {"a.jpg.txt", 0},
        {"a.xjpeg", 0}, {"", 0},
    };
    // The empty name gets a label of its own, so that a failure can be told from the other rows.
    for (const auto& [name, code] : cases)
        QTest::newRow(qPrintable(name.isEmpty() ? QStringLiteral("(empty)") : name))
            << name << code;
}

void PhotoCoreTest::imageTypes() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(ImageTypeFromExtension(name), code);
}

void PhotoCoreTest::folderListing() {
    QTemporaryDir dir;
    // Written out of order and in mixed case. A plain comparison of the names on disk would put
    // IMG_0002.JPG first, since capitals sort before small letters; the expected list has it last.
    writePhoto(dir.path(), "IMG_0002.JPG", {8, 6});
    writePhoto(dir.path(), "b.png", {8, 6});
    writePhoto(dir.path(), "img_0001.jpg", {8, 6});
    writeText(dir.path(), "a.txt", "x");
    // A folder with a photo's extension must not be listed as a photo.
    QDir(dir.path()).mkdir("sub.jpg");
    QCOMPARE(
        photoNames(ListPhotoFiles(dir.path())),
        QStringList({"b.png=b.png", "img_0001.jpg=img_0001.jpg", "img_0002.jpg=IMG_0002.JPG"}));
}

void PhotoCoreTest::thumbnailPlacement_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("place");
    // The picture is fitted into the 100 x 90 cell, centred, with fractions dropped. For 3000 x
    // 2000 the width decides: 100 wide, 66.67 high, cut to 66, and (90 - 66) / 2 puts it at y =
    // 12.
    QTest::newRow("landscape 3:2") << QSize(3000, 2000) << QRect(0, 12, 100, 66);
    QTest::newRow("portrait 2:3") << QSize(2000, 3000) << QRect(20, 0, 60, 90);
    QTest::newRow("cell shape") << QSize(1000, 900) << QRect(0, 0, 100, 90);
    QTest::newRow("square") << QSize(500, 500) << QRect(5, 0, 90, 90);
    QTest::newRow("panorama") << QSize(6000, 1000) << QRect(0, 37, 100, 16);
    // 1000 * 100 / 6000 is 16.67, cut to 16, and (90 - 16) / 2 = 37.
    QTest::newRow("tiny") << QSize(10, 5) << QRect(0, 20, 100, 50);
    // A size with a zero side has no shape to fit, so the place is a null rectangle.
    QTest::newRow("empty") << QSize(0, 100) << QRect();
}

void PhotoCoreTest::thumbnailPlacement() {
    QFETCH(QSize, image);
    QFETCH(QRect, place);
    QCOMPARE(Thumbnail::placement(image), place);
}

void PhotoCoreTest::thumbnailPixels_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"p.jpg", "p.png", "p.bmp", "p.tif"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void PhotoCoreTest::thumbnailPixels() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // A 3000 x 2000 photo is placed at y = 12 with 66 rows, so it fills rows 12 to 77. The samples
    // below follow from that: 5 and 84 lie in the margins, 13 and 77 just inside the photo's
    // edges.
    const QImage cell = Thumbnail::render(writePhoto(dir.path(), name, {3000, 2000}));
    QCOMPARE(cell.size(), QSize(100, 90));
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 89), QPoint(99, 89)})
        QVERIFY(isFrameGrey(cell, corner.x(), corner.y()));
    QCOMPARE(cell.pixelColor(50, 5), QColor(Qt::white));  // above the photo
    QCOMPARE(cell.pixelColor(50, 84), QColor(Qt::white)); // below it
    const QColor inside = cell.pixelColor(50, 45);
    // The photo is filled with (200, 40, 40); the limits leave room for what JPEG compression
    // changes.
    QVERIFY2(inside.red() > 150 && inside.green() < 90, qPrintable(inside.name()));
    QVERIFY(cell.pixelColor(50, 13).red() > 150);
    QVERIFY(cell.pixelColor(50, 77).red() > 150);
}

void PhotoCoreTest::unreadableFileGivesBlankCell() {
    QTemporaryDir dir;
    // The extension says JPEG but the content does not, so the failure comes while decoding and
    // not from the name.
    writeText(dir.path(), "broken.jpg", "not a picture");
    const QImage cell = Thumbnail::render(dir.filePath("broken.jpg"));
    QCOMPARE(cell, Thumbnail::blankCell());
    // Checks the blank cell itself as well: two equal but wrongly drawn cells would pass the
    // comparison above.
    QCOMPARE(cell.pixelColor(50, 45), QColor(Qt::white));
    QVERIFY(isFrameGrey(cell, 0, 45));
}

void PhotoCoreTest::thumbnailFromExif_data() {
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<ExifThumbnailBlock>("block");
    QTest::addColumn<bool>("used");
    const QSize landscape(600, 400); // placed at 100 x 66
    // A thumbnail is used when it covers the place in the cell and has the photo's shape to within
    // a pixel. At 160 wide, a 600 x 400 photo would be 106.67 high, so 106 and 107 pass and 108
    // does not. 99 x 66 has too few pixels for a place 100 wide.
    const QList<std::tuple<const char*, QSize, QSize, bool>> sizes{
        {"same shape, larger", landscape, {160, 107}, true},
        {"a side rounded down", landscape, {160, 106}, true},
        {"just the place's size", landscape, {100, 66}, true},
        {"narrower than the place", landscape, {99, 66}, false},
        {"letterboxed", landscape, {160, 120}, false},
        {"a side one pixel too long", landscape, {160, 108}, false},
        {"turned", landscape, {107, 160}, false},
        {"portrait photo", {400, 600}, {107, 160}, true},
    };
    for (const auto& [name, photo, thumbnail, used] : sizes)
        QTest::newRow(name) << photo << thumbnail << ExifThumbnailBlock() << used;
    QTest::newRow("big-endian block")
        << landscape << QSize(160, 107) << changed([](auto& b) { b.bigEndian = true; }) << true;
    // Damage around a thumbnail that would do.
    const QList<std::pair<const char*, ExifThumbnailBlock>> damaged{
        {"offset past the block", changed([](auto& b) { b.offset = 0x10000; })},
        {"length past the block", changed([](auto& b) { b.length = 0xFFFF; })},
        {"length of 4 GB", changed([](auto& b) { b.length = 0xFFFFFFFFu; })},
        {"second directory is the first", changed([](auto& b) { b.secondDirectory = 8; })},
        {"no second directory", changed([](auto& b) { b.secondDirectory = 0; })},
        {"thumbnail is no JPEG", changed([](auto& b) { b.thumbnail = "not a picture"; })},
        {"thumbnail cut short", changed([](auto& b) {
             // Only the end is missing, so the header can still announce 160 x 107; the cut shows
             // up when the picture data is read.
             b.thumbnail = jpegOf({160, 107}, Qt::blue).chopped(40);
         })},
    };
    // These rows keep the sizes of the first row above, where the thumbnail is used, so only the
    // damage can explain the false.
    for (const auto& [name, block] : damaged)
        QTest::newRow(name) << landscape << QSize(160, 107) << block << false;
}

void PhotoCoreTest::thumbnailFromExif() {
    QFETCH(QSize, photo);
    QFETCH(QSize, thumbnail);
    QFETCH(ExifThumbnailBlock, block);
    QFETCH(bool, used);
    QTemporaryDir dir;
    const QString path =
        writePhotoWithThumbnail(dir.path(), "DSC_0001.JPG", photo, thumbnail, block);
    const QImage cell = Thumbnail::render(path);
    QCOMPARE(cell.size(), Thumbnail::kCell);
    QVERIFY(isFrameGrey(cell, 0, 0));
    // The photo is red, its thumbnail blue.
    const QColor inside = cell.pixelColor(50, 45);
    if (used)
        QVERIFY2(inside.blue() > 200 && inside.red() < 60, qPrintable(inside.name()));
    else
        QVERIFY2(inside.red() > 200 && inside.blue() < 60, qPrintable(inside.name()));
    // The large view always shows the photo itself.
    const QColor preview = Thumbnail::loadPreview(path, {800, 600}).pixelColor(10, 10);
    QVERIFY2(preview.red() > 200 && preview.blue() < 60, qPrintable(preview.name()));
}

void PhotoCoreTest::thumbnailOfRealCameraFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("offset"); // where the EXIF thumbnail lies
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("used");
    // 300 x 225 is placed at 100 x 75, which 160 x 120 covers in the same 4:3 shape.
    QTest::newRow("flower2.jpg 160x120 of 300x225") << "flower2.jpg" << 394LL << 6191LL << true;
    QTest::newRow("exif-72dpi-int.jpg 128x115 of 500x450")
        << "exif-72dpi-int.jpg" << 330LL << 4482LL << true;
    QTest::newRow("ultrahdr.jpg 189x336 of 1512x2688")
        << "ultrahdr.jpg" << 1307LL << 5982LL << true;
    // The thumbnail is large enough but has the wrong shape: the photo is square.
    QTest::newRow("broken_exif_dpi.jpg 160x107 of 100x100")
        << "broken_exif_dpi.jpg" << 1156LL << 5782LL << false;
    // Here the shape fits, but a square photo is placed at 90 x 90 and 72 x 72 would have to be
    // enlarged.
    QTest::newRow("exif-dpi-zerodivision.jpg 72x72 of 200x200")
        << "exif-dpi-zerodivision.jpg" << 318LL << 858LL << false;
}

void PhotoCoreTest::thumbnailOfRealCameraFiles() {
    QFETCH(QString, name);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(bool, used);
    QFile file(realImage(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QRect place = Thumbnail::placement(QImageReader(realImage(name)).size());
    // The offset and length from the table cut the embedded JPEG out of the file, so the expected
    // pixels do not depend on the EXIF parsing under test.
    const QImage fromThumbnail = shrunkJpeg(bytes.mid(offset, length), place.size());
    const QImage fromPhoto = shrunkJpeg(bytes, place.size());
    // If both pictures came out alike, the comparison below could not tell which one the cell
    // shows.
    QVERIFY(!fromThumbnail.isNull() && fromThumbnail != fromPhoto);
    // The frame covers the photo's edge where it meets the cell's.
    const QRect visible = place & QRect(QPoint(1, 1), Thumbnail::kCell - QSize(2, 2));
    const QImage shown = Thumbnail::render(realImage(name)).copy(visible);
    const QImage expected = used ? fromThumbnail : fromPhoto;
    // `visible` is in cell coordinates and the expected picture starts at its own (0, 0), so the
    // place's corner is subtracted. For a place at (0, 7), the visible (1, 7) becomes (1, 0).
    QCOMPARE(shown, expected.copy(visible.translated(-place.topLeft())));
}

void PhotoCoreTest::previewFit_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("canvas");
    // The height decides: 3000 shrinks to 600, so the width becomes 400 and (600 - 400) / 2 leaves
    // 100 on the left.
    QTest::newRow("taller than area")
        << QSize(2000, 3000) << QSize(600, 600) << QRect(100, 0, 400, 600);
    QTest::newRow("wider than area")
        << QSize(3000, 2000) << QSize(600, 600) << QRect(0, 100, 600, 400);
    QTest::newRow("no image") << QSize() << QSize(600, 600) << QRect();
}

void PhotoCoreTest::previewFit() {
    QFETCH(QSize, image);
    QFETCH(QSize, area);
    QFETCH(QRect, canvas);
    QCOMPARE(Thumbnail::previewFit(image, area), canvas);
}

void PhotoCoreTest::workerMakesEveryThumbnail() {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths.append(writePhoto(dir.path(), QString("p%1.jpg").arg(i), {300, 200}));
    writeText(dir.path(), "broken.jpg", "no");
    // Takes index 6, after the six good photos at 0 to 5; the pipe below takes index 7.
    paths.append(dir.filePath("broken.jpg"));
    // A pipe named like a photo: opening it for reading would wait for a
    // writer for ever.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("p.jpg")).constData(), 0600) == 0);
    paths.append(dir.filePath("p.jpg"));

    ThumbnailWorker worker;
    // Keyed by index, so the test does not depend on the order or the batches in which the
    // pictures arrive.
    QMap<int, QImage> made;
    // With `this` as context the lambda runs in the test's thread, so the map needs no lock.
    connect(&worker, &ThumbnailWorker::thumbnailsReady, this,
            [&made](const QList<ThumbnailWorker::Made>& batch) {
                for (const auto& m : batch)
                    made.insert(m.index, m.image);
            });
    // Has to exist before start(), or a quick finish could go unnoticed and the wait would run
    // into its time limit.
    QSignalSpy finished(&worker, &ThumbnailWorker::finished);
    worker.start(paths);
    QVERIFY(finished.wait(60000));
    // Files that cannot be read still get an entry, so each path has its cell.
    QCOMPARE(made.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(made.value(6), Thumbnail::blankCell());
    QCOMPARE(made.value(7), Thumbnail::blankCell());
    QVERIFY(Thumbnail::loadPreview(dir.filePath("p.jpg"), {800, 600}).isNull());
    QVERIFY(made.value(0).pixelColor(50, 45).red() > 150);
    QVERIFY(!worker.isRunning());
}

void PhotoCoreTest::switchingFoldersStopsTheOldWork() {
    QTemporaryDir dir;
    QStringList large;
    // Twelve large photos give the worker enough to do that the second start() is likely to come
    // while the first list is still in progress.
    for (int i = 0; i < 12; ++i)
        large.append(writePhoto(dir.path(), QString("big%1.jpg").arg(i), {2400, 1600}));
    // Blue, because both lists start at index 0 and only the colour shows which one a picture
    // belongs to.
    const QStringList small{writePhoto(dir.path(), "small.jpg", {30, 20}, Qt::blue)};

    ThumbnailWorker worker;
    QList<QImage> received;
    connect(&worker, &ThumbnailWorker::thumbnailsReady, this,
            [&received](const QList<ThumbnailWorker::Made>& batch) {
                for (const auto& m : batch)
                    received.append(m.image);
            });
    QSignalSpy finished(&worker, &ThumbnailWorker::finished);
    worker.start(large);
    worker.start(small); // stops the first list and waits for it
    QVERIFY(finished.wait(60000));
    // Only the second list's picture arrives: nothing of the stopped work.
    QCOMPARE(received.size(), 1);
    QVERIFY(received.first().pixelColor(50, 45).blue() > 150);
    // Two starts but one signal: a list that is stopped does not announce that it finished.
    QCOMPARE(finished.size(), 1);

    worker.start(large);
    worker.stop();
    // Runs the event loop for a moment, so that a signal still queued from the stopped work would
    // be delivered and counted.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
}

void PhotoCoreTest::addMergesSamePhotoAndProduct() {
    PhotoSelection selection;
    QCOMPARE(selection.add("a.jpg", "A.JPG", "/s/婚纱", kSixInch, "1"), 0);
    QCOMPARE(selection.add("a.jpg", "A.JPG", "/s/婚纱", kSixInch, "5"), 0);
    QCOMPARE(selection.lineCount(), 1);
    QCOMPARE(selection.lines().at(0).at(PhotoLine::Quantity), QString("2"));
    QCOMPARE(selection.lines().at(0).at(PhotoLine::Subtotal), QString("3.00"));
    QCOMPARE(selection.add("a.jpg", "A.JPG", "/s/婚纱", kSevenInch, "1"), 1);
    // The same shown name in another folder is another photo, so it gets a line of its own.
    QCOMPARE(selection.add("a.jpg", "a.jpg", "/s/other", kSixInch, "1"), 2);
    // The shown number counts from 1, while add() returns an index from 0.
    QCOMPARE(selection.lines().at(1).at(PhotoLine::Number), QString("2"));
    QCOMPARE(selection.totals().quantity, QString("4"));
    // 3.00 + 2.00 + 1.50, from quantities 2, 1 and 1.
    QCOMPARE(selection.totals().amount, QString("6.50"));
}

void PhotoCoreTest::wholeFolderTwice() {
    PhotoSelection selection;
    const QStringList names{"1.jpg", "2.jpg", "3.jpg", "4.jpg"};
    // The first round sets each quantity to 3 and the second adds one, giving 4 and 4 * 1.50 =
    // 6.00 on each line.
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : names)
            selection.add(name, name, "/s", kSixInch, "3");
    }
    QCOMPARE(selection.lineCount(), 4);
    for (const PhotoLine& line : selection.lines()) {
        QCOMPARE(line.at(PhotoLine::Quantity), QString("4"));
        QCOMPARE(line.at(PhotoLine::Subtotal), QString("6.00"));
    }
    QCOMPARE(selection.totals().quantity, QString("16"));
}

void PhotoCoreTest::modifyChangesProductAndSubtotal() {
    PhotoSelection selection;
    selection.add("a.jpg", "a.jpg", "/s", kSixInch, "1");
    selection.modify(0, kSevenInch, "3");
    const PhotoLine& line = selection.lines().at(0);
    QCOMPARE(line.at(PhotoLine::Business), QString("7寸"));
    QCOMPARE(line.at(PhotoLine::Price), QString("2.00"));
    QCOMPARE(line.at(PhotoLine::Quantity), QString("3"));
    QCOMPARE(line.at(PhotoLine::Subtotal), QString("6.00"));
    selection.remove(0);
    // With no lines left the amount reads "0", without decimals.
    QCOMPARE(selection.totals().amount, QString("0"));
}

void PhotoCoreTest::editsWorkTheLineOutAgain_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");  // PhotoSelection::Edit
    QTest::addColumn<QString>("line"); // 单价|数量|小计 afterwards
    QTest::addColumn<QString>("totals");
    // The outcomes are stored as int, which a table column can hold without registering the enum.
    const int changed = int(PhotoSelection::Edit::Changed);
    const int refused = int(PhotoSelection::Edit::Refused);
    const int unchanged = int(PhotoSelection::Edit::Unchanged);
    QTest::newRow("quantity") << int(PhotoLine::Quantity) << "4" << changed << "1.50|4|6.00"
                              << "5/8.00";
    QTest::newRow("price") << int(PhotoLine::Price) << "2.25" << changed << "2.25|2|4.50"
                           << "3/6.50";
    // The typed text stays in the cell but counts as 0 in the sums, which leaves only the second
    // line's 1/2.00.
    QTest::newRow("no number counts as 0")
        << int(PhotoLine::Quantity) << "abc" << changed << "1.50|abc|0.00"
        << "1/2.00";
    // Renaming the business does not look up a new price; 1.50 stays.
    QTest::newRow("another business keeps the figures")
        << int(PhotoLine::Business) << "8寸" << changed << "1.50|2|3.00"
        << "3/5.00";
    // The subtotal follows from price and quantity, so the typed 99 gives way to 3.00 and the edit
    // counts as no change.
    QTest::newRow("a typed subtotal is worked out again")
        << int(PhotoLine::Subtotal) << "99" << unchanged << "1.50|2|3.00"
        << "3/5.00";
    QTest::newRow("quantity out of range")
        << int(PhotoLine::Quantity) << "1e308" << refused << "1.50|2|3.00"
        << "3/5.00";
    QTest::newRow("price too large")
        << int(PhotoLine::Price) << "99999999999" << refused << "1.50|2|3.00"
        << "3/5.00";
    // 900000000 * 1.50 would be 1350000000. A refused edit leaves the old quantity in place, along
    // with the sums.
    QTest::newRow("subtotal too large")
        << int(PhotoLine::Quantity) << "900000000" << refused << "1.50|2|3.00"
        << "3/5.00";
}

void PhotoCoreTest::editsWorkTheLineOutAgain() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    QFETCH(QString, line);
    QFETCH(QString, totals);
    PhotoSelection selection;
    selection.add("a.jpg", "a.jpg", "/s", kSixInch, "2");
    selection.add("b.jpg", "b.jpg", "/s", kSevenInch, "1");
    QCOMPARE(int(selection.editCell(0, PhotoLine::Column(column), typed)), outcome);
    const PhotoLine& edited = selection.lines().at(0);
    QCOMPARE(QStringList({edited.at(PhotoLine::Price), edited.at(PhotoLine::Quantity),
                          edited.at(PhotoLine::Subtotal)})
                 .join(u'|'),
             line);
    QCOMPARE(selection.totals().quantity + u'/' + selection.totals().amount, totals);
    // The order gets what the list shows.
    const OrderLine ordered = selection.orderLines().at(0);
    QCOMPARE(ordered.at(OrderLine::Quantity), edited.at(PhotoLine::Quantity));
    QCOMPARE(ordered.at(OrderLine::Subtotal), edited.at(PhotoLine::Subtotal));
}

void PhotoCoreTest::orderLinesOfSelection() {
    PhotoSelection selection;
    selection.add("img_0012.jpg", "IMG_0012.JPG", QDir::cleanPath("/shoot/婚纱"), kSixInch, "2");
    const QList<OrderLine> lines = selection.orderLines();
    QCOMPARE(lines.size(), 1);
    const OrderLine& line = lines.first();
    QCOMPARE(line.at(OrderLine::Category), QString("相片"));
    QCOMPARE(line.at(OrderLine::Business), QString("6寸"));
    QCOMPARE(line.at(OrderLine::Unit), QString("张"));
    QCOMPARE(line.at(OrderLine::Price), QString("1.50"));
    QCOMPARE(line.at(OrderLine::Quantity), QString("2"));
    QCOMPARE(line.at(OrderLine::Subtotal), QString("3.00"));
    // The remark holds only the last folder of the path and the shown name, in small letters here,
    // not the name on disk.
    QCOMPARE(line.at(OrderLine::Remark), QDir::toNativeSeparators("婚纱/img_0012.jpg"));
    QVERIFY(line.at(OrderLine::Material).isEmpty());
    QVERIFY(line.at(OrderLine::Area).isEmpty());
}

void PhotoCoreTest::defaultTargetFolder() {
    const QDateTime moment(QDate(2024, 5, 3), QTime(14, 7, 9));
    // Day, month, hour, minute and second are written without leading zeros: 14:07:09 becomes
    // 14-7-9. The moment is passed in, so the result does not depend on the clock.
    QCOMPARE(PhotoCopy::defaultTargetFolder(moment, "/home/op"),
             QDir::toNativeSeparators("/home/op/2024-5-3选片/14-7-9"));
}

void PhotoCoreTest::targetNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("business");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("target");
    QTest::newRow("plain") << "img_0012.jpg"
                           << "相片"
                           << "6寸"
                           << "2"
                           << "img_0012(相片6寸2张).jpg";
    // Only the last dot starts the extension; the bracketed text goes in before it.
    QTest::newRow("dots in base") << "a.b.jpg"
                                  << "相片"
                                  << "6寸"
                                  << "1"
                                  << "a.b(相片6寸1张).jpg";
    // Each ".." and each separator becomes one underscore, so "../../x" turns into four
    // underscores and an x. A single dot stays as it is.
    QTest::newRow("slash") << "a.jpg"
                           << "../../x"
                           << "6/寸"
                           << "1"
                           << "a(____x6_寸1张).jpg";
    QTest::newRow("backslash") << "a.jpg"
                               << "..\\x"
                               << "6寸"
                               << "1\\.."
                               << "a(__x6寸1__张).jpg";
}

void PhotoCoreTest::targetNames() {
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, business);
    QFETCH(QString, quantity);
    QFETCH(QString, target);
    const QString made = PhotoCopy::targetName(name, category, business, quantity);
    QCOMPARE(made, target);
    // Holds for every row: the name must stay a single path component, so that a category or
    // quantity cannot lead out of the target folder.
    QVERIFY(!made.contains(u'/') && !made.contains(u'\\') && !made.contains(QStringLiteral("..")));
}

void PhotoCoreTest::copyOutCreatesNestedFolderAndNeverOverwrites() {
    QTemporaryDir source;
    QTemporaryDir base;
    writePhoto(source.path(), "IMG_1.JPG", {40, 30});
    writePhoto(source.path(), "b.jpg", {40, 30});
    PhotoSelection selection;
    selection.add("img_1.jpg", "IMG_1.JPG", source.path(), kSixInch, "2");
    selection.add("b.jpg", "b.jpg", source.path(), kSevenInch, "1");
    const QString target = base.filePath("2024-5-3选片/14-7-9");
    // Makes sure that the nested folders are created by copyOut() and were not there before.
    QVERIFY(!QDir(target).exists());

    PhotoCopy::Outcome first = PhotoCopy::copyOut(target, selection.lines());
    QCOMPARE(first.copied, 2);
    QVERIFY(first.allThere());
    // The source is found by its name on disk, IMG_1.JPG, while the copy is named after the shown
    // name.
    QVERIFY(QFile::exists(QDir(target).filePath("img_1(相片6寸2张).jpg")));

    // Replaces one copy with other content, so that an overwrite by the second run would be
    // visible.
    writeText(target, "b(相片7寸1张).jpg", "kept");
    PhotoCopy::Outcome second = PhotoCopy::copyOut(target, selection.lines());
    QCOMPARE(second.copied, 0);
    QCOMPARE(second.alreadyPresent, 2);
    // Photos already present count as there, so a repeated run is a success although it copies
    // nothing.
    QVERIFY(second.allThere());
    QFile kept(QDir(target).filePath("b(相片7寸1张).jpg"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

void PhotoCoreTest::copyOutReportsFailures() {
    QTemporaryDir source;
    QTemporaryDir base;
    writePhoto(source.path(), "a.jpg", {40, 30});
    PhotoSelection selection;
    selection.add("a.jpg", "a.jpg", source.path(), kSixInch, "1");
    // This file is never written. Its failure must not keep the other photo from being copied.
    selection.add("gone.jpg", "gone.jpg", source.path(), kSixInch, "1");
    PhotoCopy::Outcome outcome = PhotoCopy::copyOut(base.filePath("out"), selection.lines());
    QCOMPARE(outcome.copied, 1);
    QCOMPARE(outcome.failed, QStringList({"gone.jpg"}));

    // A target that cannot be made as a folder: every photo fails.
    writeText(base.path(), "file", "x");
    outcome = PhotoCopy::copyOut(base.filePath("file/sub"), selection.lines());
    QCOMPARE(outcome.copied, 0);
    QCOMPARE(outcome.failed, QStringList({"a.jpg", "gone.jpg"}));
}

void PhotoCoreTest::copyOutStopsAndReadsOnlyFiles() {
    QTemporaryDir source;
    QTemporaryDir base;
    PhotoSelection selection;
    QVERIFY(::mkfifo(QFile::encodeName(source.filePath("p.jpg")).constData(), 0600) == 0);
    // The pipe comes first in the list, so a copy that waited on it would never reach the photos
    // behind it.
    selection.add("p.jpg", "p.jpg", source.path(), kSixInch, "1");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        writePhoto(source.path(), name, {40, 30});
        selection.add(name, name, source.path(), kSixInch, "1");
    }
    // Stopped once the second line is done: what was copied stays, nothing
    // half-copied is left, the pipe was refused without waiting for a writer.
    std::atomic_bool stop{false};
    QList<int> heard;
    const PhotoCopy::Outcome outcome =
        PhotoCopy::copyOut(base.path(), selection.lines(), &stop, [&](int done) {
            heard.append(done);
            // The callback runs after each line, failed ones included: 1 is the refused pipe, 2 is
            // a.jpg. Setting the flag then leaves b.jpg and c.jpg, which are counted as not copied
            // rather than failed.
            stop = done == 2;
        });
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.copied, 1);
    QCOMPARE(outcome.failed, QStringList({"p.jpg"}));
    QCOMPARE(outcome.notCopied, 2);
    QCOMPARE(heard, QList<int>({1, 2}));
    QCOMPARE(QDir(base.path()).entryList(QDir::Files), QStringList({"a(相片6寸1张).jpg"}));
}

// Runs with a QCoreApplication: no display is needed, yet there is an event loop for the worker's
// signals.
QTEST_GUILESS_MAIN(PhotoCoreTest)
#include "tst_photocore.moc"

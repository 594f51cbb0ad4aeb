/*
 * Runs the pavotool program as a separate process and checks its exit code, standard output and
 * standard error. Before each test row, init builds a fresh folder of images and other files, and
 * runTool starts the program inside it, so the relative paths passed in come back in the output.
 * The measure command is covered for files, folders, wrong usage and folder order. Further rows
 * check that other commands still work and what happens when the program is copied away from the
 * files beside it.
 */
#include "ImageBytes.h"
#include "TestData.h"

#include <QProcess>
#include <QtTest>

namespace {

// An exitCode of -1 stands for a run that did not end normally; the tests expect 0, 1 or 2, so a
// crash cannot pass for one of them.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Both output streams are decoded as UTF-8, which the rows with Chinese file names rely on. The
// program can be replaced by a path to a copy, as measuresWithoutItsCompanions does.
ToolRun runTool(const QString& workingDir, const QStringList& arguments,
                const QString& program = QStringLiteral(PAVOTOOL_PATH)) {
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// At 300 dots per inch, 3000 x 2000 pixels measure 3000 / 300 x 2.54 = 25.4 cm by 16.9333 cm, the
// figures the expected lines use.
QByteArray jpeg300(quint16 width, quint16 height) {
    ImageBytes::Jpeg j;
    j.width = width;
    j.height = height;
    j.xDensity = 300;
    j.yDensity = 300;
    return ImageBytes::jpeg(j);
}

// A format none of our own header readers knows: only Qt's plugins size it.
QByteArray ppm(int width, int height) {
    // Three zero bytes per pixel follow the text header, so the file is complete. It carries no
    // resolution, and 96 x 48 pixels therefore measure 2.54 x 1.27 cm at 96 dpi.
    return QByteArray("P6\n") + QByteArray::number(width) + ' ' + QByteArray::number(height) +
           "\n255\n" + QByteArray(width * height * 3, '\0');
}

} // namespace

class MeasureCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void printsMeasuredFiles_data();
    void printsMeasuredFiles();
    void refusesWrongUsage_data();
    void refusesWrongUsage();
    void handsOtherCommandsOver_data();
    void handsOtherCommandsOver();
    void measuresWithoutItsCompanions_data();
    void measuresWithoutItsCompanions();
    void walksFoldersInNameOrder();

private:
    std::unique_ptr<TempDataFolder> m_folder;
};

// photos/ holds images (one that only Qt's plugins read), a text file, a thumbnail cache, a
// sub-folder and (on Unix) a link to nothing and a link back up the tree.
void MeasureCommandTest::init() {
    // Qt Test calls init before every data row, and assigning a new folder deletes the one before
    // it, so files made by one row cannot reach the next.
    m_folder = std::make_unique<TempDataFolder>();
    QDir(m_folder->path()).mkpath(QStringLiteral("photos/sub"));
    m_folder->writeFile(QStringLiteral("photos/b.jpg"), jpeg300(3000, 2000));
    m_folder->writeFile(QStringLiteral("photos/a.png"), ImageBytes::png({960, 480}));
    m_folder->writeFile(QStringLiteral("photos/notes.txt"), "not an image\n");
    m_folder->writeFile(QStringLiteral("photos/proof.pdf"), "%PDF-1.4\n\x01\x02\x03");
    // A valid JPEG under this name: if it were judged by content alone it would be measured, so
    // its absence from the output shows that the name decides.
    m_folder->writeFile(QStringLiteral("photos/Thumbs.db"), jpeg300(3000, 2000));
    m_folder->writeFile(QStringLiteral("photos/sub/c.gif"), ImageBytes::gif(96, 192));
    m_folder->writeFile(QStringLiteral("photos/e.ppm"), ppm(96, 48));
    m_folder->writeFile(QStringLiteral("photos/z.tif"),
                        ImageBytes::tiff(1500, 1000, 100, 100, 1, 3, false));
    QDir(m_folder->path()).mkpath(QStringLiteral("照片"));
    m_folder->writeFile(QStringLiteral("照片/相片.jpg"), jpeg300(3000, 2000));
    m_folder->writeFile(QStringLiteral("照片/图.ppm"), ppm(96, 48));
#ifdef Q_OS_UNIX
    // The first link has no target. The second leads from photos/sub back to photos, so a
    // recursive walk that followed it would list the same files again.
    QFile::link(QStringLiteral("nowhere.jpg"), m_folder->filePath(QStringLiteral("photos/d.jpg")));
    QFile::link(QStringLiteral(".."), m_folder->filePath(QStringLiteral("photos/sub/up")));
#endif
}

void MeasureCommandTest::printsMeasuredFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Each line holds width and height in centimetres with four decimals, then the path as it was
    // given, separated by tabs. For a.png, which has no resolution, 960 / 96 x 2.54 = 25.4.
    const QString a = QStringLiteral("25.4000\t12.7000\tphotos/a.png\n");
    const QString b = QStringLiteral("25.4000\t16.9333\tphotos/b.jpg\n");
    const QString c = QStringLiteral("2.5400\t5.0800\tphotos/sub/c.gif\n");
    const QString e = QStringLiteral("2.5400\t1.2700\tphotos/e.ppm\n");
    const QString z = QStringLiteral("15.0000\t10.0000\tphotos/z.tif\n");
    QTest::newRow("folder") << QStringList{"photos"} << a + b + e + z;
    // The sub-folder takes its place by name among the files, so sub/c.gif comes after e.ppm and
    // before z.tif instead of at the end.
    QTest::newRow("recursive") << QStringList{"--recursive", "photos"} << a + b + e + c + z;
    QTest::newRow("option after the path")
        << QStringList{"photos", "--recursive"} << a + b + e + c + z;
    // A path named twice is printed twice; repeated arguments are not merged.
    QTest::newRow("only Qt's plugins read it, twice")
        << QStringList{"photos/e.ppm", "photos/a.png", "photos/e.ppm"} << e + a + e;
    // Named files keep the order of the command line, unlike the contents of a folder, and one
    // that cannot be measured is left out without an error.
    QTest::newRow("files in the order named")
        << QStringList{"photos/z.tif", "photos/notes.txt", "photos/b.jpg"} << z + b;
    QTest::newRow("nothing measurable")
        << QStringList{"photos/notes.txt", "photos/Thumbs.db"} << QString();
    const QString photo = QStringLiteral("25.4000\t16.9333\t照片/相片.jpg\n");
    const QString picture = QStringLiteral("2.5400\t1.2700\t照片/图.ppm\n");
    // In a folder 图 (U+56FE) sorts before 相 (U+76F8), so the picture comes first; the next row
    // names them the other way round and gets that order.
    QTest::newRow("non-ASCII names in a folder") << QStringList{"照片"} << picture + photo;
    QTest::newRow("non-ASCII names named")
        << QStringList{"照片/相片.jpg", "照片/图.ppm"} << photo + picture;
}

void MeasureCommandTest::printsMeasuredFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const ToolRun run = runTool(m_folder->path(), QStringList{"measure"} + arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(expected));
    // Files that are passed over must cause no message at all, not even in the rows where nothing
    // can be measured.
    QCOMPARE(run.err, QString());
}

void MeasureCommandTest::refusesWrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no path") << QStringList{};
    QTest::newRow("only the option") << QStringList{"--recursive"};
    QTest::newRow("unknown option") << QStringList{"--deep", "photos"};
    // The first path exists and holds images, yet standard output must stay empty: one bad path
    // stops the run before anything is printed.
    QTest::newRow("missing path") << QStringList{"photos", "nowhere"};
}

void MeasureCommandTest::refusesWrongUsage() {
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(m_folder->path(), QStringList{"measure"} + arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY(!run.err.isEmpty());
}

// Only `measure` runs in the lean entry; the other commands must keep their
// output and exit codes, and the usage still lists every command.
void MeasureCommandTest::handsOtherCommandsOver_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errStart");
    QTest::newRow("init-db") << QStringList{"init-db", "--data-dir", "data"} << 0
                             << QStringLiteral("data/mydb.mdb\n") << QString();
    QTest::newRow("scan of a missing folder")
        << QStringList{"scan", "nowhere"} << 2 << QString() << QStringLiteral("no such folder");
    QTest::newRow("no command") << QStringList{} << 2 << QString()
                                << QStringLiteral("usage: pavotool COMMAND");
    QTest::newRow("unknown command") << QStringList{"measures", "photos"} << 2 << QString()
                                     << QStringLiteral("usage: pavotool COMMAND");
}

void MeasureCommandTest::handsOtherCommandsOver() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, errStart);
    QDir(m_folder->path()).mkdir(QStringLiteral("data"));
    const ToolRun run = runTool(m_folder->path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    // The program prints the full path although it was given a relative one, so the expected text
    // is completed with the temporary folder. The line end is part of the text and passes through
    // filePath.
    QCOMPARE(run.out, out.isEmpty() ? out : m_folder->filePath(out));
    QVERIFY2(run.err.contains(errStart), qPrintable(run.err));
}

// A pavotool copied alone still measures what our own readers know, warns
// once about the rest, and says why it cannot run the other commands. Files
// no image reader can take never make it look for Qt's readers.
void MeasureCommandTest::measuresWithoutItsCompanions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("warned");
    const QString a = QStringLiteral("25.4000\t12.7000\tphotos/a.png\n");
    QTest::newRow("measure") << QStringList{"measure", "photos/e.ppm", "photos/a.png",
                                            "photos/e.ppm"}
                             << 0 << a << true;
    QTest::newRow("no image among the others")
        << QStringList{"measure", "photos/notes.txt", "photos/a.png", "photos/proof.pdf"} << 0 << a
        << false;
    // Exit code 1 tells a command that cannot run here from wrong usage, which gives 2.
    QTest::newRow("another command")
        << QStringList{"init-db", "--data-dir", "data"} << 1 << QString() << true;
}

void MeasureCommandTest::measuresWithoutItsCompanions() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(bool, warned);
    const QString alone = m_folder->filePath(QStringLiteral("alone/pavotool"));
    // QFile::copy neither creates folders nor overwrites a file, so the target folder has to exist
    // first and the copy's name must be free.
    QDir(m_folder->path()).mkpath(QStringLiteral("alone"));
    QDir(m_folder->path()).mkdir(QStringLiteral("data"));
    QVERIFY(QFile::copy(QStringLiteral(PAVOTOOL_PATH), alone));
    const ToolRun run = runTool(m_folder->path(), arguments, alone);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QDir::toNativeSeparators(out));
    // Counting line ends checks for one warning in total; e.ppm is named twice in the first row,
    // so a warning per file would give 2.
    QCOMPARE(run.err.count(QLatin1Char('\n')), warned ? 1 : 0);
    QVERIFY(!warned || run.err.startsWith(QLatin1String("pavotool: ")));
}

// The order QDir::Name gave: names compared case-sensitively as UTF-16, so
// capitals before small letters, digits one by one, and a character past
// U+FFFF (a surrogate pair) before a full-width letter.
void MeasureCommandTest::walksFoldersInNameOrder() {
    const QStringList expected{"10.jpg", "9.jpg", "B.jpg", "Z.jpg", "_c.jpg",
                               "a.jpg",  "é.jpg", "😀.jpg", "Ａ.jpg"};
    QDir(m_folder->path()).mkpath(QStringLiteral("order"));
    // The files are created in reverse, so a listing in order of creation could not match by
    // chance.
    for (auto name = expected.crbegin(); name != expected.crend(); ++name)
        m_folder->writeFile(QStringLiteral("order/") + *name, jpeg300(300, 300));
    const ToolRun run = runTool(m_folder->path(), QStringList{"measure", "order"});
    QCOMPARE(run.exitCode, 0);
    QStringList names;
    // Field 2 of a line is the path, and the part after its last slash is the bare file name.
    for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
        names << line.section(u'\t', 2).section(u'/', -1);
    QCOMPARE(names, expected);
}

QTEST_GUILESS_MAIN(MeasureCommandTest)
#include "tst_measurecommand.moc"

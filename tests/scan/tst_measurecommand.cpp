#include "ImageBytes.h"
#include "TestData.h"

#include <QProcess>
#include <QtTest>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QString& workingDir, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(PAVOTOOL_PATH),
                  QStringList{QStringLiteral("measure")} + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray jpeg300(quint16 width, quint16 height) {
    ImageBytes::Jpeg j;
    j.width = width;
    j.height = height;
    j.xDensity = 300;
    j.yDensity = 300;
    return ImageBytes::jpeg(j);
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

private:
    std::unique_ptr<TempDataFolder> m_folder;
};

// photos/ holds images, a text file, a thumbnail cache, a sub-folder and
// (on Unix) a link to nothing and a link back up the tree.
void MeasureCommandTest::init() {
    m_folder = std::make_unique<TempDataFolder>();
    QDir(m_folder->path()).mkpath(QStringLiteral("photos/sub"));
    m_folder->writeFile(QStringLiteral("photos/b.jpg"), jpeg300(3000, 2000));
    m_folder->writeFile(QStringLiteral("photos/a.png"), ImageBytes::png({960, 480}));
    m_folder->writeFile(QStringLiteral("photos/notes.txt"), "not an image\n");
    m_folder->writeFile(QStringLiteral("photos/Thumbs.db"), jpeg300(3000, 2000));
    m_folder->writeFile(QStringLiteral("photos/sub/c.gif"), ImageBytes::gif(96, 192));
    m_folder->writeFile(QStringLiteral("photos/z.tif"),
                        ImageBytes::tiff(1500, 1000, 100, 100, 1, 3, false));
#ifdef Q_OS_UNIX
    QFile::link(QStringLiteral("nowhere.jpg"), m_folder->filePath(QStringLiteral("photos/d.jpg")));
    QFile::link(QStringLiteral(".."), m_folder->filePath(QStringLiteral("photos/sub/up")));
#endif
}

void MeasureCommandTest::printsMeasuredFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString a = QStringLiteral("25.4000\t12.7000\tphotos/a.png\n");
    const QString b = QStringLiteral("25.4000\t16.9333\tphotos/b.jpg\n");
    const QString c = QStringLiteral("2.5400\t5.0800\tphotos/sub/c.gif\n");
    const QString z = QStringLiteral("15.0000\t10.0000\tphotos/z.tif\n");
    QTest::newRow("folder") << QStringList{"photos"} << a + b + z;
    QTest::newRow("recursive") << QStringList{"--recursive", "photos"} << a + b + c + z;
    QTest::newRow("option after the path") << QStringList{"photos", "--recursive"} << a + b + c + z;
    QTest::newRow("files in the order named")
        << QStringList{"photos/z.tif", "photos/notes.txt", "photos/b.jpg"} << z + b;
    QTest::newRow("nothing measurable")
        << QStringList{"photos/notes.txt", "photos/Thumbs.db"} << QString();
}

void MeasureCommandTest::printsMeasuredFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const ToolRun run = runTool(m_folder->path(), arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QDir::toNativeSeparators(expected));
}

void MeasureCommandTest::refusesWrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no path") << QStringList{};
    QTest::newRow("only the option") << QStringList{"--recursive"};
    QTest::newRow("unknown option") << QStringList{"--deep", "photos"};
    QTest::newRow("missing path") << QStringList{"photos", "nowhere"};
}

void MeasureCommandTest::refusesWrongUsage() {
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(m_folder->path(), arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(MeasureCommandTest)
#include "tst_measurecommand.moc"

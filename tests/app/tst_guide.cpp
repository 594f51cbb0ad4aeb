// The user guide is one HTML file with its pictures beside it: every
// picture it shows and every chapter it links to must be there, in the
// source tree and in the copy next to the program that 在线帮助 opens.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// A file that can't be opened and an empty file both give an empty string, so a caller has to test
// for that before it reads anything into a search with no matches.
QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The pattern needs one capture group, whose text is returned for each match in document order.
// Repeats are kept, which the check for duplicate ids depends on.
QStringList captures(const QString& text, const QString& pattern) {
    QStringList found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured(1));
    return found;
}

} // namespace

class TestGuide : public QObject {
    Q_OBJECT

private slots:
    void picturesAndAnchorsExist_data();
    void picturesAndAnchorsExist();
    void everyPictureIsShown();
};

void TestGuide::picturesAndAnchorsExist_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("source") << QStringLiteral(PAVO_DOCS_DIR);
    // The program's folder is known only once an application object exists; QTEST_GUILESS_MAIN
    // creates it before the rows are built.
    QTest::newRow("next to the program") << QCoreApplication::applicationDirPath();
}

void TestGuide::picturesAndAnchorsExist() {
    QFETCH(QString, folder);
    const QDir dir(folder);
    const QString html = readAll(dir.filePath(QStringLiteral("guide.html")));
    QVERIFY2(!html.isEmpty(), qPrintable(dir.filePath(QStringLiteral("guide.html"))));

    const QStringList ids = captures(html, QStringLiteral(R"re(\bid="([^"]+)")re"));
    // The set drops repeats, so ids a, b, a give 2 against 3 and fail.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString& target : captures(html, QStringLiteral(R"re(href="#([^"]*)")re")))
        QVERIFY2(ids.contains(target), qPrintable(QStringLiteral("no anchor #") + target));

    // Readable without a network: the pictures are files beside the guide.
    const QStringList pictures = captures(html, QStringLiteral(R"re(<img[^>]*\bsrc="([^"]+)")re"));
    // Without a lower bound, a pattern that matched nothing would let the loop below pass without
    // checking a single picture.
    QVERIFY(pictures.size() >= 20);
    for (const QString& picture : pictures) {
        // A colon would mean a scheme such as http: or data:, or a drive letter; a leading slash
        // would mean an absolute path.
        QVERIFY2(!picture.contains(QLatin1Char(':')) && !picture.startsWith(QLatin1Char('/')),
                 qPrintable(picture));
        QVERIFY2(QFile::exists(dir.filePath(picture)),
                 qPrintable(QStringLiteral("missing ") + picture));
    }
    QVERIFY(!html.contains(QStringLiteral("<script")));
    QVERIFY(!html.contains(QRegularExpression(QStringLiteral(R"re((src|href)="https?:)re"))));
}

void TestGuide::everyPictureIsShown() {
    const QDir dir(QStringLiteral(PAVO_DOCS_DIR));
    const QString html = readAll(dir.filePath(QStringLiteral("guide.html")));
    const QStringList files = QDir(dir.filePath(QStringLiteral("guide")))
                                  .entryList({QStringLiteral("*.png")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    // An unreadable guide fails here too, since the file list is known not to be empty.
    for (const QString& file : files)
        QVERIFY2(html.contains(QStringLiteral("src=\"guide/%1\"").arg(file)),
                 qPrintable(QStringLiteral("not shown: ") + file));
}

QTEST_GUILESS_MAIN(TestGuide)
#include "tst_guide.moc"

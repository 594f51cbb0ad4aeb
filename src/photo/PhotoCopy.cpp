/*
 * Copies the photos of a selection one after another into a target folder, under names built from
 * the photo and its product, and counts what became of the lines. copyOut makes the folder, passes
 * over names already there and hands the others to copyFile. The cancel flag is read between lines
 * and between pieces of a file; copyFile reports a stop apart from a failure, so copyOut knows
 * whether to end the run or go on.
 */
#include "photo/PhotoCopy.h"

#include "store/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace PhotoCopy {

namespace {

// Each slash or backslash and each run of two or more dots becomes one underscore: "a/b" gives
// "a_b" and "x...y" gives "x_y". A single dot stays, as in "1.5".
QString safePart(QString text) {
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\]|\\.\\.+"));
    return text.replace(unsafe, QStringLiteral("_"));
}

enum class Copied { Yes, No, Stopped };

// Copies in pieces so that a stop is heard between them; the copy never
// replaces a file, and a copy that did not finish is removed.
Copied copyFile(const QString& from, const QString& to, const std::atomic_bool* cancel) {
    QFile source;
    if (!openRegularFile(source, from))
        return Copied::No;
    QFile target(to);
    // NewOnly makes the open fail if the file exists, which also covers one created after copyOut
    // looked.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Copied::No;
    constexpr qint64 kPiece = 1 << 20;
    QByteArray piece;
    Copied result = Copied::Yes;
    for (;;) {
        // Checked before each piece of at most 1048576 bytes, so a stop waits for one read and
        // write at the longest.
        if (cancel && cancel->load()) {
            result = Copied::Stopped;
            break;
        }
        piece = source.read(kPiece);
        if (piece.isEmpty()) {
            // An empty piece means either the end of the file or a read error; atEnd tells them
            // apart.
            if (!source.atEnd())
                result = Copied::No;
            break;
        }
        if (target.write(piece) != piece.size()) {
            result = Copied::No;
            break;
        }
    }
    // Written bytes may still sit in the buffer, so a full disk may show only here.
    if (result == Copied::Yes && !target.flush())
        result = Copied::No;
    target.close();
    if (result != Copied::Yes)
        target.remove();
    return result;
}

} // namespace

QString defaultTargetFolder(const QDateTime& now, const QString& base) {
    const QDate d = now.date();
    const QTime t = now.time();
    const QString day = QStringLiteral("%1-%2-%3选片").arg(d.year()).arg(d.month()).arg(d.day());
    const QString moment = QStringLiteral("%1-%2-%3").arg(t.hour()).arg(t.minute()).arg(t.second());
    return QDir::toNativeSeparators(QDir(base).filePath(day + u'/' + moment));
}

QString defaultTargetBase() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    return QDir::homePath();
#endif
}

QString targetName(const QString& name, const QString& category, const QString& business,
                   const QString& quantity) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // Joined before cleaning, so dots that meet where two texts join are caught too. "img.1.jpg"
    // with "A", "B" and "2" becomes "img.1(AB2张).jpg".
    const QString product = safePart(category + business + quantity);
    return safePart(base) + u'(' + product + QStringLiteral("张)") + safePart(extension);
}

Outcome copyOut(const QString& targetFolder, const QList<PhotoLine>& lines,
                const std::atomic_bool* cancel, const std::function<void(int)>& progress) {
    Outcome outcome;
    const QDir target(targetFolder);
    // If the folder cannot be made, the loop still runs and lists each photo as failed.
    const bool made = QDir().mkpath(targetFolder);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PhotoLine& line = lines.at(i);
        if (cancel && cancel->load()) {
            outcome.stopped = true;
            // Line i itself was not copied and counts as left out: a stop at i = 2 of 5 lines
            // gives 3.
            outcome.notCopied = int(lines.size() - i);
            break;
        }
        const QString to =
            target.filePath(targetName(line.at(PhotoLine::Name), line.at(PhotoLine::Category),
                                       line.at(PhotoLine::Business), line.at(PhotoLine::Quantity)));
        if (made && QFile::exists(to)) {
            ++outcome.alreadyPresent;
        } else {
            const Copied copied = made ? copyFile(line.sourcePath(), to, cancel) : Copied::No;
            if (copied == Copied::Stopped) {
                outcome.stopped = true;
                outcome.notCopied = int(lines.size() - i);
                break;
            }
            if (copied == Copied::Yes)
                ++outcome.copied;
            else
                outcome.failed.append(line.at(PhotoLine::Name));
        }
        // Skipped and failed lines count as done too, so the figure reaches the number of lines
        // unless the copy is stopped.
        if (progress)
            progress(int(i + 1));
    }
    return outcome;
}

} // namespace PhotoCopy

#include "photo/PhotoCopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace PhotoCopy {

namespace {

QString safePart(QString text) {
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\]|\\.\\.+"));
    return text.replace(unsafe, QStringLiteral("_"));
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
    const QString product = safePart(category + business + quantity);
    return safePart(base) + u'(' + product + QStringLiteral("张)") + safePart(extension);
}

Outcome copyOut(const QString& targetFolder, const QList<PhotoLine>& lines) {
    Outcome outcome;
    const QDir target(targetFolder);
    const bool made = QDir().mkpath(targetFolder);
    for (const PhotoLine& line : lines) {
        const QString to =
            target.filePath(targetName(line.at(PhotoLine::Name), line.at(PhotoLine::Category),
                                       line.at(PhotoLine::Business), line.at(PhotoLine::Quantity)));
        if (made && QFile::exists(to))
            ++outcome.alreadyPresent;
        else if (made && QFile::copy(line.sourcePath(), to))
            ++outcome.copied;
        else
            outcome.failed.append(line.at(PhotoLine::Name));
    }
    return outcome;
}

} // namespace PhotoCopy

#include "admin/BackupFolder.h"

#include "store/DbError.h"
#include "store/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace {

constexpr int kMaxCopiesPerSecond = 1000;

bool processIsRunning(qint64 pid) {
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// A backup cut short by a crash or a power cut leaves its ".part" file; the
// next backup into the folder removes those whose writer is gone.
void removeLeftOverParts(const QDir& dir) {
    static const QRegularExpression partName(
        QStringLiteral("^\\d{14}\\.(?:mdb|dump)\\.(\\d+)\\.part$"));
    const QStringList parts = dir.entryList({QStringLiteral("*.part")}, QDir::Files);
    for (const QString& part : parts) {
        const QRegularExpressionMatch match = partName.match(part);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid() || !processIsRunning(pid))
            QFile::remove(dir.filePath(part));
    }
}

} // namespace

namespace BackupFolder {

QString startPart(const QString& folder, const QString& name) {
    if (!OwnerOnly::makeFolder(folder))
        throw DbError(
            QStringLiteral("无法创建备份文件夹：%1").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    removeLeftOverParts(dir);
    // The process number keeps a scheduled pavotool run and the program's
    // exit backup apart.
    const QString part = dir.filePath(
        QStringLiteral("%1.%2.part").arg(name).arg(QCoreApplication::applicationPid()));
    QFile::remove(part);
    if (!OwnerOnly::createFile(part))
        throw DbError(QStringLiteral("无法写入备份文件：%1").arg(QDir::toNativeSeparators(part)));
    return part;
}

// An earlier backup is never replaced, not even one of the same second: the
// safety copy of a restore and the automatic backup at the following exit
// are often taken within one second of each other.
QString settle(const QString& part, const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString stem = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    for (int n = 1; n <= kMaxCopiesPerSecond; ++n) {
        const QString target =
            dir.filePath(n == 1 ? name : QStringLiteral("%1_%2.%3").arg(stem).arg(n).arg(suffix));
        // rename() never replaces an existing file, so two writers cannot
        // both take one name.
        if (QFile::rename(part, target))
            return target;
        if (!QFileInfo::exists(target))
            break;
    }
    QFile::remove(part);
    throw DbError(
        QStringLiteral("无法写入备份文件：%1").arg(QDir::toNativeSeparators(dir.filePath(name))));
}

} // namespace BackupFolder

/*
 * Creates folders and files with owner-only rights and narrows the rights of files that exist.
 * Explicit changes of rights happen only on Unix.
 */
#include "store/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace OwnerOnly {
namespace {

constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

constexpr bool kPosix =
#ifdef Q_OS_UNIX
    true;
#else
    false;
#endif

} // namespace

bool makeFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    // Climbs to the nearest level that exists, noting the missing names from the top down: for
    // /a/b/c with only /a present, b and c.
    while (!QFileInfo(existing).exists()) {
        const QString parent = QFileInfo(existing).path();
        // The root is its own parent; without this test the climb would not end.
        if (parent == existing)
            return false;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    if (!QFileInfo(existing).isDir())
        return false;
    QDir dir(existing);
    for (const QString& level : std::as_const(missing)) {
        // Another process may make the same level at the same moment.
        if (!dir.mkdir(level) && !QFileInfo(dir.filePath(level)).isDir())
            return false;
        // mkdir() gives the default rights, so they are narrowed before the next level is made
        // inside.
        if (kPosix)
            QFile::setPermissions(dir.filePath(level), kFolder);
        dir.cd(level);
    }
    return true;
}

bool createFile(const QString& path) {
    QFile file(path);
    // NewOnly makes an existing file a failure, and the rights go in with the creation, so the
    // file never exists with wider ones.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFile);
}

void restrictFile(const QString& path) {
    if (!kPosix)
        return;
    const QFileInfo info(path);
    if (info.isFile() && (info.permissions() & kOthers) != 0)
        QFile::setPermissions(path, info.permissions() & ~kOthers);
}

} // namespace OwnerOnly

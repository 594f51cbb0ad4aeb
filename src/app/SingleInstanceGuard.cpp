/*
 * Holds a lock file so that a second start can tell that the program already runs; acquire() takes
 * the lock, not the constructor.
 */
#include "app/SingleInstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath)
    : m_path(lockPath), m_lock(lockPath) {
    // Only a dead owner makes the lock stale, never its age.
    m_lock.setStaleLockTime(0);
}

bool SingleInstanceGuard::acquire() {
    // QLockFile must not be locked again while it is held, so a repeated call answers from the
    // lock already taken.
    if (m_lock.isLocked())
        return true;
    return m_lock.tryLock(0);
}

QString SingleInstanceGuard::defaultLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return QDir(folder).filePath(QStringLiteral("RunOnlyOnepavotill.lock"));
}

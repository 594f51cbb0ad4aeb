#pragma once

#include <QLockFile>
#include <QString>

// One copy of the program per user session. The lock file is held for the
// life of the process; when the process dies the lock counts as stale, so a
// crash never blocks the next start.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& lockPath = defaultLockPath());

    // False when another living process holds the lock.
    bool acquire();
    const QString& path() const { return m_path; }

    // "RunOnlyOnepavotill.lock" in the runtime folder, else the temp folder.
    static QString defaultLockPath();

private:
    QString m_path;
    QLockFile m_lock;
};

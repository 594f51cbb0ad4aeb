/*
 * Runs a backup from the user interface: a SQLite file is copied directly, while a server's dump
 * is driven by signals. ServerDump reports its steps to the progress window, the window's cancel
 * button asks it to stop, and a local event loop holds the caller until it has finished.
 */
#include "admin/BackupProgress.h"

#include "admin/Backup.h"
#include "admin/ServerBackup.h"
#include "store/Database.h"
#include "store/DbError.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {

// A small shop's dump is over before then: its window would only flicker.
constexpr int kShowAfterMs = 500;

} // namespace

QString BackupWithProgress(QWidget* parent, Database& db, const QString& folder,
                           const QDateTime& moment) {
    // SQLite's copy of even a large shop takes a moment.
    if (!db.isServer())
        return BackupDatabase(db, folder, moment);
    ServerDump dump(db.location(), folder, moment);
    QProgressDialog progress(parent);
    progress.setWindowTitle(QStringLiteral("数据备份"));
    progress.setCancelButtonText(QStringLiteral("停止备份"));
    // An empty range shows a busy bar, as the dump's length is unknown.
    progress.setRange(0, 0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kShowAfterMs);
    QString step;
    QElapsedTimer elapsed;
    elapsed.start();
    const auto showStep = [&] {
        progress.setLabelText(
            QStringLiteral("%1\n已用 %2 秒").arg(step).arg(elapsed.elapsed() / 1000));
    };
    // Refreshes the elapsed time while a step lasts: 65400 ms shows as 65.
    QTimer seconds;
    seconds.setInterval(1000);
    QObject::connect(&seconds, &QTimer::timeout, &progress, showStep);
    QObject::connect(&dump, &ServerDump::stepStarted, &progress, [&](const QString& text) {
        step = text;
        showStep();
    });
    QEventLoop loop;
    QObject::connect(&dump, &ServerDump::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &dump, &ServerDump::stop);
    dump.start();
    // A dump that ended within start() has already sent its quit, which a loop not yet running
    // ignores; exec() would then wait forever.
    if (!dump.isFinished()) {
        progress.setValue(0);
        seconds.start();
        loop.exec();
    }
    if (dump.file().isEmpty())
        throw DbError(dump.failure());
    return dump.file();
}

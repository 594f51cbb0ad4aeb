#include "scan/AreaScanRun.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
// A batch goes out at this size or after this time, whichever comes first,
// so a folder of small files does not flood the UI thread with signals.
constexpr qsizetype kBatchFiles = 200;
constexpr qint64 kBatchMilliseconds = 100;
constexpr int kBatchesAhead = 2;
} // namespace

AreaScanRun::AreaScanRun(QString folder, bool subfolders, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_subfolders(subfolders) {
    qRegisterMetaType<QList<ScannedFile>>();
}

AreaScanRun::~AreaScanRun() {
    m_task.stop();
}

void AreaScanRun::start() {
    if (m_started)
        return;
    m_started = true;
    m_task.start([this, walk = ScanFolderWalk(m_folder, m_subfolders)](
                     const BackgroundTask::Link& link) { walkFolder(this, walk, link); });
}

void AreaScanRun::cancel() {
    m_cancelled = true;
    m_task.cancel();
}

// On the walk's thread. It reaches the run only through the link, whose calls
// run on the run's own thread and only while the run is still there.
void AreaScanRun::walkFolder(AreaScanRun* run, const ScanFolderWalk& walk,
                             const BackgroundTask::Link& link) {
    const int files = walk.countFiles(link.cancelFlag());
    link.post([run, files] { Q_EMIT run->counted(files); });
    QList<ScannedFile> batch;
    QElapsedTimer sinceLastBatch;
    sinceLastBatch.start();
    // The walk keeps at most two batches ahead of the window: the window
    // takes every batch waiting for it in one go, so a walk far ahead would
    // stall it, and a stop would wait for all of them.
    const auto waiting = std::make_shared<std::atomic_int>(0);
    const auto handOver = [&] {
        while (waiting->load() >= kBatchesAhead && !link.cancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++*waiting;
        link.post([run, batch, waiting] {
            --*waiting;
            Q_EMIT run->scanned(batch);
        });
        batch.clear();
        sinceLastBatch.restart();
    };
    walk.ScanFolder(
        [&](const ScannedFile& file) {
            batch.append(file);
            if (batch.size() >= kBatchFiles || sinceLastBatch.elapsed() >= kBatchMilliseconds)
                handOver();
        },
        link.cancelFlag());
    if (!batch.isEmpty())
        handOver();
    link.post([run] { Q_EMIT run->finished(); });
}

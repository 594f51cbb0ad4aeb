#include "scan/AreaScanRun.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// A batch goes out at this size or after this time, whichever comes first,
// so a folder of small files does not flood the UI thread with signals.
constexpr qsizetype kBatchFiles = 200;
constexpr qint64 kBatchMilliseconds = 100;
} // namespace

AreaScanRun::AreaScanRun(QString folder, bool subfolders, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_subfolders(subfolders) {
    qRegisterMetaType<QList<ScannedFile>>();
}

AreaScanRun::~AreaScanRun() {
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void AreaScanRun::start() {
    if (m_thread)
        return;
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
}

void AreaScanRun::cancel() {
    m_cancel.store(true);
}

void AreaScanRun::run() {
    const ScanFolderWalk walk(m_folder, m_subfolders);
    Q_EMIT counted(walk.countFiles(&m_cancel));
    QList<ScannedFile> batch;
    QElapsedTimer sinceLastBatch;
    sinceLastBatch.start();
    walk.ScanFolder(
        [&](const ScannedFile& file) {
            batch.append(file);
            if (batch.size() >= kBatchFiles || sinceLastBatch.elapsed() >= kBatchMilliseconds) {
                Q_EMIT scanned(batch);
                batch.clear();
                sinceLastBatch.restart();
            }
        },
        &m_cancel);
    if (!batch.isEmpty())
        Q_EMIT scanned(batch);
    Q_EMIT finished();
}

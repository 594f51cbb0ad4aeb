#include "photo/ThumbnailWorker.h"

#include "photo/Thumbnail.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>

struct ThumbnailWorker::Job {
    QStringList paths;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::atomic<int> working{0};
    QMutex mutex;
    QList<Made> outbox;          // guarded by mutex
    bool deliveryQueued = false; // guarded by mutex
    bool done = false;           // guarded by mutex
};

ThumbnailWorker::ThumbnailWorker(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    m_pool.setExpiryTimeout(-1);
}

ThumbnailWorker::~ThumbnailWorker() {
    stop();
}

void ThumbnailWorker::start(const QStringList& paths) {
    stop();
    auto job = std::make_shared<Job>();
    job->paths = paths;
    m_job = job;
    if (paths.isEmpty()) {
        job->done = true;
        job->deliveryQueued = true;
        QMetaObject::invokeMethod(this, &ThumbnailWorker::deliver, Qt::QueuedConnection);
        return;
    }
    const int threads = int(qMin<qsizetype>(m_pool.maxThreadCount(), paths.size()));
    job->working = threads;
    for (int i = 0; i < threads; ++i)
        m_pool.start([this, job] { work(job); });
}

void ThumbnailWorker::stop() {
    if (!m_job)
        return;
    m_job->stop = true;
    m_pool.waitForDone();
    m_job.reset();
}

bool ThumbnailWorker::isRunning() const {
    if (!m_job)
        return false;
    QMutexLocker lock(&m_job->mutex);
    return !m_job->done || !m_job->outbox.isEmpty();
}

void ThumbnailWorker::work(const std::shared_ptr<Job>& job) {
    const int count = int(job->paths.size());
    for (int index = job->next++; index < count && !job->stop; index = job->next++) {
        QImage image = Thumbnail::render(job->paths.at(index));
        if (job->stop)
            break;
        post(job, Made{index, std::move(image)});
    }
    if (--job->working == 0) {
        QMutexLocker lock(&job->mutex);
        job->done = true;
        if (!job->deliveryQueued && !job->stop) {
            job->deliveryQueued = true;
            QMetaObject::invokeMethod(this, &ThumbnailWorker::deliver, Qt::QueuedConnection);
        }
    }
}

void ThumbnailWorker::post(const std::shared_ptr<Job>& job, Made made) {
    QMutexLocker lock(&job->mutex);
    job->outbox.append(std::move(made));
    if (job->deliveryQueued)
        return;
    job->deliveryQueued = true;
    QMetaObject::invokeMethod(this, &ThumbnailWorker::deliver, Qt::QueuedConnection);
}

void ThumbnailWorker::deliver() {
    // A delivery queued by work that was stopped since finds the new job (or
    // none) and hands over only what belongs to it.
    const std::shared_ptr<Job> job = m_job;
    if (!job)
        return;
    QList<Made> batch;
    bool done = false;
    {
        QMutexLocker lock(&job->mutex);
        batch.swap(job->outbox);
        job->deliveryQueued = false;
        done = job->done;
    }
    if (!batch.isEmpty())
        Q_EMIT thumbnailsReady(batch);
    // A receiver may have started other work meanwhile.
    if (done && m_job == job) {
        m_job.reset();
        Q_EMIT finished();
    }
}

/*
 * Renders photos on several threads that draw list positions from one counter and collect the
 * results in a shared outbox. At most one delivery is queued at a time; it empties the outbox, so
 * pictures finished meanwhile travel together. The last thread to leave marks the job done, and
 * the delivery that sees this emits finished(). Each start() makes a new Job, so threads left over
 * from an earlier list touch only their own.
 */
#include "photo/ThumbnailWorker.h"

#include "photo/Thumbnail.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>

struct ThumbnailWorker::Job {
    // Reached only through BackgroundTask::Link::post, which runs nothing
    // once the owner has stopped the work.
    ThumbnailWorker* owner = nullptr;
    QStringList paths;
    std::atomic<int> next{0};
    std::atomic<int> working{0};
    QMutex mutex;
    QList<Made> outbox;          // guarded by mutex
    bool deliveryQueued = false; // guarded by mutex
    bool done = false;           // guarded by mutex
};

ThumbnailWorker::ThumbnailWorker(QObject* parent) : QObject(parent) {}

ThumbnailWorker::~ThumbnailWorker() {
    stop();
}

void ThumbnailWorker::start(const QStringList& paths) {
    stop();
    auto job = std::make_shared<Job>();
    job->owner = this;
    job->paths = paths;
    m_job = job;
    // With no paths there is no thread to report the end, so an empty delivery is queued;
    // finished() then comes after start() has returned.
    if (paths.isEmpty()) {
        job->done = true;
        job->deliveryQueued = true;
        QMetaObject::invokeMethod(
            this, [this, job] { deliver(job); }, Qt::QueuedConnection);
        return;
    }
    const int threads = int(qMin<qsizetype>(qMax(1, QThread::idealThreadCount()), paths.size()));
    job->working = threads;
    m_task.start([job](const BackgroundTask::Link& link) { work(job, link); }, threads);
}

void ThumbnailWorker::stop() {
    m_task.stop();
    m_job.reset();
}

bool ThumbnailWorker::isRunning() const {
    if (!m_job)
        return false;
    QMutexLocker lock(&m_job->mutex);
    return !m_job->done || !m_job->outbox.isEmpty();
}

void ThumbnailWorker::work(const std::shared_ptr<Job>& job, const BackgroundTask::Link& link) {
    const int count = int(job->paths.size());
    // Each thread takes the next free index: with three paths and two threads, 0, 1 and 2 are
    // rendered once each, and draws of 3 and 4 end the loops.
    for (int index = job->next++; index < count && !link.cancelled(); index = job->next++) {
        QImage image = Thumbnail::render(job->paths.at(index));
        if (link.cancelled())
            break;
        post(job, link, Made{index, std::move(image)});
    }
    // A thread counts itself out after its last post, so done means that nothing more joins the
    // outbox. A delivery already queued will read done under the mutex; another is needed only if
    // none is waiting.
    if (--job->working == 0) {
        QMutexLocker lock(&job->mutex);
        job->done = true;
        if (!job->deliveryQueued && !link.cancelled()) {
            job->deliveryQueued = true;
            link.post([job] { job->owner->deliver(job); });
        }
    }
}

void ThumbnailWorker::post(const std::shared_ptr<Job>& job, const BackgroundTask::Link& link,
                           Made made) {
    QMutexLocker lock(&job->mutex);
    job->outbox.append(std::move(made));
    if (job->deliveryQueued)
        return;
    job->deliveryQueued = true;
    link.post([job] { job->owner->deliver(job); });
}

void ThumbnailWorker::deliver(const std::shared_ptr<Job>& job) {
    if (job != m_job)
        return;
    QList<Made> batch;
    bool done = false;
    {
        // The lock is released before the signals, so threads can go on posting while receivers
        // run.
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

#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <memory>

// Makes the thumbnails of a list of photos in worker threads (one per core),
// in list order, and hands them to the UI thread in batches through a queued
// signal: whatever is ready when the UI thread gets to it. stop() cancels
// the work at once and waits for it, so a new list or the end of the owner
// never races a worker.
class ThumbnailWorker : public QObject {
    Q_OBJECT
public:
    struct Made {
        int index = -1;
        QImage image;
    };

    explicit ThumbnailWorker(QObject* parent = nullptr);
    ~ThumbnailWorker() override;

    // Stops any earlier work first.
    void start(const QStringList& paths);
    void stop();
    bool isRunning() const;

Q_SIGNALS:
    void thumbnailsReady(const QList<ThumbnailWorker::Made>& batch);
    // Every thumbnail of the list has been handed over.
    void finished();

private:
    struct Job;
    void work(const std::shared_ptr<Job>& job);
    void post(const std::shared_ptr<Job>& job, Made made);
    void deliver();

    QThreadPool m_pool;
    std::shared_ptr<Job> m_job;
};

#pragma once

#include "store/BackgroundTask.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

// Makes the thumbnails of a list of photos in worker threads (one per core),
// in list order, and hands them to the UI thread in batches through a queued
// call: whatever is ready when the UI thread gets to it. stop() cancels the
// work and waits a moment at most: a photo whose read never returns is left
// behind, and nothing of the stopped list arrives after it.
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
    static void work(const std::shared_ptr<Job>& job, const BackgroundTask::Link& link);
    static void post(const std::shared_ptr<Job>& job, const BackgroundTask::Link& link,
                     Made made);
    void deliver(const std::shared_ptr<Job>& job);

    BackgroundTask m_task{this};
    std::shared_ptr<Job> m_job;
};

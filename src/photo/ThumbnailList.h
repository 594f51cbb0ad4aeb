#pragma once

#include "photo/ImageTypeFromExtension.h"
#include "photo/ThumbnailWorker.h"

#include <QListWidget>
#include <QPixmap>

// The thumbnail list of a folder: the names show at once, each picture as
// soon as a worker has made it.
class ThumbnailList : public QListWidget {
    Q_OBJECT
public:
    explicit ThumbnailList(QWidget* parent = nullptr);
    ~ThumbnailList() override;

    // Stops the work on the folder shown so far, then lists the new one.
    void showFolder(const QString& folder);
    // Stops the thumbnail work and waits for it.
    void stopThumbnails();
    bool isMakingThumbnails() const { return m_worker.isRunning(); }

    const QString& folder() const { return m_folder; }
    const QList<PhotoFile>& files() const { return m_files; }
    // How many pictures have arrived for the folder shown.
    int thumbnailsShown() const { return m_shown; }

Q_SIGNALS:
    void thumbnailsShownChanged(int shown);
    void allThumbnailsShown();

private:
    void onThumbnails(const QList<ThumbnailWorker::Made>& batch);

    ThumbnailWorker m_worker;
    QPixmap m_blank;
    QString m_folder;
    QList<PhotoFile> m_files;
    int m_shown = 0;
};

/*
 * Shows a folder as blank cells with names and replaces each blank when its picture arrives from
 * the worker. The entries, m_files and the paths given to the worker share one order, so a
 * picture's index is also its row. The old work is stopped before the list changes, because its
 * indexes refer to the old folder.
 */
#include "photo/ThumbnailList.h"

#include "photo/Thumbnail.h"

#include <QDir>

ThumbnailList::ThumbnailList(QWidget* parent)
    : QListWidget(parent), m_blank(QPixmap::fromImage(Thumbnail::blankCell())) {
    setViewMode(QListView::IconMode);
    setIconSize(Thumbnail::kCell);
    setGridSize(Thumbnail::kCell + QSize(24, 30));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(&m_worker, &ThumbnailWorker::thumbnailsReady, this, &ThumbnailList::onThumbnails);
    connect(&m_worker, &ThumbnailWorker::finished, this, &ThumbnailList::allThumbnailsShown);
}

ThumbnailList::~ThumbnailList() {
    stopThumbnails();
}

void ThumbnailList::stopThumbnails() {
    m_worker.stop();
}

void ThumbnailList::showFolder(const QString& folder) {
    stopThumbnails();
    m_folder = folder;
    m_files = ListPhotoFiles(folder);
    m_shown = 0;

    // Painting is held off while the entries are rebuilt, so a large folder is not redrawn for
    // each one added.
    setUpdatesEnabled(false);
    clear();
    QStringList paths;
    const QDir dir(folder);
    for (const PhotoFile& file : std::as_const(m_files)) {
        addItem(new QListWidgetItem(QIcon(m_blank), file.name));
        paths.append(dir.filePath(file.fileName));
    }
    setUpdatesEnabled(true);
    m_worker.start(paths);
}

void ThumbnailList::onThumbnails(const QList<ThumbnailWorker::Made>& batch) {
    for (const ThumbnailWorker::Made& made : batch) {
        if (QListWidgetItem* entry = item(made.index))
            entry->setIcon(QIcon(QPixmap::fromImage(made.image)));
    }
    m_shown += int(batch.size());
    Q_EMIT thumbnailsShownChanged(m_shown);
}

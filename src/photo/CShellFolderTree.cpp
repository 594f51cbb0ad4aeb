/*
 * Shows a folders-only file system model in a tree view, with a combo box of starting places above
 * it. Choosing a place goes through selectFolder, which opens the tree there by reveal and then
 * makes the folder current; moving in the tree changes the current folder directly. Both ways end
 * in the selection model's currentChanged signal, so onCurrentChanged is the one place that emits
 * folderChosen.
 */
#include "photo/CShellFolderTree.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

CShellFolderTree::CShellFolderTree(QWidget* parent)
    : QWidget(parent), m_places(new QComboBox(this)), m_view(new QTreeView(this)),
      m_model(new QFileSystemModel(this)) {
    m_places->setAccessibleName(QStringLiteral("位置"));
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath(QString());
    m_view->setModel(m_model);
    // Column 0 is the name; the model's other columns are details that a folder tree does not
    // need.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_view->hideColumn(column);
    m_view->header()->hide();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAccessibleName(QStringLiteral("文件夹"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_places);
    layout->addWidget(m_view, 1);

    fillPlaces();
    // Opened where photos usually are, without loading anything yet.
    reveal(QDir::homePath());
    // activated fires on the user's choice alone, also when the entry is already shown, so a place
    // can be chosen again to go back to it.
    connect(m_places, &QComboBox::activated, this, &CShellFolderTree::onPlaceChosen);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CShellFolderTree::onCurrentChanged);
}

namespace {

// Memory and system file systems hold no photos.
bool isPhotoDrive(const QStorageInfo& volume) {
    static const QByteArrayList systemTypes{"tmpfs", "devtmpfs", "overlay", "proc", "sysfs"};
    // The root volume is refused here because fillPlaces adds it itself as the last entry.
    return volume.isValid() && volume.rootPath() != QDir::rootPath() &&
           !systemTypes.contains(volume.fileSystemType());
}

} // namespace

void CShellFolderTree::fillPlaces() {
    m_places->addItem(QStringLiteral("主文件夹"), QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!isPhotoDrive(volume))
            continue;
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        // A volume PHOTOS mounted at /media/usb reads "PHOTOS (/media/usb)"; one named like its
        // root shows the path once. The path goes along as item data, which onPlaceChosen reads
        // back.
        m_places->addItem(name == root ? root : name + QStringLiteral(" (") + root + u')', root);
    }
    m_places->addItem(QStringLiteral("根目录"), QDir::rootPath());
}

void CShellFolderTree::onPlaceChosen(int index) {
    selectFolder(m_places->itemData(index).toString());
}

QModelIndex CShellFolderTree::reveal(const QString& path) {
    const QModelIndex index = m_model->index(QDir::cleanPath(path));
    // Expands the folder itself and then each level above it, until parent() gives an invalid
    // index. A path the model does not know expands nothing, and the invalid index returned tells
    // the caller so.
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        m_view->expand(up);
    if (index.isValid())
        m_view->scrollTo(index, QAbstractItemView::PositionAtTop);
    return index;
}

// Loading follows from the change of the current index, so selecting the folder that is already
// current emits nothing.
void CShellFolderTree::selectFolder(const QString& path) {
    const QModelIndex index = reveal(path);
    if (index.isValid())
        m_view->setCurrentIndex(index);
}

QString CShellFolderTree::currentFolder() const {
    return m_model->filePath(m_view->currentIndex());
}

void CShellFolderTree::onCurrentChanged() {
    const QString path = currentFolder();
    // With no current index the path is empty and there is no folder to announce.
    if (!path.isEmpty())
        Q_EMIT folderChosen(path);
}

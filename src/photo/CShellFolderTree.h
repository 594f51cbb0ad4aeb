#pragma once

#include <QModelIndex>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QTreeView;

// The folder tree of photo selection: folders only, hidden ones left out,
// read lazily as the operator opens them. A box above it jumps to the places
// where photos are looked for: the home folder, each mounted drive and the
// root of the file system. A drive is not read before it is chosen or opened.
class CShellFolderTree : public QWidget {
    Q_OBJECT
public:
    explicit CShellFolderTree(QWidget* parent = nullptr);

    // Shows and selects a folder; selecting it loads it.
    void selectFolder(const QString& path);
    QString currentFolder() const;
    QTreeView* view() const { return m_view; }

Q_SIGNALS:
    void folderChosen(const QString& path);

private:
    void fillPlaces();
    QModelIndex reveal(const QString& path);
    void onPlaceChosen(int index);
    void onCurrentChanged();

    QComboBox* m_places;
    QTreeView* m_view;
    QFileSystemModel* m_model;
};

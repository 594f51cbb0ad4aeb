#pragma once

#include <QAbstractTableModel>

class PhotoSelection;

// The lines of a photo selection as the selection grid shows them: one
// column per field from the name on, each line's number in the number column.
// An edit in the grid goes to PhotoSelection::editCell, which works the line
// out again or refuses the figure.
class PhotoLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PhotoLinesModel(PhotoSelection& selection, QObject* parent = nullptr);

    // Shows the selection anew after lines were added, changed or removed.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // An edit changed the line, its 小计 included.
    void lineEdited(int row);
    // An edit was refused: the line keeps what it had.
    void editRefused(int row);

private:
    PhotoSelection& m_selection;
};

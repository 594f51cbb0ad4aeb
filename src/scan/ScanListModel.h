#pragma once

#include <QAbstractTableModel>

#include <functional>

class AreaScanList;
struct ScanRow;

// The lines of an area scan as its list shows them: one column per field of
// a line, the lines numbered by place. The model reads the scan's own lines;
// whoever changes them tells the model what changed through the calls below.
// An edit in the list is handed to the editor, which takes it or refuses it.
class ScanListModel : public QAbstractTableModel {
public:
    enum Column {
        Type,
        Length,
        Width,
        Price,
        Quantity,
        Area,
        Money,
        Remark,
        Level,
        FullPath,
        Folder,
        ColumnCount
    };
    // Takes `text` into line `index`, field `column`; false keeps the line.
    using Editor = std::function<bool(int index, int column, const QString& text)>;

    explicit ScanListModel(AreaScanList& list, QObject* parent = nullptr);

    void setEditor(Editor editor) { m_editor = std::move(editor); }

    // A line's text in a column; the level is shown as its number.
    static QString text(const ScanRow& row, int column);
    static void setField(ScanRow& row, int column, const QString& text);

    // Lines were added at the end of the list.
    void showNewRows();
    // Lines changed in place (merged, or worked out again).
    void showChangedRows(const QList<int>& indexes);
    void showAllChanged();
    // `change` rebuilds the lines (a sort, a clear); the list is shown anew.
    void reset(const std::function<void()>& change);
    void removeLine(int index);
    // `change` may reorder the lines and says whether it did; the chosen
    // line and the selection are dropped when it did.
    void rearrange(const std::function<bool()>& change);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    AreaScanList& m_list;
    // The lines the view knows of: the scan adds lines before it says so.
    int m_shown = 0;
    Editor m_editor;
};

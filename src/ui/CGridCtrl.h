#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractItemModel;
class QTableView;
class GridModel;
class TextTable;

// The one grid of the program. Cells hold text. Row 0 is the fixed header row
// and column 0 the fixed number column; both are counted, so the first data
// cell is (1, 1) on every screen. The number column holds the row's index at
// the moment the row was added and is never renumbered.
class CGridCtrl : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        int row = -1;
        int column = -1;
        bool isValid() const { return row >= 0 && column >= 0; }
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    static constexpr int kHeaderHeight = 22;
    static constexpr int kRowHeight = 18;
    static constexpr int kNumberColumnWidth = 40;

    explicit CGridCtrl(QWidget* parent = nullptr);
    // A grid showing a screen's own model from the start, as setModel()
    // would, without first setting up the view for rows of its own.
    explicit CGridCtrl(QAbstractItemModel* rows, QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Shows a screen's own model instead of the grid's texts: the model's
    // columns are the grid's columns 1 on, its vertical header the number
    // column, and its rows come and go with it: the calls below that add,
    // remove or write rows leave such a grid alone, and sorting asks the
    // model to sort itself. The grid takes the model over (it goes with the
    // table); column widths are kept.
    void setModel(QAbstractItemModel* model);

    // Header titles of every column, column 0 included; removes all rows.
    // With a model of the screen's own, only the corner title is taken.
    void setColumns(const QStringList& titles);
    int columnCount() const;
    // Rows including the header row.
    int rowCount() const;
    int dataRowCount() const { return rowCount() - 1; }

    // Adds a row at the end, numbered with its index; `cells` fill columns 1 on.
    int appendRow(const QStringList& cells = {});
    // Adds many rows at once, each numbered as appendRow() would; the view
    // lays itself out once instead of once per row.
    void appendRows(const QList<QStringList>& rows);
    // The same for rows read straight into a table (columns 1 on); a table of
    // the grid's shape given to an empty grid is taken over as it is.
    void appendRows(TextTable&& rows);
    void deleteNonFixedRows();

    // Outside the table the text is empty and setting it does nothing.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // Columns 1 and on of a data row.
    QStringList rowTexts(int row) const;

    void setRowHeight(int row, int height);
    int rowHeight(int row) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    // Widens the column, if need be, so that a text like `sample` shows whole
    // in the grid's font ("0000/00/00 00:00:00" for a time column).
    void widenColumnFor(int column, const QString& sample);
    static QString timeSample() { return QStringLiteral("0000/00/00 00:00:00"); }

    // The cell the operator chose (a click, a keyboard move, or the program
    // through setFocusCell), (-1, -1) when none. A list that opens or is
    // refilled has none: taking the keyboard focus chooses nothing, and in
    // list mode a row counts only while it is highlighted.
    Cell focusCell() const;
    void setFocusCell(int row, int column);
    void selectRows(int first, int last);
    QList<int> selectedRows() const;

    // In the coordinates of cellArea(), where a screen lays its own editors.
    Cell cellAt(const QPoint& point) const;
    QRect cellRect(int row, int column) const;
    QWidget* cellArea() const;

    void sortByColumn(int column, bool ascending);
    void ensureVisible(int row, int column);

    // List mode: a click selects the whole row, a header click sorts.
    void setListMode(bool on);
    void setEditable(bool on);
    void setMultiSelect(bool on);
    // Whether a header click sorts the list (on by default in list mode).
    // Grids whose rows stand for an outside list in order turn it off.
    void setSortable(bool on) { m_sortable = on; }
    bool isEditable() const { return m_editable; }

    QTableView* view() const { return m_table; }

signals:
    void clicked(int row, int column);
    void doubleClicked(int row, int column);
    // Enter on the chosen cell, outside an editor. Only a grid with a
    // listener takes the key; any other leaves it to its dialog.
    void activated(int row, int column);
    // The row of focusCell() changed, however it moved (mouse, keyboard, the
    // program, a refill); 0 when no row is chosen any more.
    void focusRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool contains(int row, int column) const;
    void applySelectionMode();
    void onHeaderClicked(int section);
    void paintCorner(QWidget* corner);
    void noteFocusRow();
    bool takeEnter();
    void watchRemovals();
    void watchModel();
    bool ownRows() const;

    QTableView* m_table;
    // Owned by the table, so the table is gone before its model.
    GridModel* m_model;
    // The model the table shows: m_model, or the screen's own.
    QAbstractItemModel* m_shown;
    QString m_cornerTitle;
    bool m_listMode = false;
    bool m_editable = false;
    bool m_multiSelect = false;
    bool m_sortable = true;
    int m_sortColumn = -1;
    int m_focusRow = 0;
    bool m_choiceGoing = false; // the chosen row is being removed
    bool m_sortAscending = true;
};

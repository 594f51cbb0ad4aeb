#pragma once

#include "store/TextTable.h"
#include "ui/TextOrder.h"

#include <QStringList>

// The texts behind CGridCtrl: one heading (the number column) and one text
// per data column for every row. Indexes are the view's: row 0 is the first
// data row, column 0 the first data column. The texts stay UTF-8 in two
// tables until the view asks for one: a list of thousands of rows holds no
// string per cell.
class GridModel : public ReorderableTableModel {
public:
    explicit GridModel(QObject* parent = nullptr) : ReorderableTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setTitles(const QStringList& titles);
    QString title(int column) const { return m_titles.value(column); }
    void setTitle(int column, const QString& text);

    QString heading(int row) const { return m_headings.text(row, 0); }
    void setHeading(int row, const QString& text);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    // Inserts rows of (heading, cells) at `position`; cells past the column
    // count are dropped, missing ones are empty.
    void insert(int position, const QList<std::pair<QString, QStringList>>& rows);
    // The same for rows already in tables: `headings` has one column and
    // exactly as many rows as `cells`. Appending to an empty model with tables of
    // its shape takes them over without a copy.
    void insert(int position, TextTable&& headings, TextTable&& cells);
    void clearRows();

    // Moves whole rows, headings included; rows with equal keys keep their order.
    void sortRows(int column, bool ascending);

private:
    int columns() const { return int(m_titles.size()); }
    int rows() const { return int(m_headings.rowCount()); }
    bool contains(int row, int column) const {
        return row >= 0 && row < rows() && column >= 0 && column < columns();
    }

    QStringList m_titles;
    TextTable m_headings{1};
    TextTable m_cells;
};

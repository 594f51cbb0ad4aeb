#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Rows of texts with a fixed number of columns, kept as UTF-8 in one block.
// A list of thousands of rows costs a handful of allocations instead of one
// per cell, and a text becomes a QString only when somebody asks for it (a
// grid asks for the cells it shows). Cells outside the table read as empty;
// writes outside it are ignored.
class TextTable {
public:
    explicit TextTable(int columns = 0) : m_columns(columns < 0 ? 0 : columns) {}

    int columnCount() const { return m_columns; }
    qsizetype rowCount() const { return m_rows; }
    bool isEmpty() const { return rowCount() == 0; }

    QString text(qsizetype row, int column) const;
    QByteArrayView utf8(qsizetype row, int column) const;
    // Columns 0.. of one row.
    QStringList rowTexts(qsizetype row) const;

    void setText(qsizetype row, int column, QStringView text);
    void setUtf8(qsizetype row, int column, QByteArrayView bytes);

    // Adds a row of empty cells at the end and returns its index.
    qsizetype appendRow();
    // Adds a row at the end: texts past the column count are dropped,
    // missing ones are empty.
    qsizetype appendRow(const QStringList& texts);
    // The same from UTF-8 bytes: `count` cells from `cells` on.
    qsizetype appendRow(const QByteArrayView* cells, int count);
    // Inserts the rows of `rows` before `position` (clamped to the table),
    // matching columns by index as appendRow(QStringList) does.
    void insertRows(qsizetype position, const TextTable& rows);
    void removeRows(qsizetype position, qsizetype count = 1);
    // Row i of the result is row order[i] of the table; `order` must hold
    // every row index once.
    void reorderRows(const QList<qsizetype>& order);
    void clear();
    // Room for `rows` more rows holding `bytes` more bytes of text, so that
    // a list whose length is known ahead grows without copying itself.
    void reserve(qsizetype rows, qsizetype bytes);

    // Drops texts no cell refers to any more (left by rewrites and removals).
    void compact();
    // The bytes the table holds, texts no cell refers to included.
    qsizetype storedBytes() const { return m_bytes.size(); }

private:
    bool contains(qsizetype row, int column) const {
        return row >= 0 && row < rowCount() && column >= 0 && column < m_columns;
    }
    // The texts of a row lie one after another from its start; each cell's
    // end is kept counted from there, so a row costs one offset and a small
    // number per cell: a list of a million rows is mostly its own text.
    quint32 cellEnd(qsizetype row, int column) const { return m_ends[row * m_columns + column]; }
    quint32 cellBegin(qsizetype row, int column) const {
        return column == 0 ? 0 : cellEnd(row, column - 1);
    }
    qsizetype rowSize(qsizetype row) const {
        return m_columns == 0 ? 0 : cellEnd(row, m_columns - 1);
    }
    // Writes a row of `count` cells at the end of the bytes (columns past
    // them empty) and returns its start; `ends` gets the cell ends.
    qsizetype storeRow(const QByteArrayView* cells, int count, quint32* ends);
    // Counts bytes no row refers to any more; compacts once they are many.
    void dropUnused(qsizetype bytes);

    int m_columns;
    qsizetype m_rows = 0;
    QByteArray m_bytes;
    QList<qsizetype> m_starts; // one per row
    QList<quint32> m_ends;     // row after row, m_columns each
    qsizetype m_unused = 0;    // bytes in m_bytes no row refers to
};
Q_DECLARE_TYPEINFO(TextTable, Q_RELOCATABLE_TYPE);

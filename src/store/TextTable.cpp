/*
 * Keeps the cells of a table as UTF-8 in one shared block, m_bytes. m_starts holds where each row
 * begins in it, and m_ends holds m_columns end offsets per row, counted from that row's start. New
 * and changed rows are written at the end of the block by storeRow; bytes left behind are counted
 * in m_unused until compact rewrites the block. Inserting, removing and reordering rows therefore
 * rearrange the two index lists, not the texts already stored.
 */
#include "store/TextTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Empty views are settled by size alone, as their data pointer may be null, which memcmp must not
// be given.
bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

// Room for `more` items at the end, growing by doubling: appending piece
// by piece to a list of a million rows must not copy it each time.
template <typename Array> void makeRoom(Array& array, qsizetype more) {
    // With size and capacity both 100, one more item reserves 200 rather than 101.
    if (array.capacity() - array.size() < more)
        array.reserve(std::max(array.size() + more, 2 * array.capacity()));
}

} // namespace

// The view points into m_bytes, so it holds only until the table is next changed. A cell outside
// the table reads as empty.
QByteArrayView TextTable::utf8(qsizetype row, int column) const {
    if (!contains(row, column))
        return {};
    const quint32 begin = cellBegin(row, column);
    return QByteArrayView(m_bytes.constData() + m_starts[row] + begin,
                          cellEnd(row, column) - begin);
}

QString TextTable::text(qsizetype row, int column) const {
    const QByteArrayView bytes = utf8(row, column);
    return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
}

QStringList TextTable::rowTexts(qsizetype row) const {
    QStringList texts;
    if (row < 0 || row >= m_rows)
        return texts;
    texts.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        texts.append(text(row, c));
    return texts;
}

// Appends one row to the block, fills ends with m_columns offsets and returns the row's start; the
// caller records that start. In a table of four columns the cells "ab", "" and "c" give the ends
// 2, 2, 3, 3: a missing cell is an empty one. The cells must not point into m_bytes, which may
// move when it grows.
qsizetype TextTable::storeRow(const QByteArrayView* cells, int count, quint32* ends) {
    count = std::clamp(count, 0, m_columns);
    qsizetype total = 0;
    for (int c = 0; c < count; ++c)
        total += cells[c].size();
    // The ends are 32-bit offsets, so the total is checked before they are narrowed.
    if (total > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::length_error("a row of texts too long to keep");
    // One growth of the block per row: lists of thousands of rows come
    // through here.
    const qsizetype start = m_bytes.size();
    makeRoom(m_bytes, total);
    m_bytes.resize(start + total);
    char* bytes = m_bytes.data() + start;
    quint32 end = 0;
    for (int c = 0; c < m_columns; ++c) {
        if (c < count && !cells[c].isEmpty()) {
            std::memcpy(bytes + end, cells[c].data(), size_t(cells[c].size()));
            end += quint32(cells[c].size());
        }
        ends[c] = end;
    }
    return start;
}

// Counts bytes that no row refers to any more and compacts once they pass both 4096 and half the
// block. The fixed floor spares small tables constant rewriting. A block of 10000 bytes is
// rewritten when more than 5000 are unused.
void TextTable::dropUnused(qsizetype bytes) {
    m_unused += bytes;
    // Rewrites of a big list would otherwise keep every old text.
    if (m_unused > 4096 && m_unused > m_bytes.size() / 2)
        compact();
}

void TextTable::setUtf8(qsizetype row, int column, QByteArrayView bytes) {
    // An unchanged text returns here, so it leaves no unused bytes behind.
    if (!contains(row, column) || sameBytes(utf8(row, column), bytes))
        return;
    // The row is written anew at the end: its cells stay side by side. They
    // are copied out first (the new text too, which may be one of ours), as
    // the block may move while it grows.
    std::vector<QByteArray> copies(static_cast<size_t>(m_columns));
    std::vector<QByteArrayView> cells(static_cast<size_t>(m_columns));
    for (int c = 0; c < m_columns; ++c) {
        copies[size_t(c)] = (c == column ? bytes : utf8(row, c)).toByteArray();
        cells[size_t(c)] = copies[size_t(c)];
    }
    // Must be read before storeRow overwrites this row's ends.
    const qsizetype oldSize = rowSize(row);
    m_starts[row] = storeRow(cells.data(), m_columns, m_ends.data() + row * m_columns);
    dropUnused(oldSize);
}

void TextTable::setText(qsizetype row, int column, QStringView text) {
    if (contains(row, column))
        setUtf8(row, column, text.toUtf8());
}

qsizetype TextTable::appendRow() {
    makeRoom(m_starts, 1);
    makeRoom(m_ends, m_columns);
    m_starts.append(m_bytes.size());
    // The new ends are 0, so each cell of the row is empty and takes no bytes until setUtf8 writes
    // the row.
    m_ends.resize(m_ends.size() + m_columns);
    return m_rows++;
}

qsizetype TextTable::appendRow(const QStringList& texts) {
    const int given = int(std::min<qsizetype>(texts.size(), m_columns));
    // Owns the converted bytes that the views in cells point to, so it has to outlive the call
    // below. Texts beyond the last column are dropped.
    std::vector<QByteArray> utf8(static_cast<size_t>(given));
    std::vector<QByteArrayView> cells(static_cast<size_t>(given));
    for (int c = 0; c < given; ++c) {
        utf8[size_t(c)] = texts.at(c).toUtf8();
        cells[size_t(c)] = utf8[size_t(c)];
    }
    return appendRow(cells.data(), given);
}

// The cells must come from outside this table, because storeRow may move the block before it
// copies them.
qsizetype TextTable::appendRow(const QByteArrayView* cells, int count) {
    const qsizetype first = m_ends.size();
    makeRoom(m_starts, 1);
    makeRoom(m_ends, m_columns);
    m_ends.resize(first + m_columns);
    m_starts.append(storeRow(cells, count, m_ends.data() + first));
    return m_rows++;
}

void TextTable::insertRows(qsizetype position, const TextTable& rows) {
    if (rows.m_rows == 0)
        return;
    // Inserting a table into itself would change the lists while they are being read, so it works
    // from a copy.
    if (&rows == this) {
        const TextTable copy = rows;
        insertRows(position, copy);
        return;
    }
    position = std::clamp<qsizetype>(position, 0, m_rows);
    // The new rows' index entries are built aside first, while their texts go to the end of the
    // block.
    QList<qsizetype> starts(rows.m_rows);
    QList<quint32> ends(rows.m_rows * m_columns);
    if (rows.m_columns == m_columns) {
        // Same shape: the block comes over whole, starts shifted past ours.
        const qsizetype base = m_bytes.size();
        makeRoom(m_bytes, rows.m_bytes.size());
        m_bytes.append(rows.m_bytes);
        for (qsizetype r = 0; r < rows.m_rows; ++r)
            starts[r] = base + rows.m_starts[r];
        std::copy(rows.m_ends.cbegin(), rows.m_ends.cend(), ends.begin());
        // The other table's unused bytes were copied along with its block, so their count is added
        // too.
        m_unused += rows.m_unused;
    } else {
        // With different column counts each row is stored anew: surplus columns are dropped,
        // lacking ones stay empty.
        const int shared = std::min(m_columns, rows.m_columns);
        std::vector<QByteArrayView> cells(static_cast<size_t>(shared));
        for (qsizetype r = 0; r < rows.m_rows; ++r) {
            for (int c = 0; c < shared; ++c)
                cells[size_t(c)] = rows.utf8(r, c);
            starts[r] = storeRow(cells.data(), shared, ends.data() + r * m_columns);
        }
    }
    makeRoom(m_starts, rows.m_rows);
    makeRoom(m_ends, ends.size());
    // Opens a gap of zeros and then fills it. In m_ends one row takes m_columns entries, hence the
    // scaled position.
    m_starts.insert(position, rows.m_rows, 0);
    std::copy(starts.cbegin(), starts.cend(), m_starts.begin() + position);
    m_ends.insert(position * m_columns, ends.size(), 0);
    std::copy(ends.cbegin(), ends.cend(), m_ends.begin() + position * m_columns);
    m_rows += rows.m_rows;
}

void TextTable::removeRows(qsizetype position, qsizetype count) {
    if (position < 0 || count <= 0 || position >= m_rows)
        return;
    // Asking for 5 rows from row 8 of 10 removes 2.
    count = std::min(count, m_rows - position);
    qsizetype unused = 0;
    // Summed while the ends of these rows still exist.
    for (qsizetype r = position; r < position + count; ++r)
        unused += rowSize(r);
    m_starts.remove(position, count);
    m_ends.remove(position * m_columns, count * m_columns);
    m_rows -= count;
    if (m_rows == 0)
        clear();
    else
        dropUnused(unused);
}

// order[i] is the present row that moves to place i: {2, 0, 1} puts the third row first. The
// caller must list each row exactly once; a list of another length changes nothing.
void TextTable::reorderRows(const QList<qsizetype>& order) {
    if (order.size() != m_rows)
        return;
    QList<qsizetype> starts;
    starts.reserve(m_rows);
    QList<quint32> ends(m_ends.size());
    auto to = ends.begin();
    for (qsizetype from : order) {
        starts.append(m_starts[from]);
        const auto first = m_ends.cbegin() + from * m_columns;
        to = std::copy(first, first + m_columns, to);
    }
    m_starts = std::move(starts);
    m_ends = std::move(ends);
}

// Both figures are room on top of what the table already holds.
void TextTable::reserve(qsizetype rows, qsizetype bytes) {
    if (rows > 0) {
        m_starts.reserve(m_starts.size() + rows);
        m_ends.reserve(m_ends.size() + rows * m_columns);
    }
    if (bytes > 0)
        m_bytes.reserve(m_bytes.size() + bytes);
}

void TextTable::clear() {
    m_rows = 0;
    m_starts.clear();
    m_ends.clear();
    m_bytes.clear();
    m_unused = 0;
}

// Copies the rows in their present order into a new block and resets their starts; the ends, being
// relative, stay valid. Views handed out earlier by utf8 do not.
void TextTable::compact() {
    if (m_unused == 0)
        return;
    QByteArray bytes;
    bytes.reserve(m_bytes.size() - m_unused);
    for (qsizetype r = 0; r < m_rows; ++r) {
        const qsizetype start = bytes.size();
        bytes.append(m_bytes.constData() + m_starts[r], rowSize(r));
        m_starts[r] = start;
    }
    m_bytes = std::move(bytes);
    m_unused = 0;
}

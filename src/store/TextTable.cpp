#include "store/TextTable.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

} // namespace

QByteArrayView TextTable::utf8(qsizetype row, int column) const {
    if (!contains(row, column))
        return {};
    const Span& s = span(row, column);
    return QByteArrayView(m_bytes.constData() + s.offset, s.size);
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

TextTable::Span TextTable::store(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return {};
    const Span s{m_bytes.size(), bytes.size()};
    m_bytes.append(bytes);
    return s;
}

void TextTable::dropUnused(qsizetype bytes) {
    m_unused += bytes;
    // Rewrites of a big list would otherwise keep every old text.
    if (m_unused > 4096 && m_unused > m_bytes.size() / 2)
        compact();
}

void TextTable::setUtf8(qsizetype row, int column, QByteArrayView bytes) {
    if (!contains(row, column))
        return;
    const Span old = span(row, column);
    if (sameBytes(QByteArrayView(m_bytes.constData() + old.offset, old.size), bytes))
        return;
    span(row, column) = store(bytes);
    dropUnused(old.size);
}

void TextTable::setText(qsizetype row, int column, QStringView text) {
    if (contains(row, column))
        setUtf8(row, column, text.toUtf8());
}

qsizetype TextTable::appendRow() {
    m_cells.resize(m_cells.size() + size_t(m_columns));
    return m_rows++;
}

qsizetype TextTable::appendRow(const QStringList& texts) {
    const qsizetype row = appendRow();
    const int given = int(std::min<qsizetype>(texts.size(), m_columns));
    for (int c = 0; c < given; ++c)
        span(row, c) = store(texts.at(c).toUtf8());
    return row;
}

qsizetype TextTable::appendRow(const QByteArrayView* cells, int count) {
    count = std::clamp(count, 0, m_columns);
    qsizetype total = 0;
    for (int c = 0; c < count; ++c)
        total += cells[c].size();
    // One growth of each block per row: lists of thousands of rows come
    // through here.
    qsizetype offset = m_bytes.size();
    m_bytes.resize(offset + total);
    char* bytes = m_bytes.data();
    const size_t first = m_cells.size();
    m_cells.resize(first + size_t(m_columns));
    for (int c = 0; c < count; ++c) {
        const qsizetype size = cells[c].size();
        if (size == 0)
            continue;
        std::memcpy(bytes + offset, cells[c].data(), size_t(size));
        m_cells[first + size_t(c)] = Span{offset, size};
        offset += size;
    }
    return m_rows++;
}

void TextTable::insertRows(qsizetype position, const TextTable& rows) {
    if (rows.m_rows == 0)
        return;
    position = std::clamp<qsizetype>(position, 0, m_rows);
    std::vector<Span> added(size_t(rows.m_rows * m_columns));
    const qsizetype base = m_bytes.size();
    if (rows.m_columns == m_columns) {
        // Same shape: the block comes over whole, spans shifted past ours.
        m_bytes.append(rows.m_bytes);
        for (qsizetype i = 0; i < qsizetype(added.size()); ++i) {
            const Span& s = rows.m_cells[size_t(i)];
            added[size_t(i)] = s.size ? Span{base + s.offset, s.size} : Span{};
        }
        m_unused += rows.m_unused;
    } else {
        const int shared = std::min(m_columns, rows.m_columns);
        for (qsizetype r = 0; r < rows.m_rows; ++r) {
            for (int c = 0; c < shared; ++c)
                added[size_t(r * m_columns + c)] = store(rows.utf8(r, c));
        }
    }
    m_cells.insert(m_cells.begin() + position * m_columns, added.cbegin(), added.cend());
    m_rows += rows.m_rows;
}

void TextTable::removeRows(qsizetype position, qsizetype count) {
    if (position < 0 || count <= 0 || position >= m_rows)
        return;
    count = std::min(count, m_rows - position);
    const auto first = m_cells.cbegin() + position * m_columns;
    const auto last = first + count * m_columns;
    qsizetype unused = 0;
    for (auto it = first; it != last; ++it)
        unused += it->size;
    m_cells.erase(first, last);
    m_rows -= count;
    if (m_rows == 0)
        clear();
    else
        dropUnused(unused);
}

void TextTable::reorderRows(const QList<qsizetype>& order) {
    if (order.size() != m_rows)
        return;
    std::vector<Span> cells;
    cells.reserve(m_cells.size());
    for (qsizetype from : order) {
        const auto first = m_cells.cbegin() + from * m_columns;
        cells.insert(cells.end(), first, first + m_columns);
    }
    m_cells = std::move(cells);
}

void TextTable::clear() {
    m_rows = 0;
    m_cells.clear();
    m_bytes.clear();
    m_unused = 0;
}

void TextTable::compact() {
    if (m_unused == 0)
        return;
    QByteArray bytes;
    bytes.reserve(m_bytes.size() - m_unused);
    for (Span& s : m_cells) {
        if (s.size == 0) {
            s = {};
            continue;
        }
        const qsizetype offset = bytes.size();
        bytes.append(m_bytes.constData() + s.offset, s.size);
        s.offset = offset;
    }
    m_bytes = std::move(bytes);
    m_unused = 0;
}

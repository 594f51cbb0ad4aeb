/*
 * Checks TextTable against a plain list of rows that goes through the same changes. The main test
 * applies up to 1500 random steps to both and compares each cell after every step, as QString and
 * as UTF-8. The remaining tests cover positions outside the table, a table without columns, and
 * how many bytes are kept when a cell is rewritten many times.
 */
#include "store/TextTable.h"

#include <QRandomGenerator>
#include <QtTest>

#include <numeric>

namespace {

// The table must always read exactly like this plain list of rows.
using Reference = QList<QStringList>;

// A failing QVERIFY2 returns from this function only, so the caller has to ask currentTestFailed()
// before it goes on. step is the message shown, which names the change that broke the table.
void compare(const TextTable& table, const Reference& expected, const char* step) {
    // The count comes first because the loop below asks the table for as many rows as the list
    // has.
    QVERIFY2(table.rowCount() == expected.size(), step);
    for (qsizetype r = 0; r < expected.size(); ++r) {
        QVERIFY2(table.rowTexts(r) == expected.at(r), step);
        for (int c = 0; c < table.columnCount(); ++c)
            QVERIFY2(table.utf8(r, c) == expected.at(r).at(c).toUtf8(), step);
    }
}

// Gives a row the width the table would give it: missing texts become empty and surplus ones are
// dropped. For three columns, one text gains two empty ones and a row of four loses its last.
QStringList fitted(QStringList texts, int columns) {
    while (texts.size() < columns)
        texts.append(QString());
    return texts.mid(0, columns);
}

} // namespace

class TextTableTest : public QObject {
    Q_OBJECT
private slots:
    void readsLikeAListThroughEveryChange();
    void outsideTheTableIsEmptyAndIgnored();
    void rowsWithoutColumnsAreCounted();
    void rewritesDoNotKeepOldTexts();
};

void TextTableTest::readsLikeAListThroughEveryChange() {
    // One text has a zero byte inside, and its length is passed because fromUtf8() would otherwise
    // stop at the a. The emoji is two units in UTF-16 but four bytes in UTF-8.
    const QStringList words{"",
                            "张三照相馆",
                            "13800138000",
                            "O'Neil",
                            QString::fromUtf8("a\0b", 3),
                            "😀 emoji",
                            "x",
                            "北京市海淀区中关村大街1号"};
    // The fixed seed gives the same steps on each run, so a reported step number can be reached
    // again.
    QRandomGenerator random(20261213);
    const auto word = [&] { return words.at(int(random.bounded(qint64(words.size())))); };
    const int columns = 3;
    TextTable table(columns);
    Reference expected;
    for (int step = 0; step < 1500; ++step) {
        // A change that needs a row is passed over while the table is empty, and the step then
        // only compares.
        const int op = int(random.bounded(10));
        const qsizetype rows = expected.size();
        if (op == 0) {
            QStringList texts;
            for (int c = 0, n = int(random.bounded(5)); c < n; ++c)
                texts.append(word());
            table.appendRow(texts);
            expected.append(fitted(texts, columns));
        } else if (op == 1) {
            // The views point into bytes, so both arrays have to last until appendRow() returns.
            // given runs from 0 to 3, and cells beyond it must read as empty.
            QByteArray bytes[columns];
            QByteArrayView views[columns];
            QStringList texts;
            const int given = int(random.bounded(columns + 1));
            for (int c = 0; c < given; ++c) {
                texts.append(word());
                bytes[c] = texts.last().toUtf8();
                views[c] = bytes[c];
            }
            table.appendRow(views, given);
            expected.append(fitted(texts, columns));
        } else if (op == 2 || op == 3) {
            // Rows of the same shape and of another one, anywhere.
            const int width = op == 2 ? columns : int(random.bounded(5));
            // For op 3 the width runs from 0 to 4, so narrower, wider and columnless tables all
            // get inserted, and fitted() says what should arrive.
            TextTable other(width);
            Reference added;
            for (int r = 0, n = int(random.bounded(4)); r < n; ++r) {
                QStringList texts;
                for (int c = 0; c < width; ++c)
                    texts.append(word());
                other.appendRow(texts);
                added.append(fitted(texts, columns));
            }
            // bounded() excludes its limit, so rows + 1 makes the place after the last row
            // possible too.
            const qsizetype at = random.bounded(rows + 1);
            table.insertRows(at, other);
            for (qsizetype i = 0; i < added.size(); ++i)
                expected.insert(at + i, added.at(i));
        } else if (op == 4 && rows > 0) {
            const qsizetype at = random.bounded(rows);
            const qsizetype count = 1 + random.bounded(qint64(3));
            // The count may reach past the end: with 5 rows, removing 3 from row 4 takes only one.
            // The list gets the same limit through std::min.
            table.removeRows(at, count);
            expected.remove(at, std::min(count, rows - at));
        } else if (op == 5 && rows > 0) {
            QList<qsizetype> order(rows);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random);
            // Each entry of order is the old index of the row that moves to that place: {2, 0, 1}
            // brings the third row to the front.
            table.reorderRows(order);
            Reference moved;
            for (qsizetype from : order)
                moved.append(expected.at(from));
            expected = moved;
        } else if (op == 6 && rows > 0) {
            const qsizetype r = random.bounded(rows);
            const int c = int(random.bounded(columns));
            const QString text = word();
            table.setText(r, c, text);
            expected[r][c] = text;
        } else if (op == 7) {
            table.compact();
        } else if (op == 8 && rows > 0) {
            // A text of the table itself, written into another cell.
            const qsizetype from = random.bounded(rows), to = random.bounded(rows);
            const int c = int(random.bounded(columns)), d = int(random.bounded(columns));
            // The source is read from the very table being written, and may even be the target
            // cell, so the write must not spoil the text it is copying.
            table.setUtf8(to, d, table.utf8(from, c));
            expected[to][d] = expected.at(from).at(c);
        } else if (op == 9 && rows < 200) {
            const qsizetype at = random.bounded(rows + 1);
            // Inserting the table into itself doubles it, so the limit of 200 rows keeps the test
            // from growing without end. The list works from a copy because its own rows shift as
            // others go in.
            table.insertRows(at, table);
            const Reference copy = expected;
            for (qsizetype i = 0; i < copy.size(); ++i)
                expected.insert(at + i, copy.at(i));
        }
        compare(table, expected, qPrintable(QString::number(step)));
        if (QTest::currentTestFailed())
            return;
    }
    table.clear();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), columns);
}

void TextTableTest::outsideTheTableIsEmptyAndIgnored() {
    TextTable table(2);
    table.appendRow({"a", "b"});
    // Each pair lies just outside the single row of two cells, on a different side. Reading there
    // gives an empty text, and writing must change nothing.
    for (const auto& [row, column] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 2}}) {
        QVERIFY(table.text(row, column).isEmpty());
        QVERIFY(table.utf8(row, column).isEmpty());
        table.setText(row, column, u"x");
    }
    QCOMPARE(table.rowTexts(0), (QStringList{"a", "b"}));
    QVERIFY(table.rowTexts(5).isEmpty());
    table.removeRows(3);
    // A negative start must not be taken as row 0, which would remove the only row.
    table.removeRows(-1);
    table.reorderRows({0, 1}); // not a permutation of the rows: nothing moves
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.text(0, 1), QString("b"));
}

void TextTableTest::rowsWithoutColumnsAreCounted() {
    // Without columns there are no cells to count rows by, so the table has to keep the number of
    // rows itself.
    TextTable table;
    table.appendRow();
    table.appendRow({"dropped"});
    TextTable more;
    more.appendRow();
    table.insertRows(0, more);
    QCOMPARE(table.rowCount(), 3);
    table.removeRows(0, 2);
    QCOMPARE(table.rowCount(), 1);
    QVERIFY(table.text(0, 0).isEmpty());
}

void TextTableTest::rewritesDoNotKeepOldTexts() {
    // A cell edited over and over in a long-lived list must not grow the
    // block without end.
    TextTable table(1);
    table.appendRow({"start"});
    const QString longText(1000, u'字');
    for (int i = 0; i < 2000; ++i)
        table.setText(0, 0, longText + QString::number(i));
    QCOMPARE(table.text(0, 0), longText + "1999");
    TextTable copy(1);
    copy.insertRows(0, table);
    QCOMPARE(copy.text(0, 0), longText + "1999");
    const qsizetype oneText = (longText + "1999").toUtf8().size();
    // The last text is 1000 characters of three bytes and four digits, 3004 bytes, so the limit is
    // 3 * 3004 + 4096 = 13108. A few old texts may linger, but not the roughly 6 MB written in
    // all.
    QVERIFY2(table.storedBytes() < 3 * oneText + 4096,
             qPrintable(QString::number(table.storedBytes())));
    table.compact();
    // After compact() only the bytes of the current text may remain.
    QCOMPARE(table.storedBytes(), oneText);
}

QTEST_APPLESS_MAIN(TextTableTest)
#include "tst_texttable.moc"

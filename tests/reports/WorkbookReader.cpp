/*
 * Reads an .xlsx file back by running a Python script with openpyxl and turning its JSON output
 * into a ReadWorkbook. Only the active sheet is read. A failed run gives a warning and an empty
 * book, so callers notice it by the missing rows.
 */
#include "WorkbookReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// Cents are summed as integers, so adding up brings no binary error; the sign is split off because
// // rounds down: -1050 becomes "-10.50". Each filled cell needs both alignments set, or joining
// them raises an error.
const char kReader[] = R"(
import datetime, json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def kind(v):
    if v is None: return ''
    if isinstance(v, datetime.datetime): return 'd'
    if isinstance(v, (int, float)): return 'n'
    return 's'
def plain(v):
    return v.isoformat() if isinstance(v, datetime.datetime) else v
rows = [[[plain(c.value), kind(c.value), c.number_format] for c in r] for r in ws.iter_rows()]
align = sorted({c.alignment.horizontal + ' ' + c.alignment.vertical
                for r in ws.iter_rows() for c in r if c.value is not None})
sums = {}
for j in range(ws.max_column):
    values = [r[j].value for r in ws.iter_rows(min_row=2)]
    if values and all(isinstance(v, (int, float)) or v is None for v in values):
        cents = sum(round(v * 100) for v in values if v is not None)
        sums[j] = '%s%d.%02d' % ('-' if cents < 0 else '', abs(cents) // 100, abs(cents) % 100)
print(json.dumps({'rows': rows, 'align': align, 'sums': sums}))
)";

} // namespace

ReadWorkbook readWorkbook(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), kReader, path});
    // Output that is no JSON parses to an empty object, so the loops below simply add nothing.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    ReadWorkbook book;
    for (const QJsonValue& row : o.value("rows").toArray()) {
        QList<ReadCell> cells;
        for (const QJsonValue& c : row.toArray()) {
            const QJsonArray a = c.toArray();
            cells.append(ReadCell{a[0], a[1].toString(), a[2].toString()});
        }
        book.rows.append(cells);
    }
    for (const QJsonValue& v : o.value("align").toArray())
        book.alignments.append(v.toString());
    // JSON object keys are text, so the column numbers are turned back into integers.
    const QJsonObject sums = o.value("sums").toObject();
    for (auto it = sums.begin(); it != sums.end(); ++it)
        book.centSums.insert(it.key().toInt(), it.value().toString());
    return book;
}

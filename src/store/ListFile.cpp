/*
 * Reads and writes a list of records as plain lines, where only a line's position tells its record
 * and field.
 */
#include "store/ListFile.h"

#include "store/SettingsFileWrite.h"
#include "store/TextCodec.h"

#include <QFile>

// At least 1, because load() advances by this number and would never end with 0.
ListFile::ListFile(QString path, int linesPerRecord)
    : m_path(std::move(path)), m_linesPerRecord(qMax(1, linesPerRecord)) {}

QList<QStringList> ListFile::load() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = TextCodec::fromLocal8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The final line break leaves an empty piece after split(); kept, it would start a record of
    // its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QList<QStringList> records;
    for (qsizetype i = 0; i < lines.size(); i += m_linesPerRecord) {
        QStringList record;
        // With 3 lines per record, 7 lines give 3 records, the last one filled up with two empty
        // fields.
        for (int f = 0; f < m_linesPerRecord; ++f)
            record.append(i + f < lines.size() ? lines[i + f] : QString());
        records.append(record);
    }
    return records;
}

bool ListFile::save(const QList<QStringList>& records) const {
    QByteArray bytes;
    for (const QStringList& record : records) {
        for (int f = 0; f < m_linesPerRecord; ++f) {
            QString field = f < record.size() ? record[f] : QString();
            // A line break inside a field would shift every later record.
            field.replace(u'\r', u' ').replace(u'\n', u' ');
            bytes += TextCodec::toLocal8(field);
            bytes += "\r\n";
        }
    }
    return writeSettingsFile(m_path, bytes, &m_writeError);
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A settings file of fixed-size records, one field per line (ScandRule.ini:
// 2 lines, YwRule.ini and Size.ini: 3 lines). No header, no escaping.
class ListFile {
public:
    ListFile(QString path, int linesPerRecord);

    // Every record, each with exactly linesPerRecord fields (missing trailing
    // fields are empty). A file that cannot be opened is an empty list.
    QList<QStringList> load() const;

    // Rewrites the file with every record, each field followed by CR LF; the
    // file is replaced whole or not at all. Returns false when it could not be
    // written; writeError() then tells why.
    bool save(const QList<QStringList>& records) const;
    // Why the last save failed, for the operator; empty after a success.
    const QString& writeError() const { return m_writeError; }

private:
    QString m_path;
    int m_linesPerRecord;
    mutable QString m_writeError;
};

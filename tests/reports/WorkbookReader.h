#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A workbook read back with a real reader (python3's openpyxl), so that the
// tests see what a spreadsheet program sees.
struct ReadCell {
    QJsonValue value; // a date-time as "yyyy-MM-ddTHH:mm:ss"; null when empty
    QString kind;     // "s" text, "n" number, "d" date-time, "" empty
    QString format;   // the number format
};

struct ReadWorkbook {
    QList<QList<ReadCell>> rows;
    // The alignments of the cells that hold a value, each "horizontal vertical".
    QStringList alignments;
    // For each column whose cells under the caption row are all numbers or
    // empty: the sum of the values, each rounded to the cent, as "%.2f".
    QMap<int, QString> centSums;

    ReadCell cell(int row, int column) const { return rows.value(row).value(column); }
};

ReadWorkbook readWorkbook(const QString& path);

#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class Database;

// A range of whole days, the first and the last included.
struct DateRange {
    QDate first;
    QDate last;

    // The bound values of "sj between ? and ?": 0:00:00 of the first day to
    // 23:59:59 of the last.
    QVariantList bounds(const Database& db) const;
    // "2025-05-01 至 2025-05-31", as the screens name the range.
    QString text() const;
};

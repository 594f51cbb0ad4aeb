/*
 * Turns whole days into query bounds and display text; a one-day range still spans 0:00:00 to
 * 23:59:59 of that day.
 */
#include "reports/DateRange.h"

#include "store/Database.h"

QVariantList DateRange::bounds(const Database& db) const {
    return {db.dateTimeValue(QDateTime(first, QTime(0, 0, 0))),
            db.dateTimeValue(QDateTime(last, QTime(23, 59, 59)))};
}

QString DateRange::text() const {
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("%1 至 %2").arg(first.toString(format), last.toString(format));
}

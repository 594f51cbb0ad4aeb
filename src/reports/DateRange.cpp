#include "reports/DateRange.h"

#include "store/Database.h"

QVariantList DateRange::bounds(const Database& db) const {
    return {db.dateTimeValue(QDateTime(first, QTime(0, 0, 0))),
            db.dateTimeValue(QDateTime(last, QTime(23, 59, 59)))};
}

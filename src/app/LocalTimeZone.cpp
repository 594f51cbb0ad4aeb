/*
 * Sets TZ to ":/etc/localtime" for this process, unless TZ is already set or that file is missing.
 */
#include "app/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>

void pinLocalTimeZone() {
    static const char kZoneFile[] = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(kZoneFile)))
        return;
    qputenv("TZ", QByteArray(":") + kZoneFile);
}

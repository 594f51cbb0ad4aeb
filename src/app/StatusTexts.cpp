/*
 * Formats the Chinese texts of the status bar from the values passed in and keeps no state.
 */
#include "app/StatusTexts.h"

#include "store/DatabaseLocation.h"

namespace StatusTexts {

// The numbers are not padded: the third month shows as 3月, not 03月.
QString greeting(const QDate& today) {
    return QStringLiteral("您好！今天是：%1年%2月%3日")
        .arg(today.year())
        .arg(today.month())
        .arg(today.day());
}

QString operatorLine(const QString& name) {
    return QStringLiteral("操作员：%1").arg(name);
}

QString aboutLine() {
    return QStringLiteral("Pavotill 影楼冲印开单 V4.3 —— 开单、收银、客户与价格管理");
}

QString databaseLine(const DatabaseLocation& location) {
    if (location.isServer())
        return QStringLiteral("数据库服务器：%1").arg(location.url());
    return QStringLiteral("本机数据库：%1").arg(location.shownText());
}

} // namespace StatusTexts

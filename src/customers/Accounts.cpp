#include "customers/Accounts.h"

#include "store/Database.h"
#include "store/TextNumber.h"

#include <cmath>

namespace Accounts {

QString orderBalanceSql() {
    // CAST of a text takes its leading number, 0 when there is none: the same
    // reading the screens give the stored texts.
    return QStringLiteral("(cast(coalesce(xs,'') as real) - (cast(coalesce(je,'') as real) - "
                          "cast(coalesce(yh,'') as real)))");
}

bool owes(double d) {
    return std::round(d * 100.0) < 0;
}

QString owesSql(const QString& d) {
    return QStringLiteral("round(%1, 2) < 0").arg(d);
}

double totalDebt(Database& db, const QString& customer) {
    return db
        .scalar(QStringLiteral("select coalesce(sum(d), 0) from (select %1 as d from lsdj "
                               "where khmc=?) t where %2")
                    .arg(orderBalanceSql(), owesSql(QStringLiteral("d"))),
                {customer})
        .toDouble();
}

QString totalDebtText(Database& db, const QString& customer) {
    return TextNumber::money(totalDebt(db, customer));
}

} // namespace Accounts

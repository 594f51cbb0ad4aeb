#pragma once

#include <QString>

class Database;

// A customer's figures as every screen shows them, from one place so that no
// two screens ever disagree.
namespace Accounts {

// The sum of xs − (je − yh) over the customer's orders where it is below
// zero, "%.2lf": zero or negative. Computed by the database in one query.
QString totalDebtText(Database& db, const QString& customer);
double totalDebt(Database& db, const QString& customer);

// The SQL expression of an lsdj row's d = xs − (je − yh), each text read as
// its leading number (0 when there is none). Every query of debts uses it.
QString orderBalanceSql();

} // namespace Accounts

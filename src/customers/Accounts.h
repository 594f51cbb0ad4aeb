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

} // namespace Accounts

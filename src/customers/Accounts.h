#pragma once

#include <QString>

class Database;

// A customer's figures as every screen shows them, from one place so that no
// two screens ever disagree.
namespace Accounts {

// The sum of xs − (je − yh) over the customer's orders where it is below
// zero, "%.2lf": zero or negative. Computed by the database in one query
// (DebtQueries).
QString totalDebtText(Database& db, const QString& customer);
double totalDebt(Database& db, const QString& customer);

// Whether an order's d is owed: below zero once rounded to the cent. Money
// is kept to the cent, and binary arithmetic leaves a paid order such as
// 1020.00 − (1026.40 − 6.40) a hair below zero, which is no debt of "-0.00".
// DebtQueries::owesSql is the same test in SQL.
bool owes(double d);

} // namespace Accounts

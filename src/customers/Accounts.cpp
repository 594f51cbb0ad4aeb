/*
 * Gives a customer's total debt and tests whether an amount is owed.
 */
#include "customers/Accounts.h"

#include "customers/DebtQueries.h"
#include "store/TextNumber.h"

#include <cmath>

namespace Accounts {

bool owes(double d) {
    // An amount of -0.004 becomes -0.4 and rounds to zero, not owed; -0.01 becomes -1, owed.
    return std::round(d * 100.0) < 0;
}

double totalDebt(Database& db, const QString& customer) {
    return DebtQueries(db).debtOf(customer);
}

QString totalDebtText(Database& db, const QString& customer) {
    return TextNumber::money(totalDebt(db, customer));
}

} // namespace Accounts

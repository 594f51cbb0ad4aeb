#pragma once

#include <QString>

#include <optional>

class Database;

// A customer's credit limit (custominfo.xyed): the most it may owe. Empty
// for no limit; "0" allows no debt at all.
namespace CreditLimit {

// The text to store for what the operator typed: empty for none, else a
// figure of at least 0 in whole cents. No value when it is no such figure.
std::optional<QString> fromTyped(const QString& typed);
// Why a typed limit was not taken.
QString refusalText();

// The customer's limit; none when it has none.
std::optional<double> of(Database& db, const QString& customer);
// The stored limit text, empty for none.
QString textOf(Database& db, const QString& customer);

// How far a save would take the customer's debt, as positive amounts.
struct Overrun {
    double limit = 0;
    double owedNow = 0;   // without the order being saved
    double orderOwes = 0; // what the order adds
};
// Whether saving an order that owes `orderOwed` (d, zero or negative) would
// take the customer's debt beyond its limit. `replacing`: the stored order
// the save replaces, whose own debt then no longer counts.
std::optional<Overrun> overrun(Database& db, const QString& customer, double orderOwed,
                               const QString& replacing = QString());

// The question for an operator who may go beyond the limit.
QString question(const QString& customer, const Overrun& o);
// The refusal for one who may not.
QString refusal(const QString& customer, const Overrun& o);
// The refusal when the debt grew beyond the limit on another counter
// between the question and the save.
QString grewElsewhere(const QString& customer, const Overrun& o);

// What the customer may still owe: "120.00", or "已超出 20.00" beyond the
// limit. Empty without a limit.
QString roomText(const std::optional<double>& limit, double debt);

} // namespace CreditLimit

#pragma once

#include <QString>

// The money boxes take only digits and one point, at most kWholeDigits
// digits before it and, when `decimals` is not negative, at most that many
// after it: the first offending character is removed until the text is clean
// ("12a.5.3" -> "12.53"; with two decimals "0.005" -> "0.00").
namespace MoneyInput {
inline constexpr int kWholeDigits = 9; // below TextNumber::kLargestFigure
inline constexpr int kCents = 2;
QString clean(QString text, int decimals = -1);
} // namespace MoneyInput

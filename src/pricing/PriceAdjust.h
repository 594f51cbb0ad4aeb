#pragma once

#include <QString>

#include <optional>

// The batch adjustment of special prices: base × (100 − discount) × 0.01 in
// the single-precision arithmetic the shops' price lists were made with, so
// that exact half cents fall to the lower cent (12.5 at 15 % gives 10.62).
// No value when the base or the discount holds no number.
std::optional<QString> BatchAdjustedPrice(const QString& base, const QString& discountPercent);

#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The batch adjustment of special prices: base × (100 − discount) × 0.01 in
// the single-precision arithmetic the shops' price lists were made with, so
// that exact half cents fall to the lower cent (12.5 at 15 % gives 10.62).
// No value when the base or the discount holds no number.
std::optional<QString> BatchAdjustedPrice(const QString& base, const QString& discountPercent);

// A ticked price row: the stored row it was read from and its base price.
struct TickedPrice {
    qint64 rowId = 0;
    QString base;
};

// The new special prices by stored row, and how many ticked rows were left
// alone because their base price is no number.
struct BatchAdjustment {
    QList<QPair<qint64, QString>> pricesByRow;
    int skipped = 0;
};

// The adjustment of every ticked row; no value when the discount holds no number.
std::optional<BatchAdjustment> AdjustTickedPrices(const QList<TickedPrice>& ticked,
                                                  const QString& discountPercent);

#include "pricing/PriceAdjust.h"

#include "store/TextNumber.h"

std::optional<QString> BatchAdjustedPrice(const QString& base, const QString& discountPercent) {
    const std::optional<float> price = TextNumber::leadingFloat(base);
    const std::optional<float> discount = TextNumber::leadingFloat(discountPercent);
    if (!price || !discount)
        return std::nullopt;
    const float remaining = 100.0f - *discount;
    const float hundredth = 0.01f;
    const double adjusted = double(*price) * double(remaining) * double(hundredth);
    return TextNumber::money(adjusted);
}

std::optional<BatchAdjustment> AdjustTickedPrices(const QList<TickedPrice>& ticked,
                                                  const QString& discountPercent) {
    if (!TextNumber::leadingFloat(discountPercent))
        return std::nullopt;
    BatchAdjustment result;
    for (const TickedPrice& row : ticked) {
        if (const std::optional<QString> price = BatchAdjustedPrice(row.base, discountPercent))
            result.pricesByRow.append({row.rowId, *price});
        else
            ++result.skipped;
    }
    return result;
}

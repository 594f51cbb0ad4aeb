/*
 * Works out the area and price of typed lines, and stores the standard sizes as records of three
 * fields. Loading and saving must agree on the field order: name, length, width.
 */
#include "scan/IrregularArea.h"

#include "store/ListFile.h"
#include "store/TextNumber.h"

using TextNumber::leadingDouble;

IrregularFigures IrregularAreaFigures(const QString& length, const QString& width,
                                      const QString& quantity, const QString& price) {
    // The factor turns square centimetres into m²: 2 pieces of 50 × 200 give 20000 × 0.0001 = 2.
    const double area =
        leadingDouble(quantity) * leadingDouble(width) * leadingDouble(length) * 0.0001;
    // An area of 0.004 shows as zero, yet at a price of 100 it still counts as 0.4.
    return IrregularFigures{TextNumber::money(area),
                            TextNumber::money(area * leadingDouble(price))};
}

QList<StandardSize> LoadStandardSizes(const QString& path) {
    QList<StandardSize> sizes;
    // Indexing up to 2 relies on records having the three fields asked for here.
    for (const QStringList& record : ListFile(path, 3).load())
        sizes.append(StandardSize{record[0], record[1], record[2]});
    return sizes;
}

bool SaveStandardSizes(const QString& path, const QList<StandardSize>& sizes, QString* whyNot) {
    QList<QStringList> records;
    for (const StandardSize& s : sizes)
        records.append({s.name, s.length, s.width});
    const ListFile file(path, 3);
    if (file.save(records))
        return true;
    if (whyNot)
        *whyNot = file.writeError();
    return false;
}

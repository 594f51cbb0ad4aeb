#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// One row of a business price list (ywkd).
struct BusinessPrice {
    qint64 rowId = 0;
    QString owner;    // kh
    QString type;     // ywlx
    QString category; // ywlb
    QString name;     // yw
    QString unit;     // dw
    QString price;    // dj, the walk-in price
    QString special;  // tsj, the price charged
};

// One material of the square-metre price list (pmj).
struct MaterialPrice {
    QString material; // jglx
    QString price;    // jg
    QString special;  // tsj, the price charged
};

// Read access to the price lists of one owner (a customer or the default owner).
class PriceRepository {
public:
    explicit PriceRepository(Database& db) : m_db(db) {}

    // True when the business price list holds rows of the customer's own.
    bool hasOwnPrices(const QString& customer);
    // The owner whose prices a customer pays: itself with own prices, else the default.
    QString ownerFor(const QString& customer);

    // The categories of one business type, as the category box lists them.
    QStringList categoriesOfType(const QString& owner, const QString& type);
    // The price rows of one type, by category and name.
    QList<BusinessPrice> pricesOfType(const QString& owner, const QString& type);
    // The price rows of one category across every type, in stored order.
    QList<BusinessPrice> pricesOfCategory(const QString& owner, const QString& category);

    // The choice lists of the order grid.
    QList<MaterialPrice> materials(const QString& owner);
    QStringList categories(const QString& owner);
    QList<BusinessPrice> businessesOfCategory(const QString& owner, const QString& category);

private:
    QList<BusinessPrice> readPrices(const QString& where, const QVariantList& values);
    Database& m_db;
};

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
    qint64 rowId = 0;
    QString owner;    // kh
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

    // Every business price row of the owner, in stored order.
    QList<BusinessPrice> prices(const QString& owner);
    // The business types an owner's list holds, in the database's order.
    QStringList businessTypes(const QString& owner);
    // The categories of one business type, as the category box lists them.
    QStringList categoriesOfType(const QString& owner, const QString& type);
    // The price rows of one type, by category and name.
    QList<BusinessPrice> pricesOfType(const QString& owner, const QString& type);
    // The price rows of one type in stored order, as one customer's list shows them.
    QList<BusinessPrice> pricesOfTypeInStoredOrder(const QString& owner, const QString& type);
    // The price rows of one category across every type, in stored order.
    QList<BusinessPrice> pricesOfCategory(const QString& owner, const QString& category);

    // The choice lists of the order grid.
    QList<MaterialPrice> materials(const QString& owner);
    QStringList categories(const QString& owner);
    QList<BusinessPrice> businessesOfCategory(const QString& owner, const QString& category);

    // --- the default lists, carried at once to every customer's copy ---
    QList<BusinessPrice> pricesOfTypeAndCategory(const QString& owner, const QString& type,
                                                 const QString& category);
    bool defaultBusinessExists(const QString& type, const QString& category, const QString& name);
    // The default row and every customer's copy at the walk-in price, in one transaction.
    void addDefaultBusiness(const QString& type, const QString& category, const QString& name,
                            const QString& unit, const QString& price);
    // Removes the business from every owner, in one transaction.
    void deleteBusiness(const QString& type, const QString& category, const QString& name);
    // Changes the business for every owner in one transaction; every special
    // price becomes the walk-in price.
    void changeBusiness(const QString& type, const QString& oldCategory, const QString& oldName,
                        const QString& category, const QString& name, const QString& unit,
                        const QString& price);

    QStringList defaultMaterialNames();
    QList<MaterialPrice> materialRows(const QString& owner);
    bool defaultMaterialExists(const QString& material);
    void addDefaultMaterial(const QString& material, const QString& price);
    void deleteMaterial(const QString& material);
    void changeMaterial(const QString& oldMaterial, const QString& material, const QString& price);

    // Every change of a price list above writes its row in the audit trail,
    // in the same transaction.

    // --- one customer's special prices, written to the rows they were read from ---
    // One row in the audit trail names the prices that changed.
    enum class Table { Business, Material };
    void setSpecialPrices(Table table, const QList<QPair<qint64, QString>>& pricesByRow);

    // --- bulk writes: each list in one transaction, its statement prepared once ---
    // Stores the rows as given (owner, names, unit, price and special price).
    void insertMany(const QList<BusinessPrice>& rows);
    void insertMany(const QList<MaterialPrice>& rows);
    // Writes each row's special price to the row of the same owner and
    // type, category and name (material).
    void setSpecialPricesByName(const QList<BusinessPrice>& rows);
    void setSpecialPricesByName(const QList<MaterialPrice>& rows);

private:
    QList<BusinessPrice> readPrices(const QString& where, const QVariantList& values);
    Database& m_db;
};

#pragma once

#include "scan/BusinessScanSettings.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
class Order;

// One business of the price owner's list, as the business scan matches it.
struct BusinessEntry {
    QString category; // ywlb
    QString name;     // yw
    QString unit;     // dw
    QString price;    // tsj
};

// One rule of YwRule.ini: a name holding the keyword is that business.
struct BusinessRule {
    QString keyword;
    QString category;
    QString name;
};

// Every business row of the owner, the last row read first.
QList<BusinessEntry> LoadBusinessList(Database& db, const QString& owner);

QList<BusinessRule> LoadBusinessRules(const QString& path);
// False when the file could not be written; `whyNot` then tells the operator why.
bool SaveBusinessRules(const QString& path, const QList<BusinessRule>& rules,
                       QString* whyNot = nullptr);

// The business a folder or file name stands for: the last rule whose keyword
// occurs in the name and whose business is in the list wins; failing that, the
// first business whose category and name both occur in the name.
std::optional<int> MatchBusiness(const QString& name, const QList<BusinessEntry>& entries,
                                 const QList<BusinessRule>& rules);

// The number at the start of the text between the first "[" and the first
// "]" (0 when there is none, at most kMostPieces); 1 when recognition is off
// or there is no such pair.
int BracketQuantity(const QString& name, bool quantityOn);

struct BusinessScanRow {
    QString category;
    QString name;
    QString unit;
    QString price;
    QString quantity;
    QString subtotal;
    QString remark;
};

// The folder a business scan reads, with its direct entries in name order:
// the only part of the scan that touches the disk, so that it can run where a
// folder that never answers cannot hold the window.
struct ScanFolderEntry {
    QString name;
    QString path; // absolute
    bool isFolder = false;
};
struct ScanFolderListing {
    QString folder;
    QList<ScanFolderEntry> entries;
};
ScanFolderListing ListScanFolder(const QString& folder);

// The scan list of the business scan.
class BusinessScanList {
public:
    const QList<BusinessScanRow>& rows() const { return m_rows; }
    int totalQuantity() const { return m_totalQuantity; }
    QString totalMoneyText() const;

    // Scans the folder itself and its direct entries, appending a line for
    // every name that stands for a business.
    void scan(const QString& folder, const BusinessScanSettings& settings,
              const QList<BusinessEntry>& entries, const QList<BusinessRule>& rules);
    // The same on a folder read before.
    void scan(const ScanFolderListing& listing, const BusinessScanSettings& settings,
              const QList<BusinessEntry>& entries, const QList<BusinessRule>& rules);
    void recalc();
    void removeRow(int index);
    void clear();
    void appendToOrder(Order& order) const;

private:
    void add(const BusinessEntry& entry, int quantity, const QString& remark);
    QList<BusinessScanRow> m_rows;
    int m_totalQuantity = 0;
    double m_totalMoney = 0.0;
};

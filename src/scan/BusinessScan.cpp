/*
 * Matches a folder's name and the names of its direct entries against a price owner's businesses
 * and turns each hit into a priced row. The entries and keyword rules are loaded first,
 * ListScanFolder reads the disk, and scan() works on that listing alone. Rows hold their figures
 * as text, so recalc() parses them again whenever the rows change and writes back the subtotals
 * and both totals. appendToOrder() copies the rows as the last recalc() left them.
 */
#include "scan/BusinessScan.h"

#include "order/Order.h"
#include "pricing/PriceRepository.h"
#include "scan/ScanRules.h"
#include "store/Database.h"
#include "store/ListFile.h"
#include "store/TextNumber.h"

#include <QDir>
#include <QFileInfo>

QList<BusinessEntry> LoadBusinessList(Database& db, const QString& owner) {
    QList<BusinessEntry> entries;
    // Prepending decides ties: MatchBusiness falls back to the first entry that fits, so of two
    // fitting rows the one read later wins.
    for (const BusinessPrice& p : PriceRepository(db).prices(owner))
        entries.prepend(BusinessEntry{p.category, p.name, p.unit, p.special});
    return entries;
}

QList<BusinessRule> LoadBusinessRules(const QString& path) {
    QList<BusinessRule> rules;
    // The indexes rely on the field count of 3, and the order is the one SaveBusinessRules writes:
    // keyword, category, name.
    for (const QStringList& r : ListFile(path, 3).load())
        rules.append(BusinessRule{r[0], r[1], r[2]});
    return rules;
}

bool SaveBusinessRules(const QString& path, const QList<BusinessRule>& rules, QString* whyNot) {
    QList<QStringList> records;
    for (const BusinessRule& r : rules)
        records.append({r.keyword, r.category, r.name});
    const ListFile file(path, 3);
    if (file.save(records))
        return true;
    if (whyNot)
        *whyNot = file.writeError();
    return false;
}

std::optional<int> MatchBusiness(const QString& name, const QList<BusinessEntry>& entries,
                                 const QList<BusinessRule>& rules) {
    std::optional<int> found;
    // The outer loop runs on after a hit, so a later rule overwrites an earlier one. A rule whose
    // business is not in the list changes nothing: if rule 1 finds entry 4 and rule 2 names an
    // unknown business, the result stays 4.
    for (const BusinessRule& rule : rules) {
        if (!name.contains(rule.keyword))
            continue;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].category == rule.category && entries[i].name == rule.name) {
                found = i;
                break;
            }
        }
    }
    if (found)
        return found;
    for (int i = 0; i < entries.size(); ++i) {
        if (name.contains(entries[i].category) && name.contains(entries[i].name))
            return i;
    }
    return std::nullopt;
}

int BracketQuantity(const QString& name, bool quantityOn) {
    if (!quantityOn)
        return 1;
    const qsizetype open = name.indexOf(u'[');
    const qsizetype close = name.indexOf(u']');
    if (open < 0 || close < 0 || open > close)
        return 1;
    // For "a[12]" the brackets are at 1 and 4, so mid(2, 2) gives "12" and the quantity is 12. A
    // name like "]3[" has left with 1 before this.
    return PiecesWithinBounds(TextNumber::leadingInt(name.mid(open + 1, close - open - 1)));
}

QString BusinessScanList::totalMoneyText() const {
    return TextNumber::money(m_totalMoney);
}

// The subtotal starts empty; the caller has to run recalc() after adding.
void BusinessScanList::add(const BusinessEntry& entry, int quantity, const QString& remark) {
    m_rows.append(BusinessScanRow{entry.category, entry.name, entry.unit, entry.price,
                                  QString::number(quantity), QString(), remark});
}

ScanFolderListing ListScanFolder(const QString& folder) {
    ScanFolderListing listing{folder, {}};
    // QDir takes an empty path as the current directory, so without this return the program's
    // working folder would be listed.
    if (folder.isEmpty())
        return listing;
    const QFileInfoList list = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                              QDir::Hidden | QDir::System,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : list)
        listing.entries.append({info.fileName(), info.absoluteFilePath(), info.isDir()});
    return listing;
}

void BusinessScanList::scan(const QString& folder, const BusinessScanSettings& settings,
                            const QList<BusinessEntry>& entries, const QList<BusinessRule>& rules) {
    scan(ListScanFolder(folder), settings, entries, rules);
}

void BusinessScanList::scan(const ScanFolderListing& listing, const BusinessScanSettings& settings,
                            const QList<BusinessEntry>& entries, const QList<BusinessRule>& rules) {
    if (listing.folder.isEmpty())
        return;
    // cleanPath drops a trailing slash; QFileInfo would otherwise report an empty file name for
    // the folder.
    const QFileInfo chosen(QDir::cleanPath(listing.folder));
    const QString ownName = chosen.fileName();
    // The remark is the entry's path below the chosen folder's parent.
    const QString parent = QDir::toNativeSeparators(chosen.absolutePath() + u'/');
    if (settings.albums) {
        // The chosen folder counts as an album itself. Its remark is its bare name, which is its
        // path below the parent.
        if (const auto match = MatchBusiness(ownName, entries, rules))
            add(entries[*match], BracketQuantity(ownName, settings.albumQuantity), ownName);
    }
    for (const ScanFolderEntry& entry : listing.entries) {
        if (entry.isFolder ? !settings.albums : !settings.singles)
            continue;
        const auto match = MatchBusiness(entry.name, entries, rules);
        if (!match)
            continue;
        QString remark = QDir::toNativeSeparators(entry.path);
        // With D:/jobs/day1 chosen on Windows, the parent is "D:\jobs\" and the entry
        // D:/jobs/day1/a gets the remark "day1\a".
        remark.remove(parent);
        add(entries[*match],
            BracketQuantity(entry.name,
                            entry.isFolder ? settings.albumQuantity : settings.singleQuantity),
            remark);
    }
    // Rows of earlier scans are still in the list, so the totals cover them too.
    recalc();
}

void BusinessScanList::recalc() {
    m_totalQuantity = 0;
    m_totalMoney = 0.0;
    for (BusinessScanRow& row : m_rows) {
        const double price = TextNumber::leadingDouble(row.price);
        const double quantity = TextNumber::leadingDouble(row.quantity);
        m_totalQuantity = TextNumber::wholePart(m_totalQuantity + quantity);
        const double money = quantity * price;
        row.subtotal = TextNumber::money(money);
        // The total adds the products themselves, not the formatted subtotal texts.
        m_totalMoney += money;
    }
}

void BusinessScanList::removeRow(int index) {
    if (index >= 0 && index < m_rows.size())
        m_rows.removeAt(index);
    recalc();
}

void BusinessScanList::clear() {
    m_rows.clear();
    m_totalQuantity = 0;
    m_totalMoney = 0.0;
}

// The rows stay in the list afterwards, so a second call would append the same lines again.
void BusinessScanList::appendToOrder(Order& order) const {
    QList<OrderLine> lines;
    for (const BusinessScanRow& row : m_rows) {
        OrderLine line;
        line.at(OrderLine::Category) = row.category;
        line.at(OrderLine::Business) = row.name;
        line.at(OrderLine::Unit) = row.unit;
        line.at(OrderLine::Price) = row.price;
        line.at(OrderLine::Quantity) = row.quantity;
        line.at(OrderLine::Subtotal) = row.subtotal;
        line.at(OrderLine::Remark) = row.remark;
        lines.append(line);
    }
    order.appendLines(lines);
}

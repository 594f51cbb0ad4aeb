/*
 * Keeps the list of measured pictures with their areas and prices, and walks folders to fill it.
 * ScanFolderWalk measures each file it meets and hands it to a callback; ApplyScannedFile turns
 * such a file into a type, price and quantity, then merges it into an equal line or appends a new
 * one. Merging and appending leave area and money alone, so completeRows or RecalcScanTotals must
 * follow before these are shown or passed to an order. The merge index and the list of merged
 * lines hold row positions, so whatever moves or removes rows has to drop both.
 */
#include "scan/AreaScan.h"

#include "order/Order.h"
#include "scan/MeasureImageFile.h"
#include "store/TextNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

using TextNumber::leadingDouble;

QString ScanTotals::areaText() const {
    return TextNumber::area(area);
}
QString ScanTotals::moneyText() const {
    return TextNumber::money(money);
}

namespace {

// Sends the value through the same text form the rows store. A measured 30.004 becomes 30.00 and
// so equals a row showing 30.00; MergeKey compares doubles exactly and would otherwise miss it.
double shownTwoDecimals(double value) {
    return leadingDouble(TextNumber::money(value));
}

// Shared by countFiles and walk, so that the count and the files visited agree. Hidden and system
// files are included in both.
QDir::Filters entryFilters() {
    return QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
}

// Names in the order the shops' file systems list them: without regard to case.
QDir::SortFlags nameOrder() {
    return QDir::Name | QDir::IgnoreCase;
}

} // namespace

bool IsSaneScanRow(const ScanRow& row) {
    for (const QString* figure :
         {&row.length, &row.width, &row.price, &row.quantity, &row.area, &row.money}) {
        if (!TextNumber::isSaneFigure(leadingDouble(*figure)))
            return false;
    }
    return true;
}

// Edits can change sizes or types, which are part of the merge key, so the index is dropped here.
// A reference kept past a later MergeScanRow would change rows behind the rebuilt index: fetch it
// anew for each round of edits.
QList<ScanRow>& AreaScanList::editRows() {
    forgetMergeIndex();
    return m_rows;
}

// Sorting the two sides makes 30 x 40 and 40 x 30 one key. The folder is blanked unless merging
// stays within one folder, so that it cannot keep equal files apart.
AreaScanList::MergeKey AreaScanList::mergeKey(double width, double height, const QString& type,
                                              const QString& folder, ScanMerge merge) {
    return MergeKey{type, merge == ScanMerge::SameFolder ? folder : QString(),
                    std::min(width, height), std::max(width, height)};
}

// Extends the index by the rows appended since the last call. With 1000 rows indexed and one
// added, only row 1000 is read. It starts over when the index was dropped, when there are fewer
// rows than were indexed, or when the merge mode, and with it the key, has changed.
void AreaScanList::indexForMerging(ScanMerge merge) {
    if (m_indexedRows < 0 || m_indexedRows > m_rows.size() || m_indexedMerge != merge) {
        m_mergeIndex.clear();
        m_indexedRows = 0;
        m_indexedMerge = merge;
    }
    for (; m_indexedRows < m_rows.size(); ++m_indexedRows) {
        const ScanRow& row = m_rows.at(m_indexedRows);
        const MergeKey key = mergeKey(leadingDouble(row.length), leadingDouble(row.width),
                                      row.type, row.folder, merge);
        // An insert would replace the entry, and files would merge into the last equal line
        // instead of the first.
        if (!m_mergeIndex.contains(key))
            m_mergeIndex.insert(key, int(m_indexedRows));
    }
}

bool AreaScanList::MergeScanRow(double widthCm, double heightCm, const QString& type, int quantity,
                                const QString& folder, ScanMerge merge) {
    if (merge == ScanMerge::None)
        return false;
    indexForMerging(merge);
    const auto found = m_mergeIndex.constFind(
        mergeKey(shownTwoDecimals(widthCm), shownTwoDecimals(heightCm), type, folder, merge));
    if (found == m_mergeIndex.constEnd())
        return false;
    // Only the quantity changes. It is not part of the key, so the index stays valid. The sum is
    // formed in 64 bits, so it cannot overflow an int before PiecesWithinBounds limits it.
    ScanRow& row = m_rows[found.value()];
    row.quantity =
        QString::number(PiecesWithinBounds(qint64(TextNumber::leadingInt(row.quantity)) + quantity));
    m_mergedRows.append(found.value());
    return true;
}

// Empties the record while reading it. A line is noted once per merge, so 7, 2, 7 comes back as 2,
// 7.
QList<int> AreaScanList::takeMergedRows() {
    QList<int> rows = std::exchange(m_mergedRows, {});
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Area, money and remark stay empty until completeRows fills them. The merge index need not be
// dropped, as the row goes to the end, where indexForMerging picks it up.
void AreaScanList::appendMeasured(double widthCm, double heightCm, const QString& type,
                                  double price, int quantity, int level, const QString& fullPath,
                                  const QString& folder) {
    ScanRow row;
    row.type = type;
    row.length = TextNumber::money(widthCm);
    row.width = TextNumber::money(heightCm);
    row.price = TextNumber::money(price);
    row.quantity = QString::number(quantity);
    row.level = level;
    row.fullPath = fullPath;
    row.folder = folder;
    m_rows.append(row);
}

namespace {

struct RowFigures {
    double quantity;
    double area;
    double money;
};

// Sizes are in cm, and 0.0001 turns cm² into m²: 2 pieces of 100 x 50 cm give 1 m², and at a price
// of 20 the money is 20. Money is taken from the unrounded area, not from the area text.
RowFigures recalcRow(ScanRow& row) {
    const double length = leadingDouble(row.length);
    const double width = leadingDouble(row.width);
    const double quantity = leadingDouble(row.quantity);
    const double price = leadingDouble(row.price);
    const double area = quantity * width * length * 0.0001;
    row.area = TextNumber::area(area);
    const double money = area * price;
    row.money = TextNumber::money(money);
    return {quantity, area, money};
}

} // namespace

// Adds up the unrounded figures, so the totals can differ slightly from the sum of the rounded
// texts in the rows.
void AreaScanList::RecalcScanTotals() {
    m_totals = ScanTotals{};
    for (ScanRow& row : m_rows) {
        const RowFigures f = recalcRow(row);
        m_totals.quantity = TextNumber::wholePart(m_totals.quantity + f.quantity);
        m_totals.area += f.area;
        m_totals.money += f.money;
    }
}

// Leaves m_totals as they are; RecalcScanTotals brings them up to date. Merged lines keep their
// remark, because a merge does not change the path of the line.
void AreaScanList::completeRows(int first, const QList<int>& merged, int remarkLevels) {
    for (const int index : merged) {
        if (index >= 0 && index < m_rows.size())
            recalcRow(m_rows[index]);
    }
    for (qsizetype i = qMax(first, 0); i < m_rows.size(); ++i) {
        ScanRow& row = m_rows[i];
        recalcRow(row);
        row.remark = RemarkOfPath(row.fullPath, remarkLevels);
    }
}

// Counts separators from the end and cuts after number levels + 1. For "D:/jobs/a/b.jpg" and one
// level, the second slash from the end gives "a/b.jpg". The loop ends before index 0, so a leading
// slash is never a cutting point and "/a.jpg" stays whole.
QString RemarkOfPath(const QString& fullPath, int levels) {
    const QString path = QDir::fromNativeSeparators(fullPath);
    int seen = 0;
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (path[i] == u'/' && ++seen == levels + 1)
            return QDir::toNativeSeparators(path.mid(i + 1));
    }
    return QDir::toNativeSeparators(path);
}

bool LooksLikeImageFile(const QString& path) {
    static const QSet<QString> kPictures{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),
        QStringLiteral("jfif"), QStringLiteral("png"),  QStringLiteral("bmp"),
        QStringLiteral("dib"),  QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("gif"),  QStringLiteral("tga"),  QStringLiteral("webp"),
        QStringLiteral("ppm"),  QStringLiteral("pgm"),  QStringLiteral("pbm"),
        QStringLiteral("pnm"),  QStringLiteral("psd"),  QStringLiteral("ico"),
        QStringLiteral("heic"), QStringLiteral("heif")};
    return kPictures.contains(QFileInfo(path).suffix().toLower());
}

QString NotMeasuredText(const QStringList& names) {
    if (names.isEmpty())
        return {};
    constexpr qsizetype kShown = 5;
    QString shown = names.mid(0, kShown).join(QStringLiteral("、"));
    if (names.size() > kShown)
        shown += QStringLiteral("等");
    // The count goes in first and the names last, so a file name containing something like "%1" is
    // not taken for a marker.
    return QStringLiteral("有%1个图片文件无法测量尺寸，未加入列表：%2").arg(names.size()).arg(shown);
}

void AreaScanList::ApplyRemarkLevel(int levels) {
    for (ScanRow& row : m_rows)
        row.remark = RemarkOfPath(row.fullPath, levels);
}

bool AreaScanList::sortByLevel() {
    // The few levels as text once, not twice per comparison of a long list.
    QHash<int, QString> asText;
    for (const ScanRow& row : std::as_const(m_rows))
        if (!asText.contains(row.level))
            asText.insert(row.level, QString::number(row.level));
    const auto before = [&asText](const ScanRow& a, const ScanRow& b) {
        return asText.value(a.level) < asText.value(b.level);
    };
    // Mostly the walk met the levels in order already: moving a hundred
    // thousand lines to where they are costs more than looking.
    if (std::is_sorted(m_rows.cbegin(), m_rows.cend(), before))
        return false;
    // Positions noted for merged lines are lost here. Pass them to completeRows before sorting, or
    // recalculate the whole list afterwards.
    forgetMergeIndex();
    m_mergedRows.clear();
    // The stable sort keeps the scan order among lines of the same level.
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
    return true;
}

void AreaScanList::removeRow(int index) {
    forgetMergeIndex();
    m_mergedRows.clear();
    if (index >= 0 && index < m_rows.size())
        m_rows.removeAt(index);
    // Recalculates every line, which also covers the merged lines just forgotten. It runs even
    // when the index was out of range and nothing was removed.
    RecalcScanTotals();
}

void AreaScanList::clear() {
    forgetMergeIndex();
    m_mergedRows.clear();
    m_rows.clear();
    m_totals = ScanTotals{};
}

// Copies the texts as they stand, so the rows must be recalculated first. A summary line has no
// length or width, takes its remark from the first row, and is added even when the list is empty.
void AreaScanList::appendToOrder(Order& order, bool summaryOnly, const Summary& summary) const {
    QList<OrderLine> lines;
    if (summaryOnly) {
        OrderLine line;
        line.at(OrderLine::Material) = summary.type;
        line.at(OrderLine::Price) = summary.price;
        line.at(OrderLine::Quantity) = summary.quantity;
        line.at(OrderLine::Area) = summary.area;
        line.at(OrderLine::OutputFee) = summary.money;
        line.at(OrderLine::Subtotal) = summary.money;
        line.at(OrderLine::Remark) = m_rows.isEmpty() ? QString() : m_rows.first().remark;
        lines.append(line);
    } else {
        for (const ScanRow& row : m_rows) {
            OrderLine line;
            line.at(OrderLine::Material) = row.type;
            line.at(OrderLine::Length) = row.length;
            line.at(OrderLine::Width) = row.width;
            line.at(OrderLine::Price) = row.price;
            line.at(OrderLine::Quantity) = row.quantity;
            line.at(OrderLine::Area) = row.area;
            line.at(OrderLine::OutputFee) = row.money;
            line.at(OrderLine::Subtotal) = row.money;
            line.at(OrderLine::Remark) = row.remark;
            lines.append(line);
        }
    }
    order.appendLines(lines);
}

ScanFolderWalk::ScanFolderWalk(QString root, bool subfolders)
    : m_root(std::move(root)), m_subfolders(subfolders) {}

// Takes the last pending folder first, so folders are read in another order than in walk, which
// does not matter for a count. Cancelling is checked once per folder and returns the count so far.
int ScanFolderWalk::countFiles(const std::atomic_bool* cancel) const {
    int count = 0;
    QList<QString> pending{m_root};
    while (!pending.isEmpty()) {
        if (cancel && cancel->load())
            break;
        const QDir dir(pending.takeLast());
        const QFileInfoList entries = dir.entryInfoList(entryFilters(), nameOrder());
        for (const QFileInfo& info : entries) {
            // A link to a folder matches neither branch: it is not entered and not counted, just
            // as walk passes it over.
            if (info.isDir() && !info.isSymLink()) {
                if (m_subfolders)
                    pending.append(info.filePath());
            } else if (!info.isDir()) {
                ++count;
            }
        }
    }
    return count;
}

namespace {

void walk(const QString& folder, int level, bool subfolders,
          const std::function<void(const ScannedFile&)>& visit, const std::atomic_bool* cancel) {
    const QFileInfoList entries = QDir(folder).entryInfoList(entryFilters(), nameOrder());
    for (const QFileInfo& info : entries) {
        // Checked before each entry, so a file already being measured is still visited. After a
        // cancelled sub-folder returns, the loop above it stops here too.
        if (cancel && cancel->load())
            return;
        if (info.isDir()) {
            // A link to a folder could lead back up the tree: not followed.
            if (subfolders && !info.isSymLink())
                walk(info.filePath(), level + 1, subfolders, visit, cancel);
            continue;
        }
        ScannedFile file;
        file.path = info.filePath();
        file.folder = folder;
        file.level = level;
        const ImageMeasurement m = MeasureImageFile(file.path);
        file.measured = m.success;
        file.widthCm = m.widthCm;
        file.heightCm = m.heightCm;
        // Files that could not be measured are visited as well, with measured false, so the caller
        // can report them.
        visit(file);
    }
}

} // namespace

void ScanFolderWalk::ScanFolder(const std::function<void(const ScannedFile&)>& visit,
                                const std::atomic_bool* cancel) const {
    walk(m_root, 0, m_subfolders, visit, cancel);
}

bool ApplyScannedFile(AreaScanList& list, const ScannedFile& file,
                      const ScanRecognition& recognition, const ScanDefaults& defaults) {
    if (!file.measured)
        return false;
    const QString name = QFileInfo(file.path).fileName();
    const int quantity = QuantityFromName(name, recognition.quantityOn, recognition.suffixes);
    QString type = defaults.type;
    double price = defaults.price;
    // A matching rule replaces type and price together; the defaults are never mixed with it.
    if (const auto match =
            MatchScanRule(name, recognition.typeOn, recognition.rules, defaults.types)) {
        type = match->type;
        price = match->price;
    }
    const QString folder =
        defaults.merge == ScanMerge::None ? QString() : QDir::toNativeSeparators(file.folder);
    // The price is not compared: a merged file takes on the price of the line it joins. Merging is
    // tried before appending, since a line appended first would be found as its own match.
    if (list.MergeScanRow(file.widthCm, file.heightCm, type, quantity, folder, defaults.merge))
        return true;
    list.appendMeasured(file.widthCm, file.heightCm, type, price, quantity, file.level,
                        QDir::toNativeSeparators(file.path), folder);
    return true;
}

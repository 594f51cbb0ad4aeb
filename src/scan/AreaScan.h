#pragma once

#include "scan/ScanRules.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class Order;

// One line of the area-scan list; every figure is text as shown.
struct ScanRow {
    QString type;     // 加工类型
    QString length;   // 长度 cm, the measured width
    QString width;    // 宽度 cm, the measured height
    QString price;    // 单价 per m²
    QString quantity; // 数量
    QString area;     // 面积 m²
    QString money;    // 小计
    QString remark;   // 备注: the last path components
    int level = 0;    // 级别: folder depth below the scanned folder
    QString fullPath; // 全路径
    QString folder;   // 文件夹: for merging within one folder
};

enum class ScanMerge { None, SameFolder, All };

struct ScanTotals {
    int quantity = 0;
    double area = 0.0;
    double money = 0.0;
    QString quantityText() const { return QString::number(quantity); }
    QString areaText() const;
    QString moneyText() const;
};

// Whether every figure of the row (sizes, price, quantity, area, money) is
// finite and no larger than TextNumber::kLargestFigure.
bool IsSaneScanRow(const ScanRow& row);

// The scan list of the area scan with its arithmetic.
class AreaScanList {
public:
    const QList<ScanRow>& rows() const { return m_rows; }
    // The lines to change in place (sizes, type, quantity as the operator
    // edits them).
    QList<ScanRow>& editRows();
    const ScanTotals& totals() const { return m_totals; }

    // Merges a measured file into the first line of equal size (either way
    // round, sizes compared as shown with two decimals) and type, within the
    // same folder for SameFolder. False when no line qualifies.
    bool MergeScanRow(double widthCm, double heightCm, const QString& type, int quantity,
                      const QString& folder, ScanMerge merge);
    // The lines merges have changed since the last call, in list order.
    QList<int> takeMergedRows();

    // Appends a line for a measured file.
    void appendMeasured(double widthCm, double heightCm, const QString& type, double price,
                        int quantity, int level, const QString& fullPath, const QString& folder);

    // Areas, money and totals of every line.
    void RecalcScanTotals();
    // Shows `levels` folders above each file name in the remark (0: the name alone).
    void ApplyRemarkLevel(int levels);
    // Orders the lines by level, compared as text ("10" before "2"); false
    // when they were in that order already.
    bool sortByLevel();
    // Area, money and remark of the lines from `first` on, and area and money
    // of the `merged` lines: what a batch of a folder scan added or changed,
    // so that the end of a long scan has nothing left to redo.
    void completeRows(int first, const QList<int>& merged, int remarkLevels);

    void removeRow(int index);
    void clear();

    // The order lines the scan returns: one per line, or one summary line
    // made of the texts the dialog shows.
    struct Summary {
        QString type;
        QString price;
        QString quantity;
        QString area;
        QString money;
    };
    void appendToOrder(Order& order, bool summaryOnly, const Summary& summary) const;

private:
    // Where a file of a size, type and folder merges: the first such line.
    // A folder scan merges each of thousands of files, and a walk through
    // the whole list for each of them stalls the window.
    struct MergeKey {
        QString type;
        QString folder;
        double shorter = 0.0;
        double longer = 0.0;
        friend bool operator==(const MergeKey&, const MergeKey&) = default;
        friend size_t qHash(const MergeKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.type, key.folder, key.shorter, key.longer);
        }
    };
    static MergeKey mergeKey(double width, double height, const QString& type,
                             const QString& folder, ScanMerge merge);
    void indexForMerging(ScanMerge merge);
    void forgetMergeIndex() { m_indexedRows = -1; }

    QList<ScanRow> m_rows;
    ScanTotals m_totals;
    QHash<MergeKey, int> m_mergeIndex;
    qsizetype m_indexedRows = -1; // rows in m_mergeIndex; -1: to be built
    ScanMerge m_indexedMerge = ScanMerge::None;
    QList<int> m_mergedRows;
};

// The remark of a file: the name with `levels` folders above it, or the whole
// path when it has fewer.
QString RemarkOfPath(const QString& fullPath, int levels);

// Whether the name says the file is a picture (by its extension), so that a
// failed measurement is worth telling the operator about; other files of a
// folder (notes, thumbnail caches) pass without a word.
bool LooksLikeImageFile(const QString& path);
// What the status line adds after a scan for the pictures that could not be
// measured and so are not in the list: empty when there are none.
QString NotMeasuredText(const QStringList& names);

// One file met by the walk, with what the scan needs to know of it.
struct ScannedFile {
    QString path;
    QString folder; // the folder the file lies in
    int level = 0;
    bool measured = false;
    double widthCm = 0.0;
    double heightCm = 0.0;
};

// The files of a folder (and its sub-folders, at any depth, when asked) in
// name order, sub-folders where the listing meets them.
class ScanFolderWalk {
public:
    ScanFolderWalk(QString root, bool subfolders);

    // How many files the walk will meet (every file, not only images).
    int countFiles(const std::atomic_bool* cancel = nullptr) const;

    // Meets every file in order, measuring it; stops early when `cancel` is set.
    void ScanFolder(const std::function<void(const ScannedFile&)>& visit,
                    const std::atomic_bool* cancel = nullptr) const;

private:
    QString m_root;
    bool m_subfolders;
};

// Applies one scanned file to the list as the folder scan does: quantity and
// type from the name, the defaults otherwise, merged or appended. Returns
// whether a line was added or merged.
struct ScanDefaults {
    QString type;
    double price = 0.0;
    QList<ScanType> types;
    ScanMerge merge = ScanMerge::None;
};
bool ApplyScannedFile(AreaScanList& list, const ScannedFile& file,
                      const ScanRecognition& recognition, const ScanDefaults& defaults);

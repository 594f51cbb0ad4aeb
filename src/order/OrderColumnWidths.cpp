/*
 * Moves the grid's column widths between a list and the ini file, one entry per column. Entries
 * count from 1 and list elements from 0, so col1 belongs to element 0.
 */
#include "order/OrderColumnWidths.h"

#include "store/ProfileFile.h"

#include <iterator>

namespace OrderColumnWidths {
namespace {

const QString kSection = QStringLiteral("ColWidth");

QString key(int column) {
    return QStringLiteral("col%1").arg(column);
}

} // namespace

QList<int> defaultWidths() {
    return QList<int>(std::begin(kDefaultWidths), std::end(kDefaultWidths));
}

QList<int> load(const ProfileFile& bakIni) {
    QList<int> widths;
    for (int column = 1; column <= kStoredColumns; ++column)
        widths.append(bakIni.readInt(kSection, key(column), kDefaultWidths[column - 1]));
    return widths;
}

// Stops at the first failed write, so earlier columns may already be stored. Widths beyond the
// thirteenth are ignored.
bool save(const ProfileFile& bakIni, const QList<int>& widths) {
    for (int i = 0; i < widths.size() && i < kStoredColumns; ++i) {
        if (!bakIni.writeInt(kSection, key(i + 1), widths.at(i)))
            return false;
    }
    return true;
}

} // namespace OrderColumnWidths

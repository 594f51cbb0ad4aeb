#pragma once

#include <QList>

class ProfileFile;

// The widths of the order grid's columns 1 to 13, kept in Bak.ini [ColWidth]
// under col1 ... col13. Column 0 is always 40 pixels and is not stored.
namespace OrderColumnWidths {

constexpr int kStoredColumns = 13;
// The widths of a first start: each column as wide as its caption and the
// figures it holds, so that everything up to 小计 shows on a 1024-pixel
// display without scrolling.
constexpr int kDefaultWidths[kStoredColumns] = {58, 58, 76, 34, 40, 40, 52,
                                                40, 52, 48, 48, 56, 100};
QList<int> defaultWidths();

// Thirteen widths, element i for column i + 1.
QList<int> load(const ProfileFile& bakIni);
// False when Bak.ini could not be written; bakIni.writeError() tells why.
bool save(const ProfileFile& bakIni, const QList<int>& widths);

} // namespace OrderColumnWidths

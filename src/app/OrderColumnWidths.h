#pragma once

#include <QList>

class ProfileFile;

// The widths of the order grid's columns 1 to 13, kept in Bak.ini [ColWidth]
// under col1 ... col13. Column 0 is always 40 pixels and is not stored.
namespace OrderColumnWidths {

constexpr int kStoredColumns = 13;
constexpr int kDefaultWidth = 100;

// Thirteen widths, element i for column i + 1.
QList<int> load(const ProfileFile& bakIni);
// False when Bak.ini could not be written; bakIni.writeError() tells why.
bool save(const ProfileFile& bakIni, const QList<int>& widths);

} // namespace OrderColumnWidths

#pragma once

#include "store/ProfileFile.h"

#include <QString>

#include <array>

class DataFolderFiles;

// The printed elements of a receipt in the order they print; each has its own
// switch and font key.
enum class ReceiptElement {
    Title,
    OrderNumber,
    CustomerName,
    Phone,
    Separator1,
    TableHeader,
    Separator2,
    OrderLines,
    Separator3,
    Totals,
    Amounts,
    Separator4,
    Payment,
    Deposit,
    Debt,
    Separator5,
    Time,
    Remark,
    Greeting,
};
constexpr int kReceiptElementCount = 19;

// The columns of the line table, left to right.
enum class ReceiptColumn {
    Type,
    Product,
    Quantity,
    Area,
    Price,
    OutputFee,
    MakingFee,
    Subtotal,
    Remark,
};
constexpr int kReceiptColumnCount = 9;

// The receipt layout as print.ini stores it, section "Setting": lengths in
// tenths of a millimetre, kept as the texts that were typed.
struct PrintSettings {
    int paperWidth = 2100;
    int paperHeight = 2970;
    int paperDirection = 1; // not 0: portrait
    QString left, right, top, bottom;
    QString lineSpacing; // LinebyLine
    QString titlePos;
    std::array<QString, kReceiptColumnCount> columnWidths{};
    std::array<bool, kReceiptElementCount> switches{};
    bool oneLineHeader = true; // blSumPayBack
    std::array<QString, kReceiptElementCount> fonts{};
    QString title;    // CustomInfo
    QString greeting; // Endmsg, line breaks stored as the marker

    bool shows(ReceiptElement e) const { return switches[static_cast<int>(e)]; }
    const QString& font(ReceiptElement e) const { return fonts[static_cast<int>(e)]; }
    bool portrait() const { return paperDirection != 0; }
};

namespace PrintSettingsFile {

inline const QString kSection = QStringLiteral("Setting");

// The values a new print.ini gets.
PrintSettings firstRun();
// The font text a new print.ini gives the element.
QString firstRunFont(ReceiptElement element);

// Every key, with the values of absent keys where one is missing.
PrintSettings read(const ProfileFile& file);
// Writes every key; the lengths and texts as they are.
// False when the file could not be written; file.writeError() tells why.
bool write(const ProfileFile& file, const PrintSettings& settings);

// The settings of the data folder's print.ini; a missing file is first
// written whole with the first-run values.
PrintSettings loadOrCreate(const DataFolderFiles& files);

// The column title printed in the table header.
QString columnTitle(ReceiptColumn column);

} // namespace PrintSettingsFile

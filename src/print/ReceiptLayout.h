#pragma once

#include "print/PrintSettings.h"

#include <array>

class DataFolderFiles;

// The finest device resolution a length is converted for.
constexpr int kMaxDpi = 9600;

// A length of print.ini (tenths of a millimetre) in dots of a device:
// value × resolution ÷ 254, truncated; lengths beyond two hundred metres
// count as two hundred metres.
int toDeviceUnits(int tenthsMm, int dpi);

// The receipt layout for one device: the paper as stored, every other length
// in dots of that device, the switches, the font texts, the title and the
// greeting with its line-break markers.
struct ReceiptLayout {
    int dpiX = 0;
    int dpiY = 0;
    int paperWidth = 0;  // tenths of a millimetre, 1 to two hundred metres
    int paperHeight = 0; // tenths of a millimetre, 1 to two hundred metres
    int paperDirection = 1;
    int left = 0, right = 0, top = 0, bottom = 0;
    int lineSpacing = 0;
    int titlePos = 0;
    std::array<int, kReceiptColumnCount> columnWidths{};
    std::array<bool, kReceiptElementCount> switches{};
    bool oneLineHeader = true;
    std::array<QString, kReceiptElementCount> fonts{};
    QString title;
    QString greeting;

    bool shows(ReceiptElement e) const { return switches[static_cast<int>(e)]; }
    const QString& font(ReceiptElement e) const { return fonts[static_cast<int>(e)]; }
    int columnWidth(ReceiptColumn c) const { return columnWidths[static_cast<int>(c)]; }
    bool portrait() const { return paperDirection != 0; }
    // The length of every separator: all nine widths, whatever their sign.
    int totalWidth() const;
};

// The layout of stored settings for a device of the given resolution.
ReceiptLayout layoutFromSettings(const PrintSettings& settings, int dpiX, int dpiY);

// The layout of the data folder's print.ini for a device; a missing file is
// first written with every key at its first-run value.
ReceiptLayout LoadReceiptLayout(const DataFolderFiles& files, int dpiX, int dpiY);

/*
 * Turns stored settings into a layout for one device. Horizontal lengths are converted with the
 * horizontal resolution and vertical ones with the vertical; the paper size stays in tenths of a
 * millimetre because the page is set in millimetres.
 */
#include "print/ReceiptLayout.h"

#include "store/TextNumber.h"

#include <numeric>

#include <algorithm>

namespace {

// Two hundred metres, far past any receipt: print.ini is a text file anyone
// may edit, and a length of two billion would overflow every sum of the
// layout.
constexpr int kMaxLength = 2000000;

int clampedLength(int tenthsMm) {
    return std::clamp(tenthsMm, -kMaxLength, kMaxLength);
}

int length(const QString& text, int dpi) {
    return toDeviceUnits(TextNumber::leadingInt(text), dpi);
}

} // namespace

int toDeviceUnits(int tenthsMm, int dpi) {
    return static_cast<int>(static_cast<qint64>(clampedLength(tenthsMm)) *
                            std::clamp(dpi, 0, kMaxDpi) / 254);
}

int ReceiptLayout::totalWidth() const {
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0);
}

ReceiptLayout layoutFromSettings(const PrintSettings& s, int dpiX, int dpiY) {
    ReceiptLayout l;
    l.dpiX = dpiX;
    l.dpiY = dpiY;
    // Unlike the other lengths, the paper may not be zero or negative, so its lower bound is 1.
    l.paperWidth = std::clamp(s.paperWidth, 1, kMaxLength);
    l.paperHeight = std::clamp(s.paperHeight, 1, kMaxLength);
    l.paperDirection = s.paperDirection;
    l.left = length(s.left, dpiX);
    l.right = length(s.right, dpiX);
    l.top = length(s.top, dpiY);
    l.bottom = length(s.bottom, dpiY);
    l.lineSpacing = length(s.lineSpacing, dpiY);
    l.titlePos = length(s.titlePos, dpiX);
    for (int i = 0; i < kReceiptColumnCount; ++i)
        l.columnWidths[i] = length(s.columnWidths[i], dpiX);
    l.switches = s.switches;
    l.oneLineHeader = s.oneLineHeader;
    l.fonts = s.fonts;
    l.title = s.title;
    l.greeting = s.greeting;
    return l;
}

ReceiptLayout LoadReceiptLayout(const DataFolderFiles& files, int dpiX, int dpiY) {
    return layoutFromSettings(PrintSettingsFile::loadOrCreate(files), dpiX, dpiY);
}

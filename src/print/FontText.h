#pragma once

#include <QFont>
#include <QString>

#include <optional>

class QPaintDevice;

// A font as print.ini stores it: the fields of a Windows LOGFONT, the first
// one holding the size in tenths of a point until a font is made for a device.
struct LogFont {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    uint italic = 0;
    uint underline = 0;
    uint strikeOut = 0;
    uint charSet = 134;
    uint outPrecision = 3;
    uint clipPrecision = 2;
    uint quality = 1;
    uint pitchAndFamily = 2;
    QString faceName;
};

// The character height for a device: the size's tenths of a point dropped,
// then points to dots with the vertical resolution, rounded.
int fontHeightForDevice(int sizeTenths, int dpiY);

// The fourteen fields of a font text, as stored; no value when the text does
// not hold them all.
std::optional<LogFont> parseFontFields(const QString& text);

// The font of a font text for a device of vertical resolution `dpiY`, its
// height replaced by the character height. A text that does not parse gives
// `fallbackText` (the element's first-run font).
LogFont ParseFontText(const QString& text, int dpiY, const QString& fallbackText);

// The font text of a logFont whose height holds the size in tenths of a point.
QString FormatFontText(const LogFont& logFont);

// The font that draws a logFont (height in device dots, the cell height) on a
// device. Face names the system lacks fall back to an installed Chinese font.
QFont receiptFont(const LogFont& logFont, const QPaintDevice* device);

// The faces to use for a stored face name: itself when installed and its
// characters come back as themselves from a PDF, else installed families
// that write simplified Chinese and do (Hei for 黑体-like names, Ming for
// 宋体-like names), after the name itself when the system lacks it.
QStringList fontFamiliesFor(const QString& faceName);

// The logFont a font chooser's choice is stored as: height in tenths of a point
// and the choice's face and effects; the other fields from `previous`.
LogFont logFontFromChosen(const QFont& chosen, const LogFont& previous);

// The font a chooser is preset to for a stored font text (screen resolution).
QFont chooserFontFor(const LogFont& stored);

#include "print/FontText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// One multiply and one divide with a 64-bit product, rounded half away from
// zero.
int mulDiv(qint64 a, qint64 b, qint64 c) {
    const qint64 n = a * b;
    const qint64 half = c / 2;
    return static_cast<int>(n >= 0 ? (n + half) / c : (n - half) / c);
}

// print.ini is a text file anyone may edit: a field beyond what a font can
// be (more than 720 pt, a weight past 1000) is read as the nearest sane value,
// so that no computation with it can overflow.
constexpr int kMaxFontField = 7200;

bool readLong(const QString& field, int* out, int low = -kMaxFontField, int high = kMaxFontField) {
    bool ok = false;
    const qlonglong v = field.trimmed().toLongLong(&ok);
    if (ok)
        *out = int(std::clamp<qlonglong>(v, low, high));
    return ok;
}

bool readByte(const QString& field, uint* out) {
    bool ok = false;
    const qulonglong v = field.trimmed().toULongLong(&ok);
    if (ok)
        *out = uint(v & 0xFF);
    return ok;
}

bool isSansName(const QString& face) {
    static const QStringList hints = {QStringLiteral("黑"), QStringLiteral("hei"),
                                      QStringLiteral("yahei"), QStringLiteral("sans")};
    for (const QString& h : hints)
        if (face.contains(h, Qt::CaseInsensitive))
            return true;
    return false;
}

// Any installed family that writes simplified Chinese, the wanted style
// preferred.
QString anyChineseFamily(bool sans) {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    const QString wanted = sans ? QStringLiteral("Sans") : QStringLiteral("Serif");
    QString any;
    for (const QString& f : families) {
        if (f.contains(QStringLiteral("Mono"), Qt::CaseInsensitive))
            continue;
        if (f.contains(wanted, Qt::CaseInsensitive) && f.endsWith(QStringLiteral(" SC")))
            return f;
        if (any.isEmpty() && f.contains(wanted, Qt::CaseInsensitive))
            any = f;
    }
    if (!any.isEmpty())
        return any;
    return families.isEmpty() ? QString() : families.first();
}

// A PDF receipt is searched and copied by its text, which Qt's PDF writer
// takes from the font: each glyph is read back as the lowest code point the
// font draws with it. Fonts that draw a radical and the ideograph of the
// same shape with one glyph (the Noto CJK families do, for 户 黄 工 金 欠 面
// 寸 and some three hundred more) put the radical into the text, so that a
// search for 黄 misses. These fonts give every ideograph a glyph of its own:
// Hei for 黑体-like faces, Ming (the Song style) for the rest, each the
// other's stand-in for characters it lacks.
QStringList chineseFamilies(bool sans) {
    static const QStringList hei = {QStringLiteral("WenQuanYi Zen Hei"),
                                    QStringLiteral("AR PL UMing CN")};
    static const QStringList ming = {QStringLiteral("AR PL UMing CN"),
                                     QStringLiteral("WenQuanYi Zen Hei")};
    QStringList installed;
    for (const QString& family : sans ? hei : ming)
        if (QFontDatabase::hasFamily(family))
            installed.append(family);
    if (installed.isEmpty()) {
        const QString any = anyChineseFamily(sans);
        if (!any.isEmpty())
            installed.append(any);
    }
    return installed;
}

// Whether the family draws some radical (U+2E80 to U+2FDF) with the glyph of
// an ideograph, as above. Known once per family; fonts are made on the user
// interface thread only.
bool drawsRadicalsAsIdeographs(const QString& family) {
    static QHash<QString, bool> known;
    const auto found = known.constFind(family);
    if (found != known.cend())
        return *found;
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    const auto glyphsOf = [&raw](char32_t first, char32_t last) {
        QList<QChar> chars;
        for (char32_t c = first; c <= last; ++c)
            chars.append(QChar(char16_t(c)));
        QList<quint32> glyphs(chars.size());
        int count = int(glyphs.size());
        if (!raw.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &count))
            glyphs.clear();
        return glyphs;
    };
    QSet<quint32> radicals;
    for (quint32 glyph : glyphsOf(0x2E80, 0x2FDF))
        if (glyph != 0)
            radicals.insert(glyph);
    bool shared = false;
    for (quint32 glyph : glyphsOf(0x4E00, 0x9FFF))
        shared = shared || (glyph != 0 && radicals.contains(glyph));
    known.insert(family, shared);
    return shared;
}

} // namespace

int fontHeightForDevice(int sizeTenths, int dpiY) {
    return mulDiv(std::clamp(sizeTenths, -kMaxFontField, kMaxFontField) / 10,
                  std::clamp(dpiY, 0, kMaxFontField), 72);
}

std::optional<LogFont> parseFontFields(const QString& text) {
    // A face name never holds a comma, so everything after the thirteenth one
    // is the face, spaces included.
    const QStringList parts = text.split(u',');
    if (parts.size() < 14)
        return std::nullopt;
    LogFont s;
    const bool numbersOk =
        readLong(parts[0], &s.height) && readLong(parts[1], &s.width) &&
        readLong(parts[2], &s.escapement) && readLong(parts[3], &s.orientation) &&
        readLong(parts[4], &s.weight, 0, 1000) && readByte(parts[5], &s.italic) &&
        readByte(parts[6], &s.underline) && readByte(parts[7], &s.strikeOut) &&
        readByte(parts[8], &s.charSet) && readByte(parts[9], &s.outPrecision) &&
        readByte(parts[10], &s.clipPrecision) && readByte(parts[11], &s.quality) &&
        readByte(parts[12], &s.pitchAndFamily);
    if (!numbersOk)
        return std::nullopt;
    s.faceName = parts.mid(13).join(u',').trimmed();
    return s;
}

LogFont ParseFontText(const QString& text, int dpiY, const QString& fallbackText) {
    std::optional<LogFont> logFont = parseFontFields(text);
    if (!logFont)
        logFont = parseFontFields(fallbackText);
    LogFont s = logFont.value_or(LogFont{});
    s.height = fontHeightForDevice(s.height, dpiY);
    return s;
}

QString FormatFontText(const LogFont& s) {
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14")
        .arg(s.height)
        .arg(s.width)
        .arg(s.escapement)
        .arg(s.orientation)
        .arg(s.weight)
        .arg(s.italic)
        .arg(s.underline)
        .arg(s.strikeOut)
        .arg(s.charSet)
        .arg(s.outPrecision)
        .arg(s.clipPrecision)
        .arg(s.quality)
        .arg(s.pitchAndFamily)
        .arg(s.faceName);
}

QStringList fontFamiliesFor(const QString& faceName) {
    const bool installed = !faceName.isEmpty() && QFontDatabase::hasFamily(faceName);
    if (installed && !drawsRadicalsAsIdeographs(faceName))
        return {faceName};
    QStringList families;
    // A face the system lacks stays first, for the day it is installed.
    if (!installed && !faceName.isEmpty())
        families << faceName;
    return families << chineseFamilies(isSansName(faceName));
}

QFont receiptFont(const LogFont& logFont, const QPaintDevice* device) {
    QFont font;
    font.setFamilies(fontFamiliesFor(logFont.faceName));
    font.setWeight(QFont::Weight(std::clamp(logFont.weight > 0 ? logFont.weight : 400, 1, 1000)));
    font.setItalic(logFont.italic != 0);
    font.setUnderline(logFont.underline != 0);
    font.setStrikeOut(logFont.strikeOut != 0);
    font.setStyleStrategy(QFont::PreferAntialias);
    const int cell = std::abs(logFont.height);
    if (cell == 0)
        return font;
    // The stored height is the cell height (ascent plus descent), as the
    // printers' font mapper reads a positive height; scale the em to fit it.
    font.setPixelSize(cell);
    const QFontMetricsF metrics(font, device);
    const qreal actual = metrics.ascent() + metrics.descent();
    if (actual > 0)
        font.setPixelSize(std::max(1, qRound(qreal(cell) * cell / actual)));
    return font;
}

LogFont logFontFromChosen(const QFont& chosen, const LogFont& previous) {
    LogFont s = previous;
    const qreal points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 9.0;
    s.height = qRound(points * 10);
    s.weight = chosen.weight();
    s.italic = chosen.italic() ? 1 : 0;
    s.underline = chosen.underline() ? 1 : 0;
    s.strikeOut = chosen.strikeOut() ? 1 : 0;
    s.faceName = chosen.family();
    return s;
}

QFont chooserFontFor(const LogFont& stored) {
    QFont font;
    font.setFamilies(fontFamiliesFor(stored.faceName));
    font.setPointSize(std::max(1, stored.height / 10));
    font.setWeight(QFont::Weight(std::clamp(stored.weight > 0 ? stored.weight : 400, 1, 1000)));
    font.setItalic(stored.italic != 0);
    font.setUnderline(stored.underline != 0);
    font.setStrikeOut(stored.strikeOut != 0);
    return font;
}

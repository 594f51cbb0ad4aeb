/*
 * Moves the receipt settings between print.ini and a PrintSettings, using key tables indexed by
 * element and by column. Loading reads an existing file key by key, or builds the first-run values
 * and writes them out when there is no file. Lengths pass through as text in both directions and
 * are not checked or converted here. Reading and writing go through the same tables, so a key
 * changed there changes on both sides at once.
 */
#include "print/PrintSettings.h"

#include "store/DataStore.h"

namespace {

// Indexed by ReceiptElement, so the order must match the enum: the fourth entry, blTel, is the
// switch of Phone. An entry out of place would silently switch another element.
const char* const kSwitchKeys[kReceiptElementCount] = {
    "blTile",    "blOrder", "blCustom", "blTel",       "blLine1", "blType",         "blLine2",
    "blProduct", "blLine3", "blSumNum", "blSumOff",    "blLine4", "blSumNPayMoney", "blYCK",
    "blQK",      "blLine5", "blTime",   "blBakuplast", "blHello",
};

// Also in enum order, which the numbers in the names don't follow: Phone has FontFSize18, Deposit
// FontFSize17 and Debt FontFSize19, while Separator5 goes on with FontFSize13. Sorting the list by
// number would give elements each other's fonts.
const char* const kFontKeys[kReceiptElementCount] = {
    "FontFSize1",  "FontFSize2",  "FontFSize3",  "FontFSize18", "FontFSize4",
    "FontFSize5",  "FontFSize6",  "FontFSize7",  "FontFSize8",  "FontFSize9",
    "FontFSize10", "FontFSize11", "FontFSize12", "FontFSize17", "FontFSize19",
    "FontFSize13", "FontFSize14", "FontFSize15", "FontFSize16",
};

const char* const kWidthKeys[kReceiptColumnCount] = {
    "TypeWidth",      "ProductWidth",    "NumWidth",   "AreaWidth",  "PriceWidth",
    "shuchufeiWidth", "xiangcefeiWidth", "TotalWidth", "BakupWidth",
};

const char* const kColumnTitles[kReceiptColumnCount] = {
    "加工类型", "品名", "数量", "面积", "单价", "输出费", "制作费", "小计", "备注",
};

// The first field is the size in tenths of a point: 120 is 12 points, 105 is 10.5 and 90 is 9.
const QString kTitleFont = QStringLiteral("120,0,0,0,400,0,0,0,134,3,2,1,49,黑体");
const QString kHeaderFont = QStringLiteral("105,0,0,0,400,0,0,0,134,3,2,1,2,宋体");
const QString kBodyFont = QStringLiteral("90,0,0,0,400,0,0,0,134,3,2,1,2,宋体");

QString key(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

namespace PrintSettingsFile {

// Also serves as the default for a font key absent from an existing file, and as the fallback when
// a stored font text does not parse.
QString firstRunFont(ReceiptElement element) {
    switch (element) {
    case ReceiptElement::Title:
        return kTitleFont;
    case ReceiptElement::OrderNumber:
    case ReceiptElement::CustomerName:
    case ReceiptElement::Phone:
        return kHeaderFont;
    default:
        return kBodyFont;
    }
}

// Paper size, direction and the one-line header are not set here and keep the struct's defaults,
// 2100 by 2970 tenths of a millimetre, portrait. The nine columns of 200 add up to 1800, which is
// 180 mm and fits between the 2 mm margins.
PrintSettings firstRun() {
    PrintSettings s;
    s.left = s.right = s.top = s.bottom = QStringLiteral("20");
    s.lineSpacing = QStringLiteral("5");
    s.titlePos = QStringLiteral("0");
    s.columnWidths.fill(QStringLiteral("200"));
    s.switches.fill(true);
    for (int i = 0; i < kReceiptElementCount; ++i)
        s.fonts[i] = firstRunFont(static_cast<ReceiptElement>(i));
    s.title = QStringLiteral("Lumo后期制作");
    s.greeting = QStringLiteral("感谢惠顾！欢迎下次再来！");
    return s;
}

// Defaults for absent keys differ from the first-run values: a file without PaperWidth reads as 1,
// not 2100.
PrintSettings read(const ProfileFile& file) {
    const auto text = [&](const QString& name) { return file.readString(kSection, name); };
    PrintSettings s;
    s.paperWidth = file.readInt(kSection, QStringLiteral("PaperWidth"), 1);
    s.paperHeight = file.readInt(kSection, QStringLiteral("PaperHeight"), 1);
    s.paperDirection = file.readInt(kSection, QStringLiteral("PaperDirection"), 1);
    s.left = text(QStringLiteral("PaperLeft"));
    s.right = text(QStringLiteral("PaperRight"));
    s.top = text(QStringLiteral("PaperTop"));
    s.bottom = text(QStringLiteral("PaperBottom"));
    s.lineSpacing = text(QStringLiteral("LinebyLine"));
    s.titlePos = text(QStringLiteral("TitlePos"));
    for (int i = 0; i < kReceiptColumnCount; ++i)
        s.columnWidths[i] = text(key(kWidthKeys[i]));
    for (int i = 0; i < kReceiptElementCount; ++i) {
        // An absent switch counts as on, and so does any number other than 0.
        s.switches[i] = file.readInt(kSection, key(kSwitchKeys[i]), 1) != 0;
        s.fonts[i] = file.readString(kSection, key(kFontKeys[i]),
                                     firstRunFont(static_cast<ReceiptElement>(i)));
    }
    s.oneLineHeader = file.readInt(kSection, QStringLiteral("blSumPayBack"), 1) != 0;
    s.title = text(QStringLiteral("CustomInfo"));
    s.greeting = text(QStringLiteral("Endmsg"));
    return s;
}

bool write(const ProfileFile& file, const PrintSettings& s) {
    // The first key that cannot be written stops the save: the rest would
    // fail the same way, and the first reason is the one to tell.
    bool written = true;
    // The && short-circuits: after one failure writeString is not called again, so the file's
    // write error stays that of the first failing key. Puts made before it are not undone.
    const auto put = [&](const QString& name, const QString& value) {
        written = written && file.writeString(kSection, name, value);
    };
    put(QStringLiteral("PaperWidth"), QString::number(s.paperWidth));
    put(QStringLiteral("PaperHeight"), QString::number(s.paperHeight));
    put(QStringLiteral("PaperDirection"), QString::number(s.paperDirection));
    put(QStringLiteral("PaperLeft"), s.left);
    put(QStringLiteral("PaperRight"), s.right);
    put(QStringLiteral("PaperTop"), s.top);
    put(QStringLiteral("PaperBottom"), s.bottom);
    put(QStringLiteral("LinebyLine"), s.lineSpacing);
    put(QStringLiteral("TitlePos"), s.titlePos);
    for (int i = 0; i < kReceiptColumnCount; ++i)
        put(key(kWidthKeys[i]), s.columnWidths[i]);
    for (int i = 0; i < kReceiptElementCount; ++i) {
        put(key(kSwitchKeys[i]), QString::number(s.switches[i] ? 1 : 0));
        put(key(kFontKeys[i]), s.fonts[i]);
    }
    put(QStringLiteral("blSumPayBack"), QString::number(s.oneLineHeader ? 1 : 0));
    put(QStringLiteral("CustomInfo"), s.title);
    put(QStringLiteral("Endmsg"), s.greeting);
    return written;
}

PrintSettings loadOrCreate(const DataFolderFiles& files) {
    const ProfileFile file(files.printIni());
    if (file.exists())
        return read(file);
    const PrintSettings s = firstRun();
    // The result is not used: when the file cannot be created, the caller still gets the first-run
    // values.
    write(file, s);
    return s;
}

// The titles are Chinese literals, so they are decoded as UTF-8, unlike the plain ASCII key names
// that go through Latin-1.
QString columnTitle(ReceiptColumn column) {
    return QString::fromUtf8(kColumnTitles[static_cast<int>(column)]);
}

} // namespace PrintSettingsFile

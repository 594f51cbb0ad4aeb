/*
 * Checks how names, printed sizes and stored settings become the rows of an area scan or a
 * business scan, and how those rows become order lines. The small tests call one matching or
 * counting function on a table of names. The larger ones fill a list the way a scan does: files or
 * folders are read, equal prints are merged, totals are worked out and the result is appended to
 * an order. Tests that need settings or real files work in a temporary data folder of their own,
 * so no state passes from one test to the next.
 */
#include "order/Order.h"
#include "scan/AreaScan.h"
#include "scan/BusinessScan.h"
#include "scan/ScanRules.h"
#include "scan/ScanRuleSettings.h"
#include "store/ProfileFile.h"
#include "TestData.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QtTest>

namespace {

// A JPEG of the given printed size at 254 dpi (100 pixels a centimetre).
void writeJpeg(const QString& path, int widthCm, int heightCm) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // 10 by 15 cm becomes 1000 by 1500 pixels, and 10000 dots a metre turn that back into 10 by 15
    // cm when the file is measured. Changing the resolution without these factors would shift the
    // areas and prices expected further down.
    QImage image(widthCm * 100, heightCm * 100, QImage::Format_RGB32);
    image.fill(Qt::gray);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    QImageWriter writer(path, "jpeg");
    QVERIFY(writer.write(image));
}

// The file has content, but none that decodes as a picture. That is enough for tests that go by
// the name, and for a walk that must count a file it cannot measure. A failed QVERIFY here leaves
// only this helper, not the test that called it.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an image");
}

// The price list the rule tests look their types up in. A rule whose type is missing here cannot
// match, and the price 60 expected for 惠普/激光 comes from this table.
QList<ScanType> types() {
    return {{"相纸", "35"}, {"惠普/激光", "60"}, {"背胶", "80"}};
}

// Takes a pointer to member, so one helper can compare a whole column of rows at once. It fits
// only QString fields; the numeric level is collected by hand in levelSortIsTextual.
QStringList column(const AreaScanList& list, QString ScanRow::*field) {
    QStringList out;
    for (const ScanRow& row : list.rows())
        out.append(row.*field);
    return out;
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, and once if it has no partner. The
// type named in each QFETCH has to be the one given to addColumn, or the fetch fails at run time.
class ScanRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitSuffixes_data();
    void splitSuffixes();
    void quantityFromName_data();
    void quantityFromName();
    void matchScanRule_data();
    void matchScanRule();
    void recognitionReadOncePerScan();
    void scanRuleSettingsOfMissingFile();
    void businessScanSettingsKeepEachDialogsKeys();
    void mergeRows_data();
    void mergeRows();
    void mergesAndTotalsStayWithinBounds();
    void levelSortIsTextual();
    void remarkLevels_data();
    void remarkLevels();
    void summaryLineOfEmptyList();
    void folderScanOfRealFiles();
    void matchBusiness_data();
    void matchBusiness();
    void bracketQuantity_data();
    void bracketQuantity();
    void picturesAreToldApart_data();
    void picturesAreToldApart();
    void businessScanOfFolder();
};

void ScanRulesTest::splitSuffixes_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("suffixes");
    // The full-width comma and the ASCII one both separate, even mixed in one text, because
    // operators type either.
    QTest::newRow("mixed commas") << "张，份,本" << QStringList{"张", "份", "本"};
    QTest::newRow("empty pieces dropped") << "张,,份，" << QStringList{"张", "份"};
    QTest::newRow("one suffix") << "张" << QStringList{"张"};
    QTest::newRow("empty") << "" << QStringList{};
    QStringList many;
    QString flag;
    // Twenty-five suffixes go in and s0 to s19 are expected back: the surplus is dropped without
    // an error and the order is kept.
    for (int i = 0; i < 25; ++i) {
        flag += QString("s%1,").arg(i);
        if (i < 20)
            many.append(QString("s%1").arg(i));
    }
    QTest::newRow("at most twenty") << flag << many;
}

void ScanRulesTest::splitSuffixes() {
    QFETCH(QString, flag);
    QFETCH(QStringList, suffixes);
    QCOMPARE(SplitSuffixList(flag), suffixes);
}

void ScanRulesTest::quantityFromName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("suffixes");
    QTest::addColumn<int>("quantity");
    QTest::newRow("3张") << "3张.jpg" << true << QStringList{"张"} << 3;
    // The order of the suffix list decides, not the position in the name: 张 is listed first, so 3
    // is taken although 5份 stands earlier.
    QTest::newRow("first listed suffix wins")
        << "5份3张.jpg" << true << QStringList{"张", "份"} << 3;
    // The first 张 opens the name and has no digits before it, which gives 0. The search does not
    // go on to the later 3张, so 0 differs from the 1 of a name with no suffix at all.
    QTest::newRow("no digits before the first") << "张三3张.jpg" << true << QStringList{"张"} << 0;
    QTest::newRow("no suffix") << "IMG_1203.jpg" << true << QStringList{"张"} << 1;
    QTest::newRow("switched off") << "12张.jpg" << false << QStringList{"张"} << 1;
    QTest::newRow("first occurrence") << "A12张B5张.jpg" << true << QStringList{"张"} << 12;
    QTest::newRow("no suffixes") << "12张.jpg" << true << QStringList{} << 1;
    // Fourteen digits are more than an int holds. The number is cut to kMostPieces instead of
    // wrapping or falling back to 1.
    QTest::newRow("a date, not a quantity")
        << "20251203123000张.jpg" << true << QStringList{"张"} << kMostPieces;
    QTest::newRow("most pieces") << "999999张.jpg" << true << QStringList{"张"} << 999999;
}

void ScanRulesTest::quantityFromName() {
    QFETCH(QString, name);
    QFETCH(bool, on);
    QFETCH(QStringList, suffixes);
    QFETCH(int, quantity);
    QCOMPARE(QuantityFromName(name, on, suffixes), quantity);
}

void ScanRulesTest::matchScanRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("rules"); // keyword, type, keyword, type, ...
    QTest::addColumn<QString>("type");      // empty: no match
    const QStringList hpFirst{"hp", "惠普/激光", "h", "背胶"};
    QTest::newRow("first rule") << "hp_01.jpg" << true << hpFirst << "惠普/激光";
    QTest::newRow("after moving down")
        << "hp_01.jpg" << true << QStringList{"h", "背胶", "hp", "惠普/激光"} << "背胶";
    QTest::newRow("case matters") << "hp_01.jpg" << true << QStringList{"HP", "惠普/激光"} << "";
    QTest::newRow("extension is part of the name")
        << "a.jpg" << true << QStringList{"jpg", "相纸"} << "相纸";
    // The first keyword found settles the matter. "hp" occurs but its type is not in types(), so
    // the result is no match, although the next rule "h" names a known type.
    QTest::newRow("unknown type stops the search")
        << "hp_01.jpg" << true << QStringList{"hp", "油画布", "h", "背胶"} << "";
    // An empty keyword is contained in every name, so such a rule catches whatever the rules above
    // it left over.
    QTest::newRow("empty keyword matches all")
        << "x.tif" << true << QStringList{"", "背胶"} << "背胶";
    QTest::newRow("switched off") << "hp_01.jpg" << false << hpFirst << "";
}

void ScanRulesTest::matchScanRule() {
    QFETCH(QString, name);
    QFETCH(bool, on);
    QFETCH(QStringList, rules);
    QFETCH(QString, type);
    QList<ScanRule> list;
    // The flat list is read in pairs, and the bound i + 1 < size keeps an incomplete last pair
    // from being read past the end.
    for (int i = 0; i + 1 < rules.size(); i += 2)
        list.append({rules[i], rules[i + 1]});
    const auto match = MatchScanRule(name, on, list, types());
    QCOMPARE(match ? match->type : QString(), type);
    // The match carries the price of the type as well, which the rule itself does not hold; it has
    // to be looked up in types().
    if (match && type == "惠普/激光")
        QCOMPARE(match->price, 60.0);
}

void ScanRulesTest::recognitionReadOncePerScan() {
    TempDataFolder dir;
    ProfileFile bak(dir.files().bakIni());
    bak.writeString("ScanSeting", "blsum", "1");
    // The two switches are stored apart, and the flag text can overrule the first: blsum is on
    // here, yet without a suffix there is nothing to look for.
    bak.writeString("ScanSeting", "blpmj", "2");
    bak.writeString("ScanSeting", "flag", "");
    SaveScanRules(dir.files().scanRuleFile(), {{"hp", "惠普/激光"}});
    ScanRecognition r = ReadScanRecognition(dir.files());
    QVERIFY(!r.quantityOn); // an empty flag switches quantities off
    QVERIFY(r.typeOn);
    QCOMPARE(r.rules.size(), 1);
    // The earlier result is a copy of the settings, so a changed file shows only after another
    // read. That keeps one scan on the same rules from its first file to its last.
    bak.writeString("ScanSeting", "flag", "张，份");
    r = ReadScanRecognition(dir.files());
    QVERIFY(r.quantityOn);
    QCOMPARE(r.suffixes, QStringList({"张", "份"}));
}

void ScanRulesTest::scanRuleSettingsOfMissingFile() {
    TempDataFolder dir;
    const ScanRuleSettings scanned = ScanRuleSettingsFile::read(dir.files());
    QVERIFY(!scanned.quantityOn);
    QVERIFY(!scanned.typeOn);
    QVERIFY(scanned.suffixes.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.files().bakIni())); // a scan writes nothing

    // Unlike read, readForDialog writes its defaults into the missing file: 张 as the suffix and
    // both switches at 0. The check that the file is absent therefore has to stand before this
    // call.
    const ScanRuleSettings shown = ScanRuleSettingsFile::readForDialog(dir.files());
    QCOMPARE(shown.suffixes, QString("张"));
    const ProfileFile bak(dir.files().bakIni());
    QCOMPARE(bak.readString("ScanSeting", "blsum"), QString("0"));
    QCOMPARE(bak.readString("ScanSeting", "blpmj"), QString("0"));
    // Once the rules dialog has opened, the next scan reads what it showed.
    const ScanRuleSettings next = ScanRuleSettingsFile::read(dir.files());
    QCOMPARE(next.suffixes, shown.suffixes);
    QCOMPARE(next.quantityOn, shown.quantityOn);
    QCOMPARE(next.typeOn, shown.typeOn);
}

void ScanRulesTest::businessScanSettingsKeepEachDialogsKeys() {
    TempDataFolder dir;
    const BusinessScanSettings absent = BusinessScanSettingsFile::read(dir.files());
    QVERIFY(absent.albums);
    QVERIFY(!absent.singles);
    QVERIFY(absent.subfolders);
    QVERIFY(absent.albumQuantity);
    QVERIFY(absent.singleQuantity);
    QCOMPARE(absent.qian1, QString("本"));
    QCOMPARE(absent.qian2, QString("件"));

    // The rules dialog closes inside the scan dialog, which stores its own
    // switches afterwards: neither may overwrite the other's keys.
    BusinessScanSettings rules;
    // Both objects carry a value for albumQuantity, and they disagree on purpose. The rules dialog
    // owns that key, so false must survive although the scan dialog's object says true and is
    // saved last.
    rules.albumQuantity = false;
    rules.qian2 = "张";
    BusinessScanSettings scan;
    scan.singles = true;
    scan.albumQuantity = true;
    QString whyNot;
    QVERIFY(BusinessScanSettingsFile::saveRuleSwitches(dir.files(), rules, &whyNot));
    QVERIFY(BusinessScanSettingsFile::saveScanSwitches(dir.files(), scan, &whyNot));
    const BusinessScanSettings stored = BusinessScanSettingsFile::read(dir.files());
    QVERIFY(stored.singles);
    QVERIFY(!stored.albumQuantity);
    QCOMPARE(stored.qian2, QString("张"));
}

void ScanRulesTest::mergeRows_data() {
    QTest::addColumn<double>("w2");
    QTest::addColumn<double>("h2");
    QTest::addColumn<QString>("folder2");
    QTest::addColumn<int>("merge");
    QTest::addColumn<int>("lines");
    const int same = int(ScanMerge::SameFolder), all = int(ScanMerge::All);
    // ScanMerge travels through the table as an int and is cast back in the test. 15 by 10 against
    // 10 by 15 counts as the same print, since a picture may lie either way.
    QTest::newRow("rotated size merges") << 15.0 << 10.0 << "A" << all << 1;
    QTest::newRow("no merge box") << 10.0 << 15.0 << "A" << int(ScanMerge::None) << 2;
    // Sizes are compared as shown, with two decimals. The first row is 25.404 wide and shows
    // 25.40; 25.396 shows 25.40 too and merges, while 25.406 shows 25.41 and gets a line of its
    // own.
    QTest::newRow("shown equal merges") << 25.396 << 15.0 << "A" << all << 1;
    QTest::newRow("shown different stays") << 25.406 << 15.0 << "A" << all << 2;
    QTest::newRow("other folder, same path box") << 10.0 << 15.0 << "B" << same << 2;
    QTest::newRow("other folder, all box") << 10.0 << 15.0 << "B" << all << 1;
}

void ScanRulesTest::mergeRows() {
    QFETCH(double, w2);
    QFETCH(double, h2);
    QFETCH(QString, folder2);
    QFETCH(int, merge);
    QFETCH(int, lines);
    const auto mode = ScanMerge(merge);
    AreaScanList list;
    // The first width follows from the second: the two rounding cases lie above 20 and need 25.404
    // as their partner, the others need 10.
    const double w1 = w2 > 20 ? 25.404 : 10.0;
    list.appendMeasured(w1, 15.0, "相纸", 35, 1, 0, "/s/A/a.jpg", "A");
    // This is the contract of a scan: MergeScanRow returns false when no row fits, and only then
    // is a new row appended. Appending regardless would count the file twice.
    if (!list.MergeScanRow(w2, h2, "相纸", 2, folder2, mode))
        list.appendMeasured(w2, h2, "相纸", 35, 2, 0, "/s/" + folder2 + "/b.jpg", folder2);
    QCOMPARE(list.rows().size(), lines);
    // One piece from the first file and two from the second make 3. The quantity is held as text,
    // as the operator sees and edits it.
    if (lines == 1)
        QCOMPARE(list.rows()[0].quantity, QString("3"));
    QVERIFY(!list.MergeScanRow(10, 15, "背胶", 1, "A", mode)); // another type never merges
    if (mode == ScanMerge::None)
        return;
    // A size the operator corrected is where the next file of that size goes.
    list.editRows()[0].length = "20.00";
    // The row is found by its edited text of 20.00, no longer by the size that was measured.
    // takeMergedRows then has to report row 0 as one that received pieces.
    QVERIFY(list.MergeScanRow(20.0, 15.0, "相纸", 1, "A", mode));
    QVERIFY(list.takeMergedRows().contains(0));
}

void ScanRulesTest::mergesAndTotalsStayWithinBounds() {
    AreaScanList list;
    list.appendMeasured(10, 15, "相纸", 35, kMostPieces, 0, "/s/A/a.jpg", "A");
    // The row starts at the limit already, so each of the three merges would pass it. They still
    // succeed, and the quantity stays at kMostPieces.
    for (int i = 0; i < 3; ++i)
        QVERIFY(list.MergeScanRow(10, 15, "相纸", kMostPieces, "A", ScanMerge::All));
    QCOMPARE(list.rows()[0].quantity, QString::number(kMostPieces));
    // Typed quantities beyond what an int holds add up without wrapping.
    list.appendMeasured(10, 15, "背胶", 35, 1, 0, "/s/A/b.jpg", "A");
    list.editRows()[0].quantity = "2147483647";
    // These texts get past the limit that merging keeps, because they are set directly on the
    // rows. 1e300 must not turn the total negative, and it marks its row as not sane until a
    // usable number replaces it.
    list.editRows()[1].quantity = "1e300";
    list.RecalcScanTotals();
    QVERIFY(list.totals().quantity > 0);
    QVERIFY(!IsSaneScanRow(list.rows()[1]));
    list.editRows()[1].quantity = "2";
    list.RecalcScanTotals();
    QVERIFY(IsSaneScanRow(list.rows()[1]));
}

void ScanRulesTest::levelSortIsTextual() {
    AreaScanList list;
    // The levels are compared as text, so 10 and 14 come before 2. A numeric sort would give 0, 1,
    // 2, 10, 14 and change the order users see.
    for (int level : {2, 10, 1, 14, 0})
        list.appendMeasured(1, 1, "相纸", 1, 1, level, QString("/p/%1.jpg").arg(level), "");
    list.sortByLevel();
    QStringList levels;
    for (const ScanRow& row : list.rows())
        levels.append(QString::number(row.level));
    QCOMPARE(levels, QStringList({"0", "1", "10", "14", "2"}));
}

void ScanRulesTest::remarkLevels_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("remark");
    QTest::newRow("0: the name") << 0 << "a.jpg";
    QTest::newRow("1: parent and name") << 1 << QDir::toNativeSeparators("客户A/a.jpg");
    // Asking for more parent folders than the path has gives the whole path, not an empty remark.
    QTest::newRow("beyond the depth") << 9 << QDir::toNativeSeparators("/shop/客户A/a.jpg");
}

void ScanRulesTest::remarkLevels() {
    QFETCH(int, levels);
    QFETCH(QString, remark);
    QCOMPARE(RemarkOfPath(QDir::toNativeSeparators("/shop/客户A/a.jpg"), levels), remark);
}

void ScanRulesTest::summaryLineOfEmptyList() {
    AreaScanList list;
    Order order;
    // With true the list adds a single line built from the texts passed in, even when it has no
    // rows. With false, as in folderScanOfRealFiles, it adds one line for each row.
    list.appendToOrder(order, true, {"相纸", "35.00", "0", "0", "0"});
    QCOMPARE(order.lineCount(), 1);
    QCOMPARE(order.line(0).at(OrderLine::Quantity), QString("0"));
    QCOMPARE(order.line(0).at(OrderLine::Area), QString("0"));
    QCOMPARE(order.line(0).at(OrderLine::Subtotal), QString("0"));
    QCOMPARE(order.line(0).at(OrderLine::Remark), QString());
}

void ScanRulesTest::folderScanOfRealFiles() {
    TempDataFolder dir;
    const QString root = dir.filePath("scan");
    writeJpeg(root + "/a.jpg", 10, 15);
    // Lying the other way round, with its 3 pieces this picture joins the row of a.jpg. The one in
    // sub joins too, because ScanMerge::All ignores folders.
    writeJpeg(root + "/b 3张.jpg", 15, 10);
    touch(root + "/notes.txt");
    writeJpeg(root + "/sub/c.jpg", 10, 15);
    writeJpeg(root + "/sub/deeper/hp_d.jpg", 20, 30);

    ScanRecognition recognition;
    recognition.quantityOn = true;
    recognition.suffixes = {"张"};
    recognition.typeOn = true;
    recognition.rules = {{"hp", "惠普/激光"}};
    const ScanDefaults defaults{"相纸", 35.0, types(), ScanMerge::All};

    ScanFolderWalk walk(root, true);
    // The walk counts every file, notes.txt included, and must later call back exactly as often.
    // Leaving out what is no picture is up to ApplyScannedFile.
    QCOMPARE(walk.countFiles(), 5);
    AreaScanList list;
    int met = 0;
    walk.ScanFolder([&](const ScannedFile& f) {
        ++met;
        ApplyScannedFile(list, f, recognition, defaults);
    });
    QCOMPARE(met, 5);
    list.sortByLevel();
    list.RecalcScanTotals();
    list.ApplyRemarkLevel(1);
    // 1 + 3 + 1 pieces of 10 by 15 make 5. The hp file gets its own row through the rule, which
    // also replaces the default type and price.
    QCOMPARE(column(list, &ScanRow::quantity), QStringList({"5", "1"}));
    QCOMPARE(column(list, &ScanRow::type), QStringList({"相纸", "惠普/激光"}));
    // 0.10 × 0.15 × 5 is 0.0750 square metres, and at 35 that is 2.625, shown as 2.63. The other
    // row is 0.20 × 0.30 = 0.0600, at 60 the 3.60.
    QCOMPARE(column(list, &ScanRow::area), QStringList({"0.0750", "0.0600"}));
    QCOMPARE(column(list, &ScanRow::money), QStringList({"2.63", "3.60"}));
    QCOMPARE(list.rows()[1].remark, QDir::toNativeSeparators("deeper/hp_d.jpg"));
    QCOMPARE(list.totals().quantity, 6);
    // The total is taken from the unrounded amounts, 2.625 + 3.60 = 6.225. Adding the two amounts
    // as shown would give 6.23.
    QCOMPARE(list.totals().moneyText(), QString("6.22"));

    // Without sub-folders only the two top files count; a cancelled walk stops.
    QCOMPARE(ScanFolderWalk(root, false).countFiles(), 3);
    std::atomic_bool cancel{true};
    int afterCancel = 0;
    ScanFolderWalk(root, true).ScanFolder([&](const ScannedFile&) { ++afterCancel; }, &cancel);
    QCOMPARE(afterCancel, 0);

    Order order;
    list.appendToOrder(order, false, {});
    QCOMPARE(order.lineCount(), 2);
    QCOMPARE(order.line(1).at(OrderLine::Material), QString("惠普/激光"));
    QCOMPARE(order.line(1).at(OrderLine::Subtotal), QString("3.60"));
}

void ScanRulesTest::matchBusiness_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rules"); // keyword, category, name, ...
    QTest::addColumn<QString>("business");  // "category name", empty: none
    QTest::newRow("category and name") << "相册10寸[2]" << QStringList{} << "相册 10寸";
    // The category 相册 occurs but neither size does; a business needs both its category and its
    // name in the text.
    QTest::newRow("nothing occurs") << "婚纱相册" << QStringList{} << "";
    QTest::newRow("rule") << "婚纱照[3]" << QStringList{"婚纱", "相册", "12寸"} << "相册 12寸";
    // Here the last rule that occurs wins, the opposite of MatchScanRule, where the first one
    // does.
    QTest::newRow("the lower rule wins")
        << "婚纱照" << QStringList{"婚纱", "相册", "12寸", "照", "相册", "10寸"} << "相册 10寸";
    // The rule's 16寸 is not among the entries, so the rule is skipped and the category and name
    // found in the text itself decide.
    QTest::newRow("missing business passed over")
        << "婚纱相册10寸" << QStringList{"婚纱", "相册", "16寸"} << "相册 10寸";
}

void ScanRulesTest::matchBusiness() {
    QFETCH(QString, name);
    QFETCH(QStringList, rules);
    QFETCH(QString, business);
    const QList<BusinessEntry> entries{{"相册", "10寸", "本", "100"},
                                       {"相册", "12寸", "本", "150"}};
    QList<BusinessRule> list;
    for (int i = 0; i + 2 < rules.size(); i += 3)
        list.append({rules[i], rules[i + 1], rules[i + 2]});
    // The match is an index into entries, so it holds only as long as that list is not changed.
    const auto match = MatchBusiness(name, entries, list);
    QCOMPARE(match ? entries[*match].category + " " + entries[*match].name : QString(), business);
}

void ScanRulesTest::bracketQuantity_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("quantity");
    QTest::newRow("[2]") << "相册10寸[2]" << true << 2;
    // Brackets without a number give 0, while a name without a proper pair gives 1. The closing
    // bracket has to come after the opening one, so ]3[ counts as having none.
    QTest::newRow("[]") << "相册10寸[]" << true << 0;
    QTest::newRow("]3[") << "相册10寸]3[" << true << 1;
    QTest::newRow("[5本]") << "相册10寸[5本]" << true << 5;
    QTest::newRow("none") << "相册10寸" << true << 1;
    QTest::newRow("switched off") << "相册10寸[2]" << false << 1;
    QTest::newRow("ten digits") << "相册10寸[1234567890]" << true << kMostPieces;
    QTest::newRow("negative") << "相册10寸[-5]" << true << 0;
}

void ScanRulesTest::bracketQuantity() {
    QFETCH(QString, name);
    QFETCH(bool, on);
    QFETCH(int, quantity);
    QCOMPARE(BracketQuantity(name, on), quantity);
}

void ScanRulesTest::picturesAreToldApart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    for (const char* name : {"a.JPG", "b.jpeg", "c.tif", "d.TGA", "e.bmp", "f.png", "g.webp"})
        QTest::newRow(name) << name << true;
    // Only the last extension counts, so photo.jpg.bak is no picture; upper and lower case make no
    // difference, as a.JPG above shows.
    for (const char* name : {"Thumbs.db", "notes.txt", "photo.jpg.bak", "noextension"})
        QTest::newRow(name) << name << false;
}

void ScanRulesTest::picturesAreToldApart() {
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QCOMPARE(LooksLikeImageFile("/shop/" + name), picture);
    QCOMPARE(NotMeasuredText({}), QString());
    // The message gives the full count of 6 but names only the first five, with 等 for the rest. An
    // empty list gives no text, so there is nothing to report.
    QCOMPARE(NotMeasuredText({"1", "2", "3", "4", "5", "6"}),
             QString("有6个图片文件无法测量尺寸，未加入列表：1、2、3、4、5等"));
}

void ScanRulesTest::businessScanOfFolder() {
    TempDataFolder dir;
    const QString root = dir.filePath("相册10寸[4]");
    QDir().mkpath(root + "/相册12寸[2]/相册10寸[9]"); // second level: never looked at
    QDir().mkpath(root + "/杂物");
    touch(root + "/相册10寸[3].jpg");
    const QList<BusinessEntry> entries{{"相册", "10寸", "本", "100"},
                                       {"相册", "12寸", "本", "150"}};
    BusinessScanSettings settings;
    BusinessScanList list;
    list.scan(root, settings, entries, {});
    // 杂物 names no business and adds no row. The scanned folder itself comes first, and remarks
    // start at its name, not at the full path.
    QCOMPARE(list.rows().size(), 2); // the folder itself and 相册12寸[2]; single prints off
    QCOMPARE(list.rows()[0].quantity, QString("4"));
    QCOMPARE(list.rows()[0].remark, QString("相册10寸[4]"));
    QCOMPARE(list.rows()[1].remark, QDir::toNativeSeparators("相册10寸[4]/相册12寸[2]"));
    QCOMPARE(list.rows()[1].subtotal, QString("300.00"));
    settings.singles = true;
    settings.albumQuantity = false;
    // A second scan appends to the list, so rows 2 to 4 are new: the folder, the single print and
    // the subfolder. Both albums now count 1 in spite of their brackets, while the print keeps its
    // 3.
    list.scan(root, settings, entries, {});
    QCOMPARE(list.rows().size(), 5);
    QCOMPARE(list.rows()[2].quantity, QString("1"));
    QCOMPARE(list.rows()[3].quantity, QString("3"));
    QCOMPARE(list.rows()[4].quantity, QString("1"));
    QCOMPARE(list.totalQuantity(), 4 + 2 + 1 + 3 + 1);
    // 4 × 100 + 2 × 150 from the first scan, then 100 + 3 × 100 + 150 from the second, make 1250.
    QCOMPARE(list.totalMoneyText(), QString("1250.00"));
    Order order;
    list.appendToOrder(order);
    QCOMPARE(order.lineCount(), 5);
    QCOMPARE(order.line(4).at(OrderLine::Category), QString("相册"));
    QCOMPARE(order.line(4).at(OrderLine::Subtotal), QString("150.00"));
}

// A QCoreApplication is enough, because QImage and its reader and writer need no window system.
// The .moc has to be included since the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(ScanRulesTest)
#include "tst_scanrules.moc"

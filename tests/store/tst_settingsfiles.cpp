/*
 * Checks how settings are read from disk and written back: ProfileFile for files of sections and
 * keys, ListFile for files with one field per line, and the Settings helpers used alongside them.
 * The tests work in a temporary folder of their own, put bytes there directly or through the
 * class, and compare the values read or the raw file. Raw comparison makes line ends, encoding and
 * the order of lines part of what is checked.
 */
#include "TestData.h"
#include "store/ListFile.h"
#include "store/ProfileFile.h"
#include "store/TextCodec.h"

#include <QtTest>

class SettingsFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesMatchWithoutCase();
    void absentKeyVersusNonNumber();
    void writeReplacesInPlaceAndKeepsTheRest();
    void writeAddsToSectionAndCreatesFile();
    void gbkFileWrittenElsewhereIsRead();
    void longValuesAreNeverCut();
    void absentMarkerWritesZero();
    void lineBreakMarkerRoundTrip();
    void listFileRecords();
    void listFileSaveRewrites();
};

void SettingsFilesTest::namesMatchWithoutCase() {
    TempDataFolder dir;
    // The section and keys are spelled here in other cases than in the lookups below. The path
    // also shows that a backslash comes back as written and is not taken for an escape.
    dir.writeFile("Bak.ini", "[baksEting]\r\nautobak=1\r\nBakPath=D:\\bak\r\n");
    ProfileFile bak(dir.filePath("Bak.ini"));
    QCOMPARE(bak.readInt("BakSeting", "AutoBak", 101), 1);
    QCOMPARE(bak.readString("BAKSETING", "bakpath"), QString("D:\\bak"));
}

// A default stands in only for an absent key or file. Once the key is there its text decides, by
// its leading number: " 12mm" gives 12, and an empty value gives 0 and not the 7 passed in.
void SettingsFilesTest::absentKeyVersusNonNumber() {
    TempDataFolder dir;
    dir.writeFile("print.ini", "[Setting]\r\nPaperWidth=abc\r\nPaperLeft=\r\nTitlePos= 12mm\r\n");
    ProfileFile ini(dir.filePath("print.ini"));
    QCOMPARE(ini.readInt("Setting", "PaperWidth", 1), 0);  // present, not a number
    QCOMPARE(ini.readInt("Setting", "PaperHeight", 1), 1); // absent: the default
    QCOMPARE(ini.readInt("Setting", "PaperLeft", 7), 0);   // present and empty
    QCOMPARE(ini.readInt("Setting", "TitlePos", 0), 12);
    QCOMPARE(ini.readString("Setting", "Missing", "dflt"), QString("dflt"));
    QCOMPARE(ProfileFile(dir.filePath("none.ini")).readInt("a", "b", 5), 5);
}

void SettingsFilesTest::writeReplacesInPlaceAndKeepsTheRest() {
    TempDataFolder dir;
    dir.writeFile("Bak.ini", "; shop notes\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nx=3\r\n");
    ProfileFile ini(dir.filePath("Bak.ini"));
    // The write finds x in [A] whatever the case, and the line takes the caller's spelling, X=9.
    // The note, the blank line and the x of [B] have to come through untouched.
    QVERIFY(ini.writeString("a", "X", "9"));
    QCOMPARE(dir.readFile("Bak.ini"),
             QByteArray("; shop notes\r\n[A]\r\nX=9\r\ny=2\r\n\r\n[B]\r\nx=3\r\n"));
    QCOMPARE(ini.readString("B", "x"), QString("3"));
}

void SettingsFilesTest::writeAddsToSectionAndCreatesFile() {
    TempDataFolder dir;
    ProfileFile ini(dir.filePath("Bak.ini"));
    // Constructing a ProfileFile does not create the file; the first write does.
    QVERIFY(!ini.exists());
    QVERIFY(ini.writeString("BakSeting", "AutoBak", "1"));
    QVERIFY(ini.writeString("ScanSeting", "flag", "张"));
    // [ScanSeting] already follows, so this key has to go in at the end of the first section,
    // before the blank line, and not at the end of the file.
    QVERIFY(ini.writeString("BakSeting", "BakPath", "/srv/bak"));
    const QByteArray expected = TextCodec::toLocal8(
        "[BakSeting]\r\nAutoBak=1\r\nBakPath=/srv/bak\r\n\r\n[ScanSeting]\r\nflag=张\r\n");
    QCOMPARE(dir.readFile("Bak.ini"), expected);
    QVERIFY(!dir.readFile("Bak.ini").startsWith("\xEF\xBB\xBF"));
}

void SettingsFilesTest::gbkFileWrittenElsewhereIsRead() {
    TempDataFolder dir;
    // "[Setting]\nCustomInfo=影楼" as another program writes it in code page 936.
    dir.writeFile("print.ini", QByteArray("[Setting]\r\nCustomInfo=") +
                                   QByteArray::fromHex("d3b0c2a5") + "\r\n");
    ProfileFile ini(dir.filePath("print.ini"));
    QCOMPARE(ini.readString("Setting", "CustomInfo"), QString("影楼"));
    QVERIFY(ini.writeString("Setting", "Endmsg", "谢谢"));
    // The rewrite must keep the bytes of the old value and store the new one in the same encoding:
    // d0bb twice is 谢谢 in code page 936.
    QVERIFY(dir.readFile("print.ini").contains(QByteArray::fromHex("d3b0c2a5")));
    QVERIFY(dir.readFile("print.ini").contains(QByteArray::fromHex("d0bbd0bb")));
}

void SettingsFilesTest::longValuesAreNeverCut() {
    TempDataFolder dir;
    ProfileFile ini(dir.filePath("print.ini"));
    // In code page 936 these 300 characters take 600 bytes, more than a fixed buffer of 255 or 512
    // would hold.
    const QString longText(300, u'影');
    QVERIFY(ini.writeString("Setting", "CustomInfo", longText));
    QCOMPARE(ini.readString("Setting", "CustomInfo"), longText);
}

void SettingsFilesTest::absentMarkerWritesZero() {
    TempDataFolder dir;
    ProfileFile bak(dir.filePath("Bak.ini"));
    // The first read finds no key, gives 0 and also stores that 0 in the file, as the next check
    // shows. A value that is present is returned as it stands.
    QCOMPARE(Settings::readIntInitialisingAbsent(bak, "BakSeting", "AutoBak"), 0);
    QCOMPARE(bak.readString("BakSeting", "AutoBak"), QString("0"));
    bak.writeString("BakSeting", "AutoBak", "2");
    QCOMPARE(Settings::readIntInitialisingAbsent(bak, "BakSeting", "AutoBak"), 2);
}

void SettingsFilesTest::lineBreakMarkerRoundTrip() {
    TempDataFolder dir;
    ProfileFile ini(dir.filePath("print.ini"));
    // An entry ends with its line, so a break inside a value has to be replaced by a marker before
    // it is written.
    const QString twoLines = QStringLiteral("感谢惠顾！\r\n欢迎下次再来！");
    ini.writeString("Setting", "Endmsg", Settings::encodeLineBreaks(twoLines));
    QCOMPARE(ini.readString("Setting", "Endmsg"), QString("感谢惠顾！[回车]欢迎下次再来！"));
    QCOMPARE(Settings::decodeLineBreaks(ini.readString("Setting", "Endmsg")), twoLines);
    // A bare line feed gets the same marker as a CRLF, and decoding gives CRLF, so only texts with
    // CRLF breaks come back exactly.
    QCOMPARE(Settings::encodeLineBreaks("a\nb"), QString("a[回车]b"));
}

void SettingsFilesTest::listFileRecords() {
    TempDataFolder dir;
    dir.writeFile("Size.ini", TextCodec::toLocal8("6寸\r\n15.2\r\n10.2\r\n7寸\r\n17.8\r\n12.7\r\n"
                                                  "大幅\r\n"));
    // Nothing in the file marks where a record starts; lines are simply taken three at a time.
    // Seven lines give two full records and a third that is filled up with empty fields.
    const QList<QStringList> sizes = ListFile(dir.filePath("Size.ini"), 3).load();
    QCOMPARE(sizes.size(), 3);
    QCOMPARE(sizes[0], QStringList({"6寸", "15.2", "10.2"}));
    QCOMPARE(sizes[2], QStringList({"大幅", "", ""}));
    QVERIFY(ListFile(dir.filePath("missing.ini"), 2).load().isEmpty());
}

void SettingsFilesTest::listFileSaveRewrites() {
    TempDataFolder dir;
    dir.writeFile("ScandRule.ini", "old\r\nrows\r\nthat\r\ngo\r\n");
    ListFile rules(dir.filePath("ScandRule.ini"), 2);
    // The empty last field still takes up a line; without it, records that followed would shift by
    // one field.
    QVERIFY(rules.save({{"相纸", "富士"}, {"布纹", ""}}));
    QCOMPARE(dir.readFile("ScandRule.ini"), TextCodec::toLocal8("相纸\r\n富士\r\n布纹\r\n\r\n"));
    QCOMPARE(rules.load(), QList<QStringList>({{"相纸", "富士"}, {"布纹", ""}}));
    QVERIFY(rules.save({}));
    QCOMPARE(dir.readFile("ScandRule.ini"), QByteArray());
}

QTEST_GUILESS_MAIN(SettingsFilesTest)
#include "tst_settingsfiles.moc"

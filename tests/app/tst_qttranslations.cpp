/*
 * Checks that Qt's own dialogs speak Chinese once installQtTranslations has run on the application
 * object. Installed translators stay on the one application shared by all the tests, so state
 * carries over: the English check needs an application without them, and the later tests install
 * the catalogue on first need through chineseInstalled(). The texts are read from real dialogs
 * that are built but not shown.
 */
#include "app/QtTranslations.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QMessageBox::StandardButtons kFourButtons =
    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel;

QString buttonText(QMessageBox::StandardButton which) {
    QMessageBox box;
    box.setStandardButtons(kFourButtons);
    QAbstractButton* button = box.button(which);
    // The marker text makes a comparison fail readably where a null button would crash.
    return button ? button->text() : QStringLiteral("(no button)");
}

// Qt's Chinese catalogue, installed once for the rest of the run.
bool chineseInstalled() {
    // A failed first try is remembered as well, so later callers fail at once without another
    // attempt.
    static const bool installed = installQtTranslations(*qApp);
    return installed;
}

QStringList buttonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts.append(button->text());
    return texts;
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the slots in the order declared here, so this one must stay first: after an
    // installation the buttons are no longer English.
    void missingCatalogueKeepsEnglish();
    void standardButtonsSpeakChinese_data();
    void standardButtonsSpeakChinese();
    void printFileAndFontDialogsSpeakChinese();
};

// Runs first, before anything is installed.
void TestQtTranslations::missingCatalogueKeepsEnglish() {
    QTemporaryDir empty;
    QVERIFY(!installQtTranslations(*qApp, empty.path()));
    QCOMPARE(buttonText(QMessageBox::Ok), QStringLiteral("OK"));
    QCOMPARE(buttonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
}

void TestQtTranslations::standardButtonsSpeakChinese_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是(&Y)");
    QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否(&N)");
    QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
}

void TestQtTranslations::standardButtonsSpeakChinese() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QVERIFY2(chineseInstalled(), "Qt's Chinese catalogue (qt6-translations-l10n) is missing");
    QCOMPARE(buttonText(QMessageBox::StandardButton(button)), text);
}

void TestQtTranslations::printFileAndFontDialogsSpeakChinese() {
    QVERIFY2(chineseInstalled(), "Qt's Chinese catalogue (qt6-translations-l10n) is missing");
    QPrinter printer;
    QPrintDialog print(&printer);
    QCOMPARE(print.windowTitle(), QStringLiteral("打印"));
    QVERIFY2(buttonTexts(print).contains(QStringLiteral("打印(&P)")),
             qPrintable(buttonTexts(print).join(u' ')));

    QFileDialog save;
    // A native dialog would bring the platform's texts; Qt's own widget dialog takes them from the
    // catalogue.
    save.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode comes before the checks because it decides the title and the accept label.
    save.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(save.windowTitle(), QStringLiteral("另存为"));
    QCOMPARE(save.labelText(QFileDialog::Accept), QStringLiteral("保存(&S)"));
    QCOMPARE(save.labelText(QFileDialog::Reject), QStringLiteral("取消"));

    QFontDialog font;
    QCOMPARE(font.windowTitle(), QStringLiteral("选择字体"));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"

// Opens the cashier screen on a data folder with a few lines, and the screens
// whose lists and captions run short on a small display, and saves a picture
// of each as the operator sees it. Not a test: run it by hand under Xvfb at
// the display size to look at, e.g.
//
//   xvfb-run -s "-screen 0 1024x768x24" screen_shots DATA_DIR LOGIN PASSWORD OUT_DIR

#include "DialogDriver.h"
#include "ScriptedPrompter.h"

#include "app/COrderEntryDlg.h"
#include "customers/CCustomerDlg.h"
#include "order/PriceListPanel.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandTable.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

QString g_out;

void save(QWidget& widget, const QString& name) {
    QTest::qWait(300);
    widget.grab().save(QDir(g_out).filePath(name + QStringLiteral(".png")));
}

// A dialog as it opens, fitted to the display as the window manager would.
DialogDriver::Step shot(const QString& name, std::function<void(QDialog&)> more = {}) {
    return [name, more](QDialog& dialog) {
        const QSize screen = dialog.screen()->availableSize();
        dialog.resize(dialog.size().boundedTo(screen));
        if (more)
            more(dialog);
        save(dialog, name);
    };
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    g_out = args.at(4);
    QDir().mkpath(g_out);
    Database db;
    ScriptedPrompter prompter;
    SystemClock clock;
    AppContext context(DataFolderFiles(args.at(1)), db, prompter, clock);
    DialogDriver dialogs;
    context.runModal = dialogs.runner();
    COrderEntryDlg window(context);
    dialogs.then(DialogDriver::logIn(args.at(2), args.at(3)));
    if (window.initialise() != COrderEntryDlg::Start::Running)
        return 1;
    // Without a window manager nobody maximises the window.
    window.setGeometry(window.screen()->availableGeometry());
    CGridCtrl* prices = window.priceListPanel()->priceGrid();
    for (int row = 1; row < prices->rowCount() && row <= 4; ++row)
        Q_EMIT prices->doubleClicked(row, 2);
    save(window, QStringLiteral("cashier"));

    // The area scan with totals as large as a big job gives, then its rules.
    dialogs.then([&dialogs](QDialog& dialog) {
        shot(QStringLiteral("areascan"), [](QDialog& scan) {
            for (const auto& [id, text] :
                 {std::pair{1024, "123456"}, std::pair{1021, "98765.4321"},
                  std::pair{1022, "1234567.89"}})
                findCtrl<QLabel>(&scan, id)->setText(QString::fromUtf8(text));
        })(dialog);
        dialogs.then(shot(QStringLiteral("scanrules")));
        DialogDriver::click(dialog, 1008);
    });
    window.commands().execute(CommandId::AreaScan);
    // The customer records, then the deposits and write-offs of the first customer.
    dialogs.then([&dialogs](QDialog& dialog) {
        auto& records = static_cast<CCustomerDlg&>(dialog);
        save(dialog, QStringLiteral("customers"));
        records.grid()->setFocusCell(1, 1);
        dialogs.then(shot(QStringLiteral("deposits")));
        DialogDriver::click(dialog, 1012);
        dialogs.then(shot(QStringLiteral("writeoff")));
        DialogDriver::click(dialog, 1014);
    });
    window.commands().execute(CommandId::Customers);
    return 0;
}

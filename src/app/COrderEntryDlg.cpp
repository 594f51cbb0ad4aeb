/*
 * Runs the cashier's main window from start to exit. The constructor builds the panels and ties
 * buttons and menu entries to one command table; initialise() then opens the database, logs the
 * operator in and shows the window, and must be called before the window is used. Commands reach
 * the order flow, the dialogs here or the handlers that other modules register through a shared
 * CommandContext. Every way of closing the dialog passes through done(), where the automatic
 * backup and the saving of column widths take place once.
 */
#include "app/COrderEntryDlg.h"
#include "order/OrderReceiptPrint.h"

#include "admin/AdminCommands.h"
#include "admin/BackupProgress.h"
#include "app/CAboutDlg.h"
#include "app/CChangePwdDlg.h"
#include "app/CLoginDlg.h"
#include "app/ExitActions.h"
#include "app/Login.h"
#include "app/MainMenu.h"
#include "app/StatusTexts.h"
#include "core/ProgramTitle.h"
#include "customers/CustomerCommands.h"
#include "order/CashierPanel.h"
#include "order/OrderColumnWidths.h"
#include "order/OrderFlow.h"
#include "order/OrderPanel.h"
#include "order/OrderReceipt.h"
#include "order/OrderScreen.h"
#include "order/PriceListPanel.h"
#include "photo/PhotoCommands.h"
#include "pricing/PriceCommands.h"
#include "print/PrintCommands.h"
#include "reports/ReportCommands.h"
#include "scan/ScanScreens.h"
#include "store/Database.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandContext.h"
#include "ui/WidgetLook.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

COrderEntryDlg::COrderEntryDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_commands(context.session, context.prompter, this) {
    setWindowTitle(programTitle());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setProperty("ctrlId", 102);
    // The order matters: the menu is built from the command table, and buttons are connected only
    // if their command is already in it. The handlers come last, as they need the order flow and
    // screen that buildWindow creates.
    m_commands.addStandardCommands();
    buildWindow();
    connectCommandButtons();
    installOwnHandlers();
}

COrderEntryDlg::~COrderEntryDlg() {
    // The order screen watches the cashier's boxes: it goes before they do.
    delete m_orderFlow;
    // The flow was built on a reference to the screen, so the screen must outlive it.
    delete m_orderScreen;
}

void COrderEntryDlg::buildWindow() {
    m_toolBar = BuildToolBar(this);
    m_priceList = new PriceListPanel(this);
    m_orderPanel = new OrderPanel(this);
    m_cashier = new CashierPanel(this);
    // The screen takes the three panels and the flow takes the screen, so they can only be created
    // in this order.
    m_orderScreen = new OrderScreen(m_context, m_priceList, m_orderPanel, m_cashier, this);
    m_orderFlow = new OrderFlow(*m_orderScreen, this);

    auto* left = new QVBoxLayout;
    left->addWidget(m_priceList);
    left->addWidget(m_orderPanel, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(m_cashier, 0, Qt::AlignTop);

    m_layout = new QVBoxLayout(this);
    m_layout->setMenuBar(BuildMainMenu(this, m_commands));
    m_layout->addWidget(m_toolBar);
    m_layout->addLayout(body, 1);
    // Runs after the panels are in place, since it works on the boxes already in the window.
    WidgetLook::nameBoxesByTheirLabels(this);
    ShowCashierKeys(this);
}

void COrderEntryDlg::connectCommandButtons() {
    // Searches the whole window, panels included. A button's ctrlId doubles as its command number;
    // buttons without one, or with a number the command table does not know, stay unconnected
    // here. Buttons created later are not covered.
    const auto buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        const QVariant id = button->property("ctrlId");
        if (!id.isValid() || !m_commands.contains(id.toInt()))
            continue;
        const int command = id.toInt();
        connect(button, &QAbstractButton::clicked, this,
                [this, command] { m_commands.execute(command); });
    }
}

void COrderEntryDlg::installOwnHandlers() {
    // Goes straight to reject and so skips the question that closeEvent asks, while done() still
    // runs the exit actions.
    m_commands.setHandler(CommandId::Exit, [this] { reject(); });
    m_commands.setHandler(CommandId::GoToCustomer, [this] {
        QComboBox* box = m_cashier->customerBox();
        box->setFocus(Qt::ShortcutFocusReason);
        box->lineEdit()->selectAll();
    });
    m_commands.setHandler(CommandId::GoToPrices, [this] { m_orderScreen->focusNextOrder(); });
    m_commands.setHandler(CommandId::GoToCash, [this] {
        QLineEdit* cash = m_cashier->cashEdit();
        cash->setFocus(Qt::ShortcutFocusReason);
        cash->selectAll();
    });
    m_commands.setHandler(CommandId::ChangePassword, [this] { changePassword(); });
    m_commands.setHandler(CommandId::MenuAbout, [this] { showAbout(); });
    m_commands.setHandler(CommandId::MenuHelp, [this] { openGuide(); });
    connectOrderCommands();
    // Held in a member, so it outlives this function and handlers registered below can go on using
    // it. The two empty members are callbacks; endProgram is filled in before the modules see the
    // context.
    m_commandContext.reset(new CommandContext{m_commands, m_context, this, *m_orderScreen, {}, {}});
    // After a restore the data in memory no longer matches the file: leave
    // through the exit actions, without the exit question.
    m_commandContext->endProgram = [this] { done(QDialog::Accepted); };
    for (auto connectCommands :
         {connectAdminCommands, connectCustomerCommands, connectPriceCommands, connectPrintCommands,
          connectReportCommands, connectScanCommands, connectPhotoCommands})
        connectCommands(*m_commandContext);
}

void COrderEntryDlg::connectOrderCommands() {
    // The lambdas copy the pointer, so they hold no reference to this function's local variable.
    OrderFlow* flow = m_orderFlow;
    m_commands.setHandler(CommandId::SaveOrder, [flow] { flow->saveOrder(); });
    m_commands.setHandler(CommandId::PrintReceiptOnly, [flow] { flow->printOnly(); });
    m_commands.setHandler(CommandId::MenuNewOrder, [flow] { flow->newOrder(); });
    m_commands.setHandler(CommandId::MenuPreviousOrder, [flow] { flow->previousOrder(); });
    m_commands.setHandler(CommandId::MenuNextOrder, [flow] { flow->nextOrder(); });
    m_commands.setHandler(CommandId::MenuDeleteOrder, [flow] { flow->deleteCurrentOrder(); });
    m_commands.setHandler(CommandId::MenuFindOrder, [flow] { flow->findOrder(); });
    // The flow decides when a receipt is printed; the window supplies the how, reading the values
    // from the screen at that moment.
    flow->printReceipt = [this] {
        PrintOrderReceipt(this, m_context.files, m_orderScreen->receiptValues(), m_context.prompter,
                          m_context.printerChooser);
    };
}

COrderEntryDlg::Start COrderEntryDlg::initialise() {
    setWindowIcon(WidgetLook::appIcon());
    m_orderPanel->setColumnWidths(OrderColumnWidths::load(ProfileFile(m_context.files.bakIni())));
    // Without a database this returns before any login and without done(), so no exit actions run
    // here.
    if (!openDatabase())
        return Start::NoDatabase;

    m_orderScreen->start();
    m_cashier->applyFigureLooks();
    m_cashier->printReceiptBox()->setChecked(true);
    // Kept for later instead of returning at once: the setup below runs after a failed login too,
    // and only then is the window closed.
    const bool loggedIn = logIn();

    ApplyToolBarIcons(m_toolBar);
    m_cashier->paymentBox()->setCurrentIndex(0);
    WidgetLook::setLabelLook(m_priceList->hintLabel(), Qt::blue, 12, false);
    // Must follow the login, because the operator's name is written into the bar once, when it is
    // created.
    createStatusBar();
    m_orderScreen->drawOrderNumber();

    if (!loggedIn) {
        // Leaves through the usual exit actions, without the exit question.
        m_closeWithoutAsking = true;
        done(QDialog::Rejected);
        return Start::LoginFailed;
    }
    showMaximized();
    m_orderScreen->focusNextOrder();
    return Start::Running;
}

bool COrderEntryDlg::openDatabase() {
    try {
        const QStringList messages = DataStore::open(m_context.db, m_context.files);
        // These messages do not stop the start; only a DbError does.
        for (const QString& message : messages)
            m_context.prompter.warn(this, message);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, DataStore::connectionFailedText() + u'\n' + e.text());
        return false;
    }
    return true;
}

bool COrderEntryDlg::logIn() {
    CLoginDlg dialog(m_context, this);
    // Whether the dialog was confirmed is not looked at. After a cancel the name and password are
    // empty, and Login::check decides on them like any other entry.
    m_context.runModal(dialog);
    Login::Result result;
    try {
        result = Login::check(m_context.db, dialog.loginName(), dialog.password());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return false;
    }
    const QString message = Login::message(result.outcome);
    // An accepted login can carry a message too, so this comes before the outcome is tested.
    if (!message.isEmpty())
        m_context.prompter.notice(this, message);
    if (result.outcome != Login::Outcome::Accepted)
        return false;
    // Set before the password dialog opens, since that dialog takes the operator's name from the
    // session. If the change is cancelled, the session is emptied again.
    m_context.session = OperatorSession::from(result.op);
    m_context.db.setActingOperator(result.op.login);
    if (Login::mustChooseNewPassword(dialog.password(),
                                     DataStore::initialPassword(m_context.files))) {
        // Cancelling ends the program as a failed login does: the initial
        // password is known to everyone who read the README.
        const auto change = CChangePwdDlg::required(m_context, dialog.password(), this);
        if (m_context.runModal(*change) != QDialog::Accepted) {
            m_context.session = OperatorSession();
            return false;
        }
    }
    return true;
}

void COrderEntryDlg::createStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setProperty("ctrlId", 3);
    m_statusBar->setSizeGripEnabled(false);
    auto* greeting = new QLabel(StatusTexts::greeting(m_context.clock.now().date()), m_statusBar);
    greeting->setObjectName(QStringLiteral("greetingPart"));
    greeting->setFixedWidth(250);
    auto* operatorPart =
        new QLabel(StatusTexts::operatorLine(m_context.session.name()), m_statusBar);
    operatorPart->setObjectName(QStringLiteral("operatorPart"));
    operatorPart->setFixedWidth(200);
    auto* about = new QLabel(StatusTexts::aboutLine(), m_statusBar);
    about->setObjectName(QStringLiteral("aboutPart"));
    auto* database = new QLabel(StatusTexts::databaseLine(m_context.db.location()), m_statusBar);
    database->setObjectName(QStringLiteral("databasePart"));
    m_statusBar->addWidget(greeting);
    m_statusBar->addWidget(operatorPart);
    // The stretch gives this part the spare width; the permanent widget after it stays at the
    // right edge.
    m_statusBar->addWidget(about, 1);
    m_statusBar->addPermanentWidget(database);
    m_layout->addWidget(m_statusBar);
}

void COrderEntryDlg::changePassword() {
    CChangePwdDlg dialog(m_context, this);
    // The dialog reports its own result, so nothing is left to do with the return value.
    m_context.runModal(dialog);
}

void COrderEntryDlg::showAbout() {
    CAboutDlg dialog(this);
    m_context.runModal(dialog);
}

QString COrderEntryDlg::guidePath() {
    // The guide is looked for beside the executable, whatever the current directory is.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("guide.html"));
}

void COrderEntryDlg::openGuide() {
    const QString path = guidePath();
    // Tested first so that a missing file and a browser that will not open get different messages.
    // Both name the path, so the operator can find the page himself.
    if (!QFileInfo::exists(path)) {
        m_context.prompter.warn(
            this, QStringLiteral("找不到帮助文件：%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!m_context.openUrl(QUrl::fromLocalFile(path)))
        m_context.prompter.warn(this, QStringLiteral("无法打开帮助页面，请用浏览器打开：%1")
                                          .arg(QDir::toNativeSeparators(path)));
}

void COrderEntryDlg::closeEvent(QCloseEvent* event) {
    // With the flag set the question is not asked at all. A refusal ignores the event, which keeps
    // the window open; otherwise the base class closes through reject() and so reaches done().
    if (!m_closeWithoutAsking &&
        !m_context.prompter.ask(this, QStringLiteral("确认"), QStringLiteral("是否退出本软件？"),
                                Prompter::Answer::Yes)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void COrderEntryDlg::keyPressEvent(QKeyEvent* event) {
    // Enter must not trigger any button of the cashier screen; Esc leaves
    // through the dialog's own reject, without the exit question.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Both accept() and reject() of QDialog end here, which makes it the one place for exit work. The
// actions run before the base class hides the window, so their progress and warnings still have it
// behind them.
void COrderEntryDlg::done(int result) {
    runExitActions();
    QDialog::done(result);
}

void COrderEntryDlg::runExitActions() {
    if (m_exitActionsDone)
        return;
    // Set before the work starts, so a second done(), even one arriving while the backup runs,
    // does not start it again.
    m_exitActionsDone = true;
    if (m_context.db.isOpen()) {
        try {
            ExitActions::runAutomaticBackup(
                m_context.db, m_context.files, m_context.clock.now(),
                [this](Database& db, const QString& folder, const QDateTime& moment) {
                    return BackupWithProgress(this, db, folder, moment);
                });
        } catch (const DbError& e) {
            // A failed backup is reported but does not hold up the exit; the column widths are
            // still saved below.
            m_context.prompter.warn(this, QStringLiteral("自动备份数据库失败：%1").arg(e.text()));
        }
    }
    const ProfileFile bakIni(m_context.files.bakIni());
    // Saved even when no database is open, to the same file that initialise() loads them from.
    if (!OrderColumnWidths::save(bakIni, m_orderPanel->columnWidths()))
        informNotSaved(m_context.prompter, this, bakIni.writeError());
}

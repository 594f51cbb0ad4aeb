#pragma once

#include "ui/CommandTable.h"

#include <QDialog>

#include <memory>

struct AppContext;
struct CommandContext;
class CashierPanel;
class OrderFlow;
class OrderPanel;
class OrderScreen;
class PriceListPanel;
class QLabel;
class QStatusBar;

// The cashier screen and the hub of the program. It runs for the whole life
// of the process; every other screen is opened from its toolbar and menu
// through the command table, after the operator's permission is tested.
class COrderEntryDlg : public QDialog {
    Q_OBJECT
public:
    enum class Start {
        Running,    // logged in, shown maximised
        NoDatabase, // the window stays open, empty and without login
        LoginFailed // the window has already ended, without the exit question
    };

    explicit COrderEntryDlg(AppContext& context, QWidget* parent = nullptr);
    ~COrderEntryDlg() override;

    // The start-up steps in their order: grids, database, login, looks,
    // status bar, new order number, maximised window.
    Start initialise();

    CommandTable& commands() { return m_commands; }
    PriceListPanel* priceListPanel() const { return m_priceList; }
    OrderPanel* orderPanel() const { return m_orderPanel; }
    CashierPanel* cashierPanel() const { return m_cashier; }
    OrderScreen* orderScreen() const { return m_orderScreen; }
    OrderFlow* orderFlow() const { return m_orderFlow; }
    QWidget* toolBar() const { return m_toolBar; }
    // Null until the database is open and the operator has logged in.
    QStatusBar* statusBar() const { return m_statusBar; }

    static QString guidePath();

public slots:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void connectCommandButtons();
    void installOwnHandlers();
    void connectOrderCommands();
    bool openDatabase();
    bool logIn();
    void createStatusBar();
    void changePassword();
    void showAbout();
    void openGuide();
    void runExitActions();

    AppContext& m_context;
    CommandTable m_commands;
    std::unique_ptr<CommandContext> m_commandContext;
    class QVBoxLayout* m_layout = nullptr;
    QWidget* m_toolBar = nullptr;
    PriceListPanel* m_priceList = nullptr;
    OrderPanel* m_orderPanel = nullptr;
    CashierPanel* m_cashier = nullptr;
    OrderScreen* m_orderScreen = nullptr;
    OrderFlow* m_orderFlow = nullptr;
    QStatusBar* m_statusBar = nullptr;
    bool m_closeWithoutAsking = false;
    bool m_exitActionsDone = false;
};

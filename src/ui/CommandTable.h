#pragma once

#include "core/Operator.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class OperatorSession;
class Prompter;
class QWidget;

// Command numbers of the main window's toolbar, buttons and menu.
namespace CommandId {
enum : int {
    Exit = 2,
    BusinessPrices = 1005,
    SqmPrices = 1006,
    PrintSettings = 1007,
    Customers = 1076,
    Statistics = 1019,
    Users = 1021,
    ChangePassword = 1101,
    Backup = 1022,
    AreaScan = 1015,
    PhotoSelect = 1008,
    IrregularArea = 1020,
    BusinessScan = 1103,
    ExportExcel = 1023,
    PrintReceiptOnly = 1029,
    FindCustomer = 1099,
    SaveOrder = 1041,
    MenuBusinessPrices = 32774,
    MenuSqmPrices = 32775,
    MenuPrintSettings = 32776,
    MenuCustomers = 32790,
    MenuCustomerPrices = 32793,
    MenuAreaScan = 32777,
    MenuBusinessScan = 32780,
    MenuIrregularArea = 32779,
    MenuPhotoSelect = 32778,
    MenuDeposits = 32791,
    MenuDebtWriteOff = 32792,
    MenuHistoryQuery = 32781,
    MenuDebtStatistics = 32782,
    MenuSalesStatistics = 32783,
    MenuUsers = 32787,
    MenuChangePassword = 32788,
    MenuBackup = 32789,
    MenuAuditLog = 32799,
    MenuNewOrder = 32797,
    MenuPreviousOrder = 32794,
    MenuNextOrder = 32795,
    MenuDeleteOrder = 32796,
    MenuFindOrder = 32798,
    MenuHelp = 32785,
    MenuAbout = 32784,
    // The cashier's keys that put the cursor into a box of the screen.
    GoToCustomer = 33001,
    GoToCash = 33002,
    GoToPrices = 33003,
};
} // namespace CommandId

// The one place where a command meets its permission and its handler. Menu
// items that act "as" a button share that button's entry, so a screen is
// connected once, by the button's number, and the permission is tested the
// same way for both. A command without a handler does nothing after the test.
class CommandTable {
public:
    using Handler = std::function<void()>;

    CommandTable(const OperatorSession& session, Prompter& prompter, QWidget* promptParent);

    // Every command of the main window with its permission, as shipped.
    void addStandardCommands();

    void add(int id, const QString& label, std::optional<Permission> permission);
    // Makes `alias` run the command `target`.
    void alias(int alias, int target);
    void setHandler(int id, Handler handler);

    // Tests the operator's flag and runs the handler. Returns false when the
    // command was refused (the refusal has been shown) or is unknown.
    bool execute(int id);

    bool contains(int id) const;
    QString label(int id) const;
    std::optional<Permission> permission(int id) const;
    QList<int> ids() const;

    static QString refusalText();

private:
    struct Command {
        QString label;
        std::optional<Permission> permission;
        Handler handler;
    };
    int resolve(int id) const;

    const OperatorSession& m_session;
    Prompter& m_prompter;
    QWidget* m_promptParent;
    QHash<int, Command> m_commands;
    QHash<int, int> m_aliases;
    QList<int> m_order;
};

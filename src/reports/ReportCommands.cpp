/*
 * Ties the report commands to the dialogs and the export they start. Each handler builds its
 * dialog on the stack and hands it to runModal(), so a dialog lives just as long as its call. The
 * handlers are stored and run later, so they refer to the application context and the command
 * context, which must outlive them.
 */
#include "reports/ReportCommands.h"

#include "reports/CAuditLogDlg.h"
#include "reports/CDebtStatDlg.h"
#include "reports/CHistoryQueryDlg.h"
#include "reports/CSalesStatDlg.h"
#include "reports/CStatementDlg.h"
#include "reports/CStatSelectDlg.h"
#include "reports/SpreadsheetExport.h"
#include "ui/AppContext.h"
#include "ui/CashierScreen.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

namespace {

void openHistory(AppContext& context, QWidget* parent,
                 std::optional<CHistoryQueryDlg::Preset> preset = std::nullopt) {
    CHistoryQueryDlg dialog(context, parent, std::move(preset));
    context.runModal(dialog);
}

void openDebtStatistics(AppContext& context, QWidget* parent) {
    CDebtStatDlg dialog(context, parent);
    // The callback belongs to the dialog it refers to, so that reference cannot outlast it.
    // Passing the dialog as parent puts the history above the debt statistics instead of above the
    // main window.
    dialog.openHistory = [&context, &dialog](const CHistoryQueryDlg::Preset& preset) {
        openHistory(context, &dialog, preset);
    };
    context.runModal(dialog);
}

void openSalesStatistics(AppContext& context, QWidget* parent) {
    CSalesStatDlg dialog(context, parent);
    context.runModal(dialog);
}

} // namespace

void connectReportCommands(CommandContext& context) {
    AppContext& app = context.app;
    QWidget* window = context.window;
    CommandTable& commands = context.commands;
    // The window pointer is copied because it is a local variable; app refers to the context
    // object itself and stays good after this function returns.
    context.openStatement = [&app, window](const QString& customer) {
        CStatementDlg dialog(app, customer, window);
        app.runModal(dialog);
    };
    commands.setHandler(CommandId::Statistics, [&app, window] {
        CStatSelectDlg chooser(window);
        if (app.runModal(chooser) != QDialog::Accepted)
            return;
        // The chooser is still in scope here, so its choice can be read after it closes.
        switch (chooser.choice()) {
        case 0:
            openHistory(app, window);
            break;
        case 1:
            openDebtStatistics(app, window);
            break;
        case 2:
            openSalesStatistics(app, window);
            break;
        default:
            break;
        }
    });
    commands.setHandler(CommandId::MenuHistoryQuery, [&app, window] { openHistory(app, window); });
    commands.setHandler(CommandId::MenuDebtStatistics,
                        [&app, window] { openDebtStatistics(app, window); });
    commands.setHandler(CommandId::MenuSalesStatistics,
                        [&app, window] { openSalesStatistics(app, window); });
    commands.setHandler(CommandId::MenuAuditLog, [&app, window] {
        CAuditLogDlg dialog(app, window);
        app.runModal(dialog);
    });
    // The order is fetched when the command runs, not when it is connected, so the export gets the
    // order of that moment.
    commands.setHandler(CommandId::ExportExcel, [&context] {
        ExportCurrentOrder(context.app, context.window, context.cashier.order());
    });
}

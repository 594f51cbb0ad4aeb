#include "reports/ReportCommands.h"

#include "app/AppContext.h"
#include "app/CommandTable.h"
#include "reports/CDebtStatDlg.h"
#include "reports/CHistoryQueryDlg.h"
#include "reports/CSalesStatDlg.h"
#include "reports/CStatSelectDlg.h"

namespace {

void openHistory(AppContext& context, QWidget* parent,
                 std::optional<CHistoryQueryDlg::Preset> preset = std::nullopt) {
    CHistoryQueryDlg dialog(context, parent, std::move(preset));
    context.runModal(dialog);
}

void openDebtStatistics(AppContext& context, QWidget* parent) {
    CDebtStatDlg dialog(context, parent);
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

void connectReportCommands(CommandTable& commands, AppContext& context, QWidget* window) {
    commands.setHandler(CommandId::Statistics, [&context, window] {
        CStatSelectDlg chooser(window);
        if (context.runModal(chooser) != QDialog::Accepted)
            return;
        switch (chooser.choice()) {
        case 0:
            openHistory(context, window);
            break;
        case 1:
            openDebtStatistics(context, window);
            break;
        case 2:
            openSalesStatistics(context, window);
            break;
        default:
            break;
        }
    });
    commands.setHandler(CommandId::MenuHistoryQuery,
                        [&context, window] { openHistory(context, window); });
    commands.setHandler(CommandId::MenuDebtStatistics,
                        [&context, window] { openDebtStatistics(context, window); });
    commands.setHandler(CommandId::MenuSalesStatistics,
                        [&context, window] { openSalesStatistics(context, window); });
}

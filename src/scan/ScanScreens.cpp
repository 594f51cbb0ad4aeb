/*
 * Ties three commands of the main window to their scan dialogs. Each handler builds its dialog
 * when the command fires, so customer, prices and order are those of that moment, runs it modally
 * and then tells the cashier screen that lines may have come back.
 */
#include "scan/ScanScreens.h"

#include "scan/CAreaScanDlg.h"
#include "scan/CBusinessScanDlg.h"
#include "scan/CIrregularAreaDlg.h"
#include "ui/AppContext.h"
#include "ui/CashierScreen.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

void connectScanCommands(CommandContext& context) {
    CashierScreen& cashier = context.cashier;
    // The handlers keep references, so the context and its cashier screen must live as long as a
    // command can fire.
    context.commands.setHandler(CommandId::AreaScan, [&context, &cashier] {
        CAreaScanDlg dialog(context.app, cashier.currentCustomer(), cashier.hasOwnPrices(),
                            cashier.order(), context.window);
        context.app.runModal(dialog);
        cashier.linesReturned();
    });
    context.commands.setHandler(CommandId::IrregularArea, [&context, &cashier] {
        CIrregularAreaDlg dialog(context.app, cashier.priceOwner(), cashier.order(),
                                 context.window);
        context.app.runModal(dialog);
        cashier.linesReturned();
    });
    context.commands.setHandler(CommandId::BusinessScan, [&context, &cashier] {
        CBusinessScanDlg dialog(context.app, cashier.priceOwner(), cashier.order(), context.window);
        context.app.runModal(dialog);
        cashier.linesReturned();
    });
}

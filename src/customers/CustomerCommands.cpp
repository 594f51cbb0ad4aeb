#include "customers/CustomerCommands.h"

#include "customers/CCustomerDlg.h"
#include "customers/CCustomerFindDlg.h"
#include "ui/AppContext.h"
#include "ui/CashierScreen.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

void connectCustomerCommands(CommandContext& context) {
    context.commands.setHandler(CommandId::Customers, [&context] {
        CCustomerDlg dialog(context.app, context.window);
        dialog.openCustomerPrices = context.openCustomerPrices;
        dialog.openStatement = context.openStatement;
        context.app.runModal(dialog);
        // A renamed current customer stays current under its new name, so the
        // order on screen is not saved under a name nobody has any more.
        CashierScreen& cashier = context.cashier;
        cashier.refreshAfterCustomerRecords(dialog.nameNow(cashier.customerText()));
    });
    context.commands.setHandler(CommandId::FindCustomer, [&context] {
        CCustomerFindDlg dialog(context.app, context.window);
        context.app.runModal(dialog);
        if (!dialog.chosenName().isEmpty())
            context.cashier.selectCustomer(dialog.chosenName());
    });
}

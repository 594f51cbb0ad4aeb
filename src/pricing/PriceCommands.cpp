#include "pricing/PriceCommands.h"

#include "pricing/CBusinessPriceDlg.h"
#include "pricing/CCustomPriceDlg.h"
#include "pricing/CSqmPriceDlg.h"
#include "ui/AppContext.h"
#include "ui/CashierScreen.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

void connectPriceCommands(CommandContext& context) {
    context.commands.setHandler(CommandId::BusinessPrices, [&context] {
        CBusinessPriceDlg dialog(context.app, context.window);
        context.app.runModal(dialog);
        context.cashier.reloadPriceLists();
    });
    context.commands.setHandler(CommandId::SqmPrices, [&context] {
        CSqmPriceDlg dialog(context.app, context.window);
        context.app.runModal(dialog);
        context.cashier.reloadPriceLists();
    });
    context.openCustomerPrices = [&context](const QString& customer) {
        CCustomPriceDlg dialog(context.app, customer, context.window);
        context.app.runModal(dialog);
    };
}

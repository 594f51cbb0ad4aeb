#include "pricing/PriceCommands.h"

#include "app/AppContext.h"
#include "app/CommandTable.h"
#include "order/OrderScreen.h"
#include "pricing/CBusinessPriceDlg.h"
#include "pricing/CSqmPriceDlg.h"

void connectPriceCommands(CommandTable& commands, AppContext& context, OrderScreen& screen,
                          QWidget* parent) {
    commands.setHandler(CommandId::BusinessPrices, [&context, &screen, parent] {
        CBusinessPriceDlg dialog(context, parent);
        context.runModal(dialog);
        screen.reloadPriceLists();
    });
    commands.setHandler(CommandId::SqmPrices, [&context, &screen, parent] {
        CSqmPriceDlg dialog(context, parent);
        context.runModal(dialog);
        screen.reloadPriceLists();
    });
}

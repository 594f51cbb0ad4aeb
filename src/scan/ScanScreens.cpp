#include "scan/ScanScreens.h"

#include "app/AppContext.h"
#include "app/CommandTable.h"
#include "order/OrderScreen.h"
#include "scan/CAreaScanDlg.h"
#include "scan/CBusinessScanDlg.h"
#include "scan/CIrregularAreaDlg.h"

void connectScanCommands(CommandTable& commands, AppContext& context, OrderScreen& screen,
                         QWidget* parent) {
    commands.setHandler(CommandId::AreaScan, [&context, &screen, parent] {
        CAreaScanDlg dialog(context, screen.currentCustomer(), screen.hasOwnPrices(),
                            screen.order(), parent);
        context.runModal(dialog);
        screen.linesReturned();
    });
    commands.setHandler(CommandId::IrregularArea, [&context, &screen, parent] {
        CIrregularAreaDlg dialog(context, screen.priceOwner(), screen.order(), parent);
        context.runModal(dialog);
        screen.linesReturned();
    });
    commands.setHandler(CommandId::BusinessScan, [&context, &screen, parent] {
        CBusinessScanDlg dialog(context, screen.priceOwner(), screen.order(), parent);
        context.runModal(dialog);
        screen.linesReturned();
    });
}

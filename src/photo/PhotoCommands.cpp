/*
 * Runs the photo dialog modally on the cashier screen's own order and then calls linesReturned,
 * however the dialog was closed.
 */
#include "photo/PhotoCommands.h"

#include "photo/CPhotoSelectDlg.h"
#include "ui/AppContext.h"
#include "ui/CashierScreen.h"
#include "ui/CommandContext.h"
#include "ui/CommandTable.h"

void connectPhotoCommands(CommandContext& context) {
    // The handler holds a reference, so the context must outlive it.
    context.commands.setHandler(CommandId::PhotoSelect, [&context] {
        CashierScreen& cashier = context.cashier;
        CPhotoSelectDlg dialog(context.app, cashier.priceOwner(), cashier.order(), context.window);
        context.app.runModal(dialog);
        cashier.linesReturned();
    });
}

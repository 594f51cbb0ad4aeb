#include "photo/PhotoCommands.h"

#include "app/AppContext.h"
#include "app/CommandTable.h"
#include "order/OrderScreen.h"
#include "photo/CPhotoSelectDlg.h"

void connectPhotoCommands(CommandTable& commands, OrderScreen& screen, QWidget* parent) {
    commands.setHandler(CommandId::PhotoSelect, [&screen, parent] {
        AppContext& context = screen.context();
        CPhotoSelectDlg dialog(context, screen.priceOwner(), screen.order(), parent);
        context.runModal(dialog);
        screen.linesReturned();
    });
}

#include "customers/CustomerCommands.h"

#include "app/AppContext.h"
#include "app/COrderEntryDlg.h"
#include "customers/CCustomerDlg.h"
#include "customers/CCustomerFindDlg.h"
#include "order/OrderScreen.h"

#include <QComboBox>

void connectCustomerCommands(COrderEntryDlg& window, AppContext& context,
                             std::function<void(const QString& customer)> openCustomerPrices) {
    COrderEntryDlg* owner = &window;
    AppContext* shared = &context;
    window.commands().setHandler(CommandId::Customers, [owner, shared, openCustomerPrices] {
        CCustomerDlg dialog(*shared, owner);
        dialog.openCustomerPrices = openCustomerPrices;
        shared->runModal(dialog);
        // A renamed current customer stays current under its new name, so the
        // order on screen is not saved under a name nobody has any more.
        QComboBox* box = owner->orderScreen()->customerBox();
        box->setEditText(dialog.nameNow(box->currentText()));
        owner->orderScreen()->refreshAfterCustomerRecords();
    });
    window.commands().setHandler(CommandId::FindCustomer, [owner, shared] {
        CCustomerFindDlg dialog(*shared, owner);
        shared->runModal(dialog);
        if (!dialog.chosenName().isEmpty())
            owner->orderScreen()->selectCustomer(dialog.chosenName());
    });
}

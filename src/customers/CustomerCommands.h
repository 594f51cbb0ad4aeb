#pragma once

#include <QString>

#include <functional>

struct AppContext;
class COrderEntryDlg;

// Connects the main window's customer commands: the customer records (1076
// and its menu items), after which the customer panel is refreshed, and the
// customer lookup (1099), whose choice becomes the current customer.
// `openCustomerPrices` opens a customer's own prices from the records.
void connectCustomerCommands(COrderEntryDlg& window, AppContext& context,
                             std::function<void(const QString& customer)> openCustomerPrices = {});

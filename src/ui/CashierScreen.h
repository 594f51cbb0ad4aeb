#pragma once

#include <QString>

class Order;

// What the screens opened from the main window hand back to the cashier
// screen: the lines they append, the customer they choose, the customers and
// prices they change.
class CashierScreen {
public:
    virtual ~CashierScreen() = default;

    virtual Order& order() = 0;
    virtual const QString& currentCustomer() const = 0;
    virtual bool hasOwnPrices() const = 0;
    // The owner whose prices the order's customer pays.
    virtual QString priceOwner() const = 0;
    // The name in the customer box, typed or chosen.
    virtual QString customerText() const = 0;

    // Makes a customer chosen elsewhere (the lookup) the current one.
    virtual void selectCustomer(const QString& name) = 0;
    // After the customer records closed: `customerNow` is the name the box's
    // customer has now (renamed or not); list, prices, figures and choice
    // lists are reloaded, the lines and the order number stay.
    virtual void refreshAfterCustomerRecords(const QString& customerNow) = 0;
    // After a price dialog closed.
    virtual void reloadPriceLists() = 0;
    // Recomputes the totals and scrolls to the end, after a screen appended lines.
    virtual void linesReturned() = 0;
};

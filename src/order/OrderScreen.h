#pragma once

#include "order/Checkout.h"
#include "order/Order.h"
#include "ui/CashierScreen.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;
class CashierPanel;
class OrderTableModel;
class OrderPanel;
class PriceListPanel;
class QComboBox;
class QWidget;

// The behaviour of the cashier screen: the order lines and their arithmetic,
// the price list, the customer list and the order being settled (a Checkout
// that the 收银台 panel shows and edits). The widgets are the main window's
// panels.
class OrderScreen : public QObject, public CashierScreen {
    Q_OBJECT
public:
    OrderScreen(AppContext& context, PriceListPanel* prices, OrderPanel* lines,
                CashierPanel* cashier, QWidget* dialogParent);
    ~OrderScreen() override;

    Order& order() override { return m_order; }
    const QString& currentCustomer() const override { return m_customer; }
    bool hasOwnPrices() const override { return m_ownPrices; }
    QString priceOwner() const override;
    QString customerText() const override;

    // Start-up: customer list with "guest" current, price list of 制作,
    // deposit balance; the debt label keeps "0".
    void start();

    // The customer change sequence for the customer chosen in the box.
    void changeCustomer();
    void selectCustomer(const QString& name) override;
    void refreshAfterCustomerRecords(const QString& customerNow) override;
    void reloadPriceLists() override;
    void linesReturned() override;

    void clearOrder();
    // Puts the keyboard into the price list, where the next order starts.
    void focusNextOrder();
    void drawOrderNumber();
    // The number the program drew last, as opposed to one the operator typed.
    const QString& drawnNumber() const { return m_drawnNumber; }
    void recomputeTotals();
    void refreshTotalDebt();
    void refreshDepositBalance();

    // The order being settled, as the operator last edited it. After changing
    // it, showCheckout() puts it on the panel.
    Checkout& checkout() { return m_checkout; }
    void showCheckout();
    bool printReceiptTicked() const;
    QWidget* dialogParent() const { return m_parent; }
    AppContext& context() { return m_context; }

    KeptForReceipt kept;
    // Everything the receipt prints of the order on screen.
    OrderReceiptValues receiptValues() const;

    // Computes 找零 from the cash box, as when the cash box loses the focus.
    void computeChange();

Q_SIGNALS:
    // A customer change is starting a new order.
    void customerChanging();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectWidgets();
    void fillCustomerList();
    void refreshOwnPricesAndPhone();
    void loadPriceList(const QString& type);
    void showPrices(QList<struct BusinessPrice> rows);
    void onTypeClicked(int ctrlId);
    void onCategoryChosen(int index);
    void onPriceDoubleClicked(int row);
    void refuseOutOfBounds();
    void deleteSelectedLine();
    void onPaymentChosen();
    void computeReceivable();
    void loadChoiceLists();
    void onOrderGridClicked(int row, int column);
    void showChoice(QComboBox* editor, int row, int column);
    void onMaterialChosen(int index);
    void onCategoryChoiceChosen(int index);
    void onBusinessChosen(int index);
    void showDatabaseError(const QString& text);
    QComboBox* customerBox() const;

    AppContext& m_context;
    PriceListPanel* m_prices;
    OrderPanel* m_lines;
    CashierPanel* m_cashier;
    QWidget* m_parent;
    Order m_order;
    Checkout m_checkout;
    QString m_drawnNumber;
    // The order grid's rows: m_order's lines. The grid owns it.
    QPointer<OrderTableModel> m_rows;
    QString m_customer;
    bool m_ownPrices = false;
    QString m_type;
    int m_choiceRow = -1;
};

#pragma once

#include "order/Order.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;
class CashierPanel;
class OrderGridBinder;
class OrderPanel;
class PriceListPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// What the receipt takes from the last save (or from 只打印小票).
struct KeptForReceipt {
    QString previousDebt; // 欠款总额 just before the save stored the order
    QString orderDebt;    // "0", or the negative change of that save
    QDateTime orderTime;
};

// The behaviour of the cashier screen: the order lines and their arithmetic,
// the price list, the customer panel and the 收银台 figures. The widgets are
// the main window's panels; this object reads and fills them.
class OrderScreen : public QObject {
    Q_OBJECT
public:
    OrderScreen(AppContext& context, PriceListPanel* prices, OrderPanel* lines,
                CashierPanel* cashier, QWidget* dialogParent);
    ~OrderScreen() override;

    Order& order() { return m_order; }
    const QString& currentCustomer() const { return m_customer; }
    bool hasOwnPrices() const { return m_ownPrices; }
    // The owner whose prices the order's customer pays.
    QString priceOwner() const;

    // Start-up: customer list with "guest" current, price list of 制作,
    // deposit balance; the debt label keeps "0".
    void start();

    // The customer change sequence for the customer chosen in the box.
    void changeCustomer();
    // Makes a customer chosen elsewhere (the lookup) the current one.
    void selectCustomer(const QString& name);
    // After the customer records closed: list, prices, figures and choice
    // lists reloaded; the lines and the order number stay.
    void refreshAfterCustomerRecords();
    // After a price dialog closed.
    void reloadPriceLists();
    // Recomputes the totals and scrolls to the end, after a screen appended lines.
    void linesReturned();

    void clearOrder();
    // Puts the keyboard into the price list, where the next order starts.
    void focusNextOrder();
    void drawOrderNumber();
    void recomputeTotals();
    void refreshTotalDebt();
    void refreshDepositBalance();

    // Widgets the save and the navigation read and fill.
    QLineEdit* edit(int ctrlId) const;
    QLabel* figure(int ctrlId) const;
    QComboBox* customerBox() const;
    QComboBox* paymentBox() const;
    bool printReceiptTicked() const;
    QWidget* dialogParent() const { return m_parent; }
    AppContext& context() { return m_context; }

    KeptForReceipt kept;
    // Everything the receipt prints of the order on screen.
    struct OrderReceiptValues receiptValues() const;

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
    void showPrices(const QList<struct BusinessPrice>& rows);
    void onTypeClicked(int ctrlId);
    void onCategoryChosen(int index);
    void onPriceDoubleClicked(int row);
    void refuseOutOfBounds();
    void deleteSelectedLine();
    void onPaymentChosen(int index);
    void computeReceivable();
    void loadChoiceLists();
    void onOrderGridClicked(int row, int column);
    void showChoice(QComboBox* editor, int row, int column);
    void onMaterialChosen(int index);
    void onCategoryChoiceChosen(int index);
    void onBusinessChosen(int index);
    void showDatabaseError(const QString& text);

    AppContext& m_context;
    PriceListPanel* m_prices;
    OrderPanel* m_lines;
    CashierPanel* m_cashier;
    QWidget* m_parent;
    Order m_order;
    OrderGridBinder* m_binder;
    QString m_customer;
    bool m_ownPrices = false;
    QString m_type;
    // Parallel to the in-grid choice lists.
    QStringList m_materialPrices;
    QStringList m_businessPrices;
    QStringList m_businessUnits;
    int m_choiceRow = -1;
};

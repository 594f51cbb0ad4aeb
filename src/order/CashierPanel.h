#pragma once

#include <QGroupBox>

struct Checkout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The 收银台 area at the right of the cashier screen: order number, customer,
// totals, discount, payment and the save button.
class CashierPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CashierPanel(QWidget* parent = nullptr);

    // The order being settled: the panel shows it and writes every edit of
    // the operator into it at once.
    void setCheckout(Checkout* checkout);
    // Shows the checkout's texts, figures and payment again.
    void showCheckout();

    QLineEdit* orderNumberEdit() const { return m_orderNumber; }
    QComboBox* customerBox() const { return m_customer; }
    QComboBox* paymentBox() const { return m_payment; }
    QCheckBox* printReceiptBox() const { return m_printReceipt; }
    QLineEdit* cashEdit() const { return edit(1014); }
    QLineEdit* discountEdit() const { return edit(1036); }
    QCheckBox* discountBox() const { return m_discountBox; }
    QLineEdit* edit(int ctrlId) const;
    QLabel* figure(int ctrlId) const;

    // The looks of the amount labels: totals and receivable in blue, change in red.
    void applyFigureLooks();

private:
    QLineEdit* addEdit(int ctrlId, const QString& name);
    QLabel* addFigure(int ctrlId, const QString& initial);
    QWidget* customerRow();

    // First: the order number's box is made in the initialiser list.
    QList<QLineEdit*> m_edits;
    QLineEdit* m_orderNumber;
    QComboBox* m_customer;
    QComboBox* m_payment;
    QCheckBox* m_printReceipt = nullptr;
    QCheckBox* m_discountBox = nullptr;
    QList<QLabel*> m_figures;
    QLabel* m_creditRoomCaption = nullptr;
    Checkout* m_checkout = nullptr;
};

#pragma once

#include <QGroupBox>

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

    QLineEdit* orderNumberEdit() const { return m_orderNumber; }
    QComboBox* customerBox() const { return m_customer; }
    QComboBox* paymentBox() const { return m_payment; }
    QCheckBox* printReceiptBox() const { return m_printReceipt; }
    QLabel* figure(int ctrlId) const;

    // The looks of the amount labels: totals and receivable in blue, change in red.
    void applyFigureLooks();

private:
    QLineEdit* addEdit(int ctrlId, const QString& name);
    QLabel* addFigure(int ctrlId, const QString& initial);
    QWidget* customerRow();

    QLineEdit* m_orderNumber;
    QComboBox* m_customer;
    QComboBox* m_payment;
    QCheckBox* m_printReceipt = nullptr;
    QList<QLabel*> m_figures;
};

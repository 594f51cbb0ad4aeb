#pragma once

#include "customers/DebtWriteOff.h"

#include <QDialog>
#include <QList>

struct AppContext;
class CGridCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Settles a customer's unpaid orders in cash or from the deposit, oldest
// first, and keeps the history of write-offs.
class CDebtWriteOffDlg : public QDialog {
    Q_OBJECT
public:
    CDebtWriteOffDlg(AppContext& context, const QString& customer, QWidget* parent = nullptr);

    CGridCtrl* ordersGrid() const { return m_orders; }
    CGridCtrl* historyGrid() const { return m_history; }
    QLabel* owedLabel() const { return m_owed; }
    QLabel* balanceLabel() const { return m_balance; }
    QLineEdit* amountEdit() const { return m_amount; }
    bool isSelected(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* buildForm();
    void buildGrids();
    void loadOrders();
    void loadBalance();
    void loadHistory();
    void onOrderClicked(int row, int column);
    void selectAll(bool on);
    void showSelectedTotal();
    void writeOff();
    void showSettled(const DebtWriteOff::Request& request, const DebtWriteOff::Result& result);
    void clearHistory();

    AppContext& m_context;
    QString m_customer;
    CGridCtrl* m_orders;
    CGridCtrl* m_history;
    QCheckBox* m_all;
    QRadioButton* m_cash;
    QRadioButton* m_deposit;
    QLabel* m_balance;
    QLineEdit* m_handler;
    QLineEdit* m_remark;
    QLabel* m_owed;
    QLineEdit* m_amount;
    // One flag per data row of the order list; the tick mirrors it.
    QList<bool> m_selected;
};

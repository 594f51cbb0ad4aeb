#pragma once

#include "customers/DebtWriteOff.h"

#include <QDialog>
#include <QList>

struct AppContext;
class CGridCtrl;
template <typename Row> class RowListModel;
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
    // An unpaid order as the list shows it.
    struct OwedOrder {
        bool selected = true;
        QDateTime time;
        QString number;
        QString owed; // as shown, in yuan with two decimals
    };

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
    RowListModel<OwedOrder>* m_owedOrders = nullptr;   // the orders m_orders shows
    RowListModel<WriteOffRecord>* m_records = nullptr; // the history m_history shows
};

/*
 * Pairs an entry form for a deposit movement with a grid of the customer's movements, in a dialog
 * bound to one customer. The accessors return the live widgets, so a caller that changes them
 * changes the open form.
 */
#pragma once

#include "customers/DepositLedger.h"

#include <QDateTime>
#include <QDialog>

struct AppContext;
class CGridCtrl;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
template <typename Row> class RowListModel;

// Pay-ins and refunds of one customer's prepaid deposit, with the history of
// its movements and their running balance.
class CDepositDlg : public QDialog {
    Q_OBJECT
public:
    CDepositDlg(AppContext& context, const QString& customer, QWidget* parent = nullptr);

    CGridCtrl* grid() const { return m_grid; }
    QLabel* balanceLabel() const { return m_balance; }
    QLabel* amountCaption() const { return m_amountCaption; }
    QComboBox* typeBox() const { return m_type; }
    QLineEdit* amountEdit() const { return m_amount; }
    QDateTimeEdit* datePicker() const { return m_date; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* buildForm();
    void buildGrid();
    void loadHistory();
    void onTypeChosen(int index);
    void save();
    void printSelected();
    QDateTime movementTime() const;

    // Held by reference, so the context must outlive the dialog.
    AppContext& m_context;
    QString m_customer;
    QDateTime m_openedAt;
    // The widget pointers have no initializer here, so the accessors may be used only once
    // construction has assigned them. Only m_entries starts as null.
    QLabel* m_balance;
    QDateTimeEdit* m_date;
    QComboBox* m_type;
    QLabel* m_amountCaption;
    QLineEdit* m_amount;
    QLineEdit* m_handler;
    QLineEdit* m_remark;
    CGridCtrl* m_grid;
    using Entries = RowListModel<DepositLedger::Entry>;
    Entries* m_entries = nullptr; // the movements the grid shows
};

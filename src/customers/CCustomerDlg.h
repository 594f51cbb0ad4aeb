#pragma once

#include "core/Operator.h"
#include "customers/Customer.h"

#include <QDialog>
#include <QHash>

#include <functional>

struct AppContext;
class CGridCtrl;
class CustomerListModel;
class QLineEdit;

// The customer records: add, delete, change and quick find, and the doors to
// a customer's own prices, deposits and debts.
class CCustomerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCustomerDlg(AppContext& context, QWidget* parent = nullptr);

    // Opens the customer-specific prices of the named customer (独立定价).
    std::function<void(const QString& customer)> openCustomerPrices;
    // Opens the statement of the named customer (对账单).
    std::function<void(const QString& customer)> openStatement;

    // The name a customer has now, after the renames made here.
    QString nameNow(const QString& name) const { return m_renamed.value(name, name); }

    CGridCtrl* grid() const { return m_grid; }
    QLineEdit* box(int ctrlId) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildBoxes(class QGridLayout* layout);
    void buildGrid();
    class QHBoxLayout* buildButtons();
    void loadList();
    void showCustomers(class CustomerList&& customers);
    void fillBoxesFromRow(int row);
    Customer customerInBoxes() const;
    // The typed credit limit as it is stored; false, told, when it is no amount.
    bool takeCreditLimit(Customer* customer);
    void addCustomer();
    void deleteCustomer();
    // Names the customer and what it still has in deposit or owes.
    QString deleteQuestion(const QString& name);
    void changeCustomer();
    void quickFind();
    // The name in the focused row, once the operator's flag has been tested.
    QString selectedFor(Permission permission);
    void openPrices();
    void openDeposits();
    void openWriteOff();
    void openStatementOfSelected();
    void showError(const QString& text);
    void noteRename(const QString& oldName, const QString& newName);

    AppContext& m_context;
    CustomerListModel* m_customers; // the customers the grid shows
    CGridCtrl* m_grid;
    QHash<QString, QString> m_renamed;
};

#pragma once

#include <QDialog>

struct AppContext;
class CGridCtrl;
class CustomerListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Finds a customer by part of one field while the operator types and hands
// the chosen name back.
class CCustomerFindDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCustomerFindDlg(AppContext& context, QWidget* parent = nullptr);

    // The chosen customer's name; empty when nothing was chosen.
    const QString& chosenName() const { return m_chosen; }

    CGridCtrl* grid() const { return m_grid; }
    QLineEdit* searchEdit() const { return m_text; }
    QComboBox* fieldBox() const { return m_field; }
    QCheckBox* showAllBox() const { return m_showAll; }
    QLabel* countLabel() const { return m_count; }

private:
    void buildGrid();
    void search();
    void onShowAllToggled(bool on);
    void choose();

    AppContext& m_context;
    QComboBox* m_field;
    QLineEdit* m_text;
    QCheckBox* m_showAll;
    QLabel* m_count;
    CGridCtrl* m_grid;
    CustomerListModel* m_found = nullptr; // the customers the grid shows
    QString m_chosen;
};

#pragma once

#include "customers/Statement.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
class PeriodChooser;
class QLabel;
template <typename Row> class RowListModel;

// One customer's statement over a chosen period: the lines with their
// running balances, the closing figures and the debt by age; printed on A4
// or saved as PDF.
class CStatementDlg : public QDialog {
    Q_OBJECT
public:
    CStatementDlg(AppContext& context, const QString& customer, QWidget* parent = nullptr);

    // Reads the statement again for the chosen period.
    void query();
    void print();
    // Asks for a file name and writes the statement there as PDF.
    void savePdf();

    const Statement& statement() const { return m_statement; }
    PeriodChooser* period() const { return m_period; }
    CGridCtrl* grid() const { return m_grid; }

private:
    void showFigures();

    AppContext& m_context;
    QString m_customer;
    Statement m_statement;
    PeriodChooser* m_period;
    CGridCtrl* m_grid;
    RowListModel<StatementLine>* m_lines;
    QLabel* m_opening;
    QLabel* m_summary;
    QLabel* m_ages;
};

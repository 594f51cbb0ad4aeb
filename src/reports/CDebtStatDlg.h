#pragma once

#include "reports/CHistoryQueryDlg.h"
#include "reports/PeriodChooser.h"
#include "reports/Statistics.h"

#include <QDialog>

#include <functional>

struct AppContext;
class CGridCtrl;
class QLabel;
template <typename Row> class RowListModel;

// 客户预存款及欠款统计: every customer's deposit balance and debt.
class CDebtStatDlg : public QDialog {
    Q_OBJECT
public:
    CDebtStatDlg(AppContext& context, QWidget* parent = nullptr);
    void query();
    CGridCtrl* grid() const { return m_grid; }
    PeriodChooser* period() const { return m_period; }

    // Opens the order history of one customer; the main window shows it modally.
    std::function<void(const CHistoryQueryDlg::Preset&)> openHistory;

private:
    void fill();
    void showTotals();

    AppContext& m_context;
    PeriodChooser* m_period;
    CGridCtrl* m_grid;
    QLabel* m_count;
    QLabel* m_balanceTotal;
    QLabel* m_debtTotal;
    RowListModel<CustomerStanding>* m_standings = nullptr; // the rows the grid shows
};

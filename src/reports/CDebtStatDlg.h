#pragma once

#include "reports/CHistoryQueryDlg.h"
#include "reports/PeriodChooser.h"
#include "reports/Statistics.h"

#include <QDialog>

#include <functional>

struct AppContext;
class CGridCtrl;
class QLabel;
class QTabWidget;
class StatisticsChart;
template <typename Row> class RowListModel;

// 客户预存款及欠款统计: every customer's deposit balance and debt, and the
// debt shown drawn by the age of its orders.
class CDebtStatDlg : public QDialog {
    Q_OBJECT
public:
    CDebtStatDlg(AppContext& context, QWidget* parent = nullptr);
    void query();
    CGridCtrl* grid() const { return m_grid; }
    PeriodChooser* period() const { return m_period; }
    QTabWidget* tabs() const { return m_tabs; }
    StatisticsChart* ageChart() const { return m_ageChart; }

    // Opens the order history of one customer; the main window shows it modally.
    std::function<void(const CHistoryQueryDlg::Preset&)> openHistory;

private:
    void fill();
    void showTotals();
    // The ages ask the database again: only when their chart is looked at.
    void drawAgesWhenShown();

    AppContext& m_context;
    PeriodChooser* m_period;
    CGridCtrl* m_grid;
    QLabel* m_count;
    QLabel* m_balanceTotal;
    QLabel* m_debtTotal;
    RowListModel<CustomerStanding>* m_standings = nullptr; // the rows the grid shows
    QTabWidget* m_tabs;
    StatisticsChart* m_ageChart;
    std::optional<DateRange> m_shownRange; // that of the debts shown
    bool m_agesDue = false;
};

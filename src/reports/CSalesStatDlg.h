#pragma once

#include "reports/PeriodChooser.h"
#include "reports/Statistics.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
class QLabel;
class QRadioButton;
class QTabWidget;
class StatisticsChart;

// 产品销售情况统计: the stored lines summed by business and by material, and
// the amount of the rows shown drawn by category and by month.
class CSalesStatDlg : public QDialog {
    Q_OBJECT
public:
    CSalesStatDlg(AppContext& context, QWidget* parent = nullptr);
    void query();
    CGridCtrl* grid() const { return m_grid; }
    PeriodChooser* period() const { return m_period; }
    void setScope(SalesScope scope);
    QTabWidget* tabs() const { return m_tabs; }
    StatisticsChart* categoryChart() const { return m_categoryChart; }
    StatisticsChart* monthChart() const { return m_monthChart; }

private:
    QString shownText() const;
    void drawCategories();
    // The months ask the database again: only when their chart is looked at.
    void drawMonthsWhenShown();

    AppContext& m_context;
    PeriodChooser* m_period;
    QRadioButton* m_scopes[3];
    CGridCtrl* m_grid;
    QLabel* m_quantity;
    QLabel* m_area;
    QLabel* m_amount;
    QTabWidget* m_tabs;
    StatisticsChart* m_categoryChart;
    StatisticsChart* m_monthChart;
    // What the grid shows: the charts draw the same.
    QList<SalesRow> m_rows;
    SalesScope m_shownScope = SalesScope::All;
    std::optional<DateRange> m_shownRange;
    bool m_monthsDue = false;
};

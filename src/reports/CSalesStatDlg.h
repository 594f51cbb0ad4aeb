#pragma once

#include "reports/PeriodChooser.h"
#include "reports/Statistics.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
class QLabel;
class QRadioButton;

// 产品销售情况统计: the stored lines summed by business and by material.
class CSalesStatDlg : public QDialog {
    Q_OBJECT
public:
    CSalesStatDlg(AppContext& context, QWidget* parent = nullptr);
    void query();
    CGridCtrl* grid() const { return m_grid; }
    PeriodChooser* period() const { return m_period; }
    void setScope(SalesScope scope);

private:
    AppContext& m_context;
    PeriodChooser* m_period;
    QRadioButton* m_scopes[3];
    CGridCtrl* m_grid;
    QLabel* m_quantity;
    QLabel* m_area;
    QLabel* m_amount;
};

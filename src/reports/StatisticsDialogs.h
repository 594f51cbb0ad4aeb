#pragma once

#include "reports/CHistoryQueryDlg.h"
#include "reports/Statistics.h"

#include <QDialog>

#include <functional>

struct AppContext;
class CGridCtrl;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QRadioButton;

// A 时间段 choice of "全部" or "指定时间" with its two pickers.
class PeriodChooser : public QObject {
    Q_OBJECT
public:
    PeriodChooser(int comboId, int fromLabelId, int toLabelId, QWidget* parent);
    QComboBox* combo() const { return m_combo; }
    QWidget* row() const { return m_row; }
    std::optional<DateRange> range() const;
    QDateEdit* from() const { return m_from; }
    QDateEdit* to() const { return m_to; }

private:
    QComboBox* m_combo;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QWidget* m_row;
    QList<QWidget*> m_rangeWidgets;
};

// 选择统计项目: which of the three reports to open.
class CStatSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStatSelectDlg(QWidget* parent = nullptr);
    int choice() const;
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list;
};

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
    QList<CustomerStanding> m_standings;
};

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

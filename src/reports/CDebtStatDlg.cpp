/*
 * Lists the customers with their deposit balance and debt, and charts the debt by the age of its
 * orders. fill() loads the list once with no period; query() then recomputes the debts of those
 * same rows for the chosen period. Both end in showTotals(), which marks the chart as out of date
 * and redraws it if its tab is in front. m_shownRange holds the period of the debts on screen, so
 * the chart agrees with the list even when the period boxes have been changed since.
 */
#include "reports/CDebtStatDlg.h"

#include "reports/PeriodChooser.h"
#include "reports/SpreadsheetExport.h"
#include "reports/StatisticsChart.h"
#include "store/Database.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

CDebtStatDlg::CDebtStatDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1011, 1021, 1022, this)),
      m_grid(new CGridCtrl(this)), m_count(StatisticsFigure(1025, QString(), this)),
      m_balanceTotal(StatisticsFigure(1020, QString(), this)),
      m_debtTotal(StatisticsFigure(1024, QString(), this)), m_tabs(new QTabWidget(this)),
      m_ageChart(new StatisticsChart(context, QStringLiteral("欠款账龄"), this)) {
    setWindowTitle(QStringLiteral("客户预存款及欠款统计"));
    setProperty("ctrlId", 179);
    resize(1000, 640);
    m_grid->setProperty("ctrlId", 1109);
    using Standing = CustomerStanding;
    // The running number is the grid's own column 0; the model's five columns take grid columns 1
    // to 5.
    m_grid->setColumns({QStringLiteral("序号")});
    m_standings = new RowListModel<CustomerStanding>(
        {{QStringLiteral("客户名称"), [](const Standing& s) { return s.name; }},
         {QStringLiteral("联系电话"), [](const Standing& s) { return s.telephone; }},
         {QStringLiteral("负责人"), [](const Standing& s) { return s.person; }},
         {QStringLiteral("预存款余额"), [](const Standing& s) { return s.balance; }},
         {QStringLiteral("欠款"), [](const Standing& s) { return s.debt; }}});
    m_grid->setModel(m_standings);
    for (const auto& [c, w] : {std::pair{0, 40}, {1, 150}, {2, 100}, {3, 90}, {4, 180}, {5, 180}})
        m_grid->setColumnWidth(c, w);
    m_grid->setListMode(true);
    m_grid->setSortable(false); // rows stand for the customers in order

    auto* search = WidgetLook::commandButton(QStringLiteral("查询"), 1005, this);
    auto* exportButton = WidgetLook::commandButton(QStringLiteral("导出到excel"), 1006, this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_period->row());
    top->addWidget(search);
    top->addWidget(exportButton);
    top->addStretch();
    auto* totals = new QHBoxLayout;
    for (QLabel* l : {m_count, m_balanceTotal, m_debtTotal})
        totals->addWidget(l);
    totals->addStretch();
    totals->addWidget(StatisticsFigure(1026, QStringLiteral("提示：双击客户查看详细订单"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    m_tabs->addTab(m_grid, QStringLiteral("客户列表"));
    m_tabs->addTab(m_ageChart, QStringLiteral("欠款账龄图表"));
    layout->addWidget(m_tabs, 1);
    layout->addLayout(totals);
    // Catches up on a chart that became due while the list was in front.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDebtStatDlg::drawAgesWhenShown);

    connect(search, &QPushButton::clicked, this, &CDebtStatDlg::query);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportGridToSpreadsheet(m_context, this, m_grid); });
    // Grid row 1 is the first customer, at(0). Rows that stand for no customer are ignored, and so
    // is the double click while no openHistory has been set.
    connect(m_grid, &CGridCtrl::doubleClicked, this, [this](int row, int) {
        if (!m_standings->contains(row - 1) || !openHistory)
            return;
        openHistory(CHistoryQueryDlg::Preset{m_standings->at(row - 1).name, m_period->range()});
    });
    fill();
}

// A failed read still goes on to the count and totals, which then describe the rows the model
// holds: none, since the constructor is the caller.
void CDebtStatDlg::fill() {
    try {
        m_standings->setRows(CustomerStandings(m_context.db, std::nullopt));
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    m_count->setText(QStringLiteral("共 %1 个客户").arg(m_standings->size()));
    m_shownRange.reset();
    showTotals();
}

void CDebtStatDlg::query() {
    // The debts are recomputed in a copy, so a failure halfway cannot leave the grid with a mix of
    // old and new figures.
    QList<CustomerStanding> standings = m_standings->rows();
    try {
        RecomputeDebts(m_context.db, standings, m_period->range());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    m_standings->refresh(std::move(standings));
    // Set after the recomputing has succeeded; on a failure the old debts stay and so must their
    // period.
    m_shownRange = m_period->range();
    showTotals();
}

void CDebtStatDlg::showTotals() {
    const StandingTotals t = TotalsOf(m_standings->rows());
    m_balanceTotal->setText(QStringLiteral("预存款余额合计：%1").arg(t.balance));
    m_debtTotal->setText(QStringLiteral("欠款合计：%1").arg(t.debt));
    // The flag must be set before the call, which returns at once when nothing is due. With the
    // list in front it stays set until the chart's tab is opened.
    m_agesDue = true;
    drawAgesWhenShown();
}

// Reached from two sides, a change of tab and new totals. It reads the database when new figures
// are due and the chart is visible; going back and forth between the tabs costs nothing more.
void CDebtStatDlg::drawAgesWhenShown() {
    if (!m_agesDue || m_tabs->currentWidget() != m_ageChart)
        return;
    // Cleared before the read, so a failing database warns once and not again at each change of
    // tab; the next successful query() sets it anew.
    m_agesDue = false;
    const QDate asOf = m_context.clock.now().date();
    DebtByAge ages;
    try {
        // Uses the period of the debts shown, not the one now in the period boxes.
        ages = ListedDebtByAge(m_context.db, m_standings->rows(), asOf, m_shownRange);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    // Owed as the operator says it: a positive amount.
    QList<StatisticsChart::Bar> bars;
    // One bar for each age band, in band order; an owed figure of -120.5 is drawn as 120.5.
    for (int band = 0; band < DebtByAge::kBands; ++band)
        bars.append(StatisticsChart::Bar{DebtByAge::bandName(band), std::abs(ages.owed[band])});
    const QString period = m_shownRange ? m_shownRange->text() + QStringLiteral(" 的订单")
                                        : QStringLiteral("全部订单");
    m_ageChart->showBars(QStringLiteral("欠款账龄（截至 %1，%2）")
                             .arg(asOf.toString(QStringLiteral("yyyy-MM-dd")), period),
                         {QStringLiteral("欠款")}, bars, Qt::Vertical,
                         QStringLiteral("账龄（订单距今天数）"), QStringLiteral("欠款金额（元）"));
    m_ageChart->setNote(
        QStringLiteral("欠款合计：%1 元").arg(TextNumber::money(std::abs(ages.total()))));
}

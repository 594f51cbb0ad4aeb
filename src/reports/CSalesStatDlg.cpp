/*
 * Builds a dialog that sums the stored sales for a chosen scope and period into a table, three
 * total labels and two charts. A search reads the rows once and keeps them with the scope and
 * range they were read for. The table, the totals and the category chart are all made from those
 * rows, so the captions go on naming what is shown even after the user changes the controls. The
 * month chart needs a second database read, which waits until its tab is in front; m_monthsDue
 * records that this read is outstanding.
 */
#include "reports/CSalesStatDlg.h"

#include "reports/PeriodChooser.h"
#include "reports/SpreadsheetExport.h"
#include "reports/StatisticsChart.h"
#include "store/Database.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

CSalesStatDlg::CSalesStatDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1040, 1025, 1020, this)),
      m_grid(new CGridCtrl(this)), m_quantity(StatisticsFigure(1024, QString(), this)),
      m_area(StatisticsFigure(1021, QString(), this)),
      m_amount(StatisticsFigure(1022, QString(), this)), m_tabs(new QTabWidget(this)),
      m_categoryChart(new StatisticsChart(context, QStringLiteral("各类别销售金额"), this)),
      m_monthChart(new StatisticsChart(context, QStringLiteral("各月销售金额"), this)) {
    setWindowTitle(QStringLiteral("产品销售情况统计"));
    setProperty("ctrlId", 181);
    resize(1000, 640);
    // The order is binding: setScope() uses the number of the SalesScope value as the button
    // index, while query() takes button 1 as Items and button 2 as Areas. A new scope needs the
    // same place here, in the enum and in the array of shownText().
    const char* scopeTexts[] = {"查询所有产品", "查询加工业务", "查询出片面积"};
    auto* top = new QHBoxLayout;
    top->addWidget(m_period->row());
    for (int i = 0; i < 3; ++i) {
        m_scopes[i] = new QRadioButton(QString::fromUtf8(scopeTexts[i]), this);
        m_scopes[i]->setProperty("ctrlId", 1000 + i);
        top->addWidget(m_scopes[i]);
    }
    m_scopes[0]->setChecked(true);
    auto* search = WidgetLook::commandButton(QStringLiteral("开始查询"), 1005, this);
    auto* exportButton = WidgetLook::commandButton(QStringLiteral("导出excel"), 1006, this);
    top->addWidget(search);
    top->addWidget(exportButton);
    top->addStretch();

    m_grid->setProperty("ctrlId", 1009);
    m_grid->setColumns({QStringLiteral("序号"), QStringLiteral("加工类型"),
                        QStringLiteral("业务类别"), QStringLiteral("业务名称"),
                        QStringLiteral("销售量"), QStringLiteral("销售面积"),
                        QStringLiteral("销售金额")});
    // Only the first pair names its type; that fixes the element type of the list for the plain
    // braces after it.
    for (const auto& [c, w] :
         {std::pair{0, 40}, {1, 180}, {2, 180}, {3, 180}, {4, 90}, {5, 90}, {6, 90}})
        m_grid->setColumnWidth(c, w);
    m_grid->setListMode(true);

    auto* totals = new QHBoxLayout;
    for (QLabel* l : {m_quantity, m_area, m_amount})
        totals->addWidget(l);
    totals->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    m_tabs->addTab(m_grid, QStringLiteral("统计表"));
    m_tabs->addTab(m_categoryChart, QStringLiteral("按类别图表"));
    m_tabs->addTab(m_monthChart, QStringLiteral("按月份图表"));
    layout->addWidget(m_tabs, 1);
    layout->addLayout(totals);
    // Bringing the month tab to the front sets off the delayed read; the slot returns at once when
    // no search has left the months due.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CSalesStatDlg::drawMonthsWhenShown);
    connect(search, &QPushButton::clicked, this, &CSalesStatDlg::query);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportGridToSpreadsheet(m_context, this, m_grid); });
}

// Moves the radio button only. The table, charts and captions keep the previous scope until
// query() runs.
void CSalesStatDlg::setScope(SalesScope scope) {
    m_scopes[int(scope)]->setChecked(true);
}

void CSalesStatDlg::query() {
    SalesScope scope = SalesScope::All;
    if (m_scopes[1]->isChecked())
        scope = SalesScope::Items;
    else if (m_scopes[2]->isChecked())
        scope = SalesScope::Areas;
    // The old rows go before the read. If the read throws, rows stays empty and the method still
    // runs to its end, so table, totals and captions describe an empty result instead of the
    // previous search.
    m_grid->deleteNonFixedRows();
    QList<SalesRow> rows;
    const std::optional<DateRange> range = m_period->range();
    try {
        rows = SalesStatistics(m_context.db, scope, range);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    // Six values are passed for seven columns: the row number of the first column is not among
    // them.
    QList<QStringList> cells;
    for (const SalesRow& r : std::as_const(rows))
        cells.append({r.material, r.category, r.name, r.quantity, r.area, r.amount});
    m_grid->appendRows(cells);
    const SalesTotals t = TotalsOf(rows);
    m_quantity->setText(QStringLiteral("销售量合计：%1").arg(t.quantity));
    m_area->setText(QStringLiteral("销售面积合计：%1").arg(t.area));
    m_amount->setText(QStringLiteral("销售金额合计：%1").arg(t.amount));
    // These three must be set before anything is drawn, because both charts and shownText() read
    // them instead of the controls.
    m_rows = rows;
    m_shownScope = scope;
    m_shownRange = range;
    drawCategories();
    // Marked due first, then tried: with the month tab in front the chart is redrawn now,
    // otherwise the call returns and the next switch to that tab does it.
    m_monthsDue = true;
    drawMonthsWhenShown();
}

// Names the search behind the figures shown, for the chart titles. A missing range stands for all
// time.
QString CSalesStatDlg::shownText() const {
    const char* scopes[] = {"所有产品", "加工业务", "出片面积"};
    const QString period = m_shownRange ? m_shownRange->text() : QStringLiteral("全部时间");
    return QStringLiteral("%1，%2").arg(QString::fromUtf8(scopes[int(m_shownScope)]), period);
}

void CSalesStatDlg::drawCategories() {
    QList<StatisticsChart::Bar> bars;
    // Area entries carry 1 and the others 0, in step with the order of the two names passed to
    // showBars().
    for (const CategoryAmount& c : AmountsByCategory(m_rows))
        bars.append(StatisticsChart::Bar{c.name, c.amount, c.area ? 1 : 0});
    m_categoryChart->showBars(QStringLiteral("各类别销售金额（%1）").arg(shownText()),
                              {QStringLiteral("业务类别"), QStringLiteral("加工类型")}, bars,
                              Qt::Horizontal, QStringLiteral("业务类别 / 加工类型"),
                              QStringLiteral("销售金额（元）"));
    m_categoryChart->setNote(QStringLiteral("合计：%1 元").arg(TotalsOf(m_rows).amount));
}

void CSalesStatDlg::drawMonthsWhenShown() {
    if (!m_monthsDue || m_tabs->currentWidget() != m_monthChart)
        return;
    // Cleared before the read, so a failed read is not repeated at each tab change; the next
    // query() sets it again.
    m_monthsDue = false;
    QList<MonthAmount> months;
    try {
        months = SalesByMonth(m_context.db, m_shownScope, m_shownRange);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    QStringList names;
    QList<double> amounts;
    for (const MonthAmount& m : std::as_const(months)) {
        names.append(m.month.toString(QStringLiteral("yyyy年M月")));
        amounts.append(m.amount);
    }
    m_monthChart->showLine(QStringLiteral("各月销售金额（%1）").arg(shownText()), names, amounts,
                           QStringLiteral("月份"), QStringLiteral("销售金额（元）"));
    QString note = QStringLiteral("合计：%1 元").arg(TotalsOf(m_rows).amount);
    // The remainder is turned into money text and read back, so the test is made on the figure as
    // it would be printed. A tiny floating-point rest that prints as zero therefore adds no note.
    const QString undated = TextNumber::money(UndatedAmount(m_rows, months));
    if (TextNumber::leadingDouble(undated) != 0.0)
        note += QStringLiteral("；其中 %1 元的明细没有有效的下单时间，不在曲线上。").arg(undated);
    m_monthChart->setNote(note);
}

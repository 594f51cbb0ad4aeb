#include "reports/CSalesStatDlg.h"

#include "reports/PeriodChooser.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSalesStatDlg::CSalesStatDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1040, 1025, 1020, this)),
      m_grid(new CGridCtrl(this)), m_quantity(StatisticsFigure(1024, QString(), this)),
      m_area(StatisticsFigure(1021, QString(), this)),
      m_amount(StatisticsFigure(1022, QString(), this)) {
    setWindowTitle(QStringLiteral("产品销售情况统计"));
    setProperty("ctrlId", 181);
    resize(900, 600);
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
    layout->addWidget(m_grid, 1);
    layout->addLayout(totals);
    connect(search, &QPushButton::clicked, this, &CSalesStatDlg::query);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportGridToSpreadsheet(m_context, this, m_grid); });
}

void CSalesStatDlg::setScope(SalesScope scope) {
    m_scopes[int(scope)]->setChecked(true);
}

void CSalesStatDlg::query() {
    SalesScope scope = SalesScope::All;
    if (m_scopes[1]->isChecked())
        scope = SalesScope::Items;
    else if (m_scopes[2]->isChecked())
        scope = SalesScope::Areas;
    m_grid->deleteNonFixedRows();
    QList<SalesRow> rows;
    try {
        rows = SalesStatistics(m_context.db, scope, m_period->range());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    QList<QStringList> cells;
    for (const SalesRow& r : std::as_const(rows))
        cells.append({r.material, r.category, r.name, r.quantity, r.area, r.amount});
    m_grid->appendRows(cells);
    const SalesTotals t = TotalsOf(rows);
    m_quantity->setText(QStringLiteral("销售量合计：%1").arg(t.quantity));
    m_area->setText(QStringLiteral("销售面积合计：%1").arg(t.area));
    m_amount->setText(QStringLiteral("销售金额合计：%1").arg(t.amount));
}

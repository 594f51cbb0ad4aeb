#include "reports/CDebtStatDlg.h"

#include "reports/PeriodChooser.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDebtStatDlg::CDebtStatDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1011, 1021, 1022, this)),
      m_grid(new CGridCtrl(this)), m_count(StatisticsFigure(1025, QString(), this)),
      m_balanceTotal(StatisticsFigure(1020, QString(), this)),
      m_debtTotal(StatisticsFigure(1024, QString(), this)) {
    setWindowTitle(QStringLiteral("客户预存款及欠款统计"));
    setProperty("ctrlId", 179);
    resize(900, 600);
    m_grid->setProperty("ctrlId", 1109);
    m_grid->setColumns({QStringLiteral("序号"), QStringLiteral("客户名称"),
                        QStringLiteral("联系电话"), QStringLiteral("负责人"),
                        QStringLiteral("预存款余额"), QStringLiteral("欠款")});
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
    layout->addWidget(m_grid, 1);
    layout->addLayout(totals);

    connect(search, &QPushButton::clicked, this, &CDebtStatDlg::query);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportGridToSpreadsheet(m_context, this, m_grid); });
    connect(m_grid, &CGridCtrl::doubleClicked, this, [this](int row, int) {
        if (row < 1 || row >= m_grid->rowCount() || !openHistory)
            return;
        openHistory(CHistoryQueryDlg::Preset{m_grid->text(row, 1), m_period->range()});
    });
    fill();
}

void CDebtStatDlg::fill() {
    try {
        m_standings = CustomerStandings(m_context.db, std::nullopt);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    QList<QStringList> cells;
    cells.reserve(m_standings.size());
    for (const CustomerStanding& s : std::as_const(m_standings))
        cells.append({s.name, s.telephone, s.person, s.balance, s.debt});
    m_grid->appendRows(cells);
    m_count->setText(QStringLiteral("共 %1 个客户").arg(m_standings.size()));
    showTotals();
}

void CDebtStatDlg::query() {
    try {
        RecomputeDebts(m_context.db, m_standings, m_period->range());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    for (int i = 0; i < m_standings.size(); ++i)
        m_grid->setText(i + 1, 5, m_standings[i].debt);
    showTotals();
}

void CDebtStatDlg::showTotals() {
    const StandingTotals t = TotalsOf(m_standings);
    m_balanceTotal->setText(QStringLiteral("预存款余额合计：%1").arg(t.balance));
    m_debtTotal->setText(QStringLiteral("欠款合计：%1").arg(t.debt));
}

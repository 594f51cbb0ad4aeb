/*
 * Builds the dialogs of the statistics: a period chooser, the list that picks a statistic, the
 * deposit and debt table and the sales table. Both tables take their range from a PeriodChooser,
 * get rows from the statistics functions, fill a grid and show totals under it. The debt dialog
 * loads its customers when built and later replaces only their debts, while the sales dialog
 * starts empty and rebuilds its rows with each query. Database errors are caught here and shown as
 * a warning. The ctrlId numbers tell widgets apart only within one dialog: 1024 is the debt total
 * in one and the quantity total in the other.
 */
#include "reports/StatisticsDialogs.h"

#include "app/AppContext.h"
#include "app/CGridCtrl.h"
#include "app/WidgetLook.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel* figure(int ctrlId, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("ctrlId", ctrlId);
    return label;
}

QDateEdit* picker(int ctrlId, QWidget* parent) {
    // Both ends of a period start at today until the operator changes them.
    auto* p = new QDateEdit(QDate::currentDate(), parent);
    p->setProperty("ctrlId", ctrlId);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    p->setCalendarPopup(true);
    return p;
}

} // namespace

PeriodChooser::PeriodChooser(int comboId, int fromLabelId, int toLabelId, QWidget* parent)
    : QObject(parent), m_combo(new QComboBox(parent)), m_from(picker(1042, parent)),
      m_to(picker(1043, parent)), m_row(new QWidget(parent)) {
    m_combo->setProperty("ctrlId", comboId);
    m_combo->addItems({QStringLiteral("全部"), QStringLiteral("指定时间")});
    auto* caption = new QLabel(QStringLiteral("时间段"), m_row);
    caption->setBuddy(m_combo);
    auto* fromLabel = figure(fromLabelId, QStringLiteral("从"), m_row);
    auto* toLabel = figure(toLabelId, QStringLiteral("到"), m_row);
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(m_combo);
    for (QWidget* w : {static_cast<QWidget*>(fromLabel), static_cast<QWidget*>(m_from),
                       static_cast<QWidget*>(toLabel), static_cast<QWidget*>(m_to)}) {
        layout->addWidget(w);
        m_rangeWidgets.append(w);
        // The combo box already stands on its first entry, the one without a range, and the
        // handler below is connected only afterwards, so the date widgets must be hidden by hand.
        w->hide();
    }
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (QWidget* w : std::as_const(m_rangeWidgets))
            w->setVisible(index == 1);
    });
}

// No value means no limit, whatever dates the hidden pickers hold. The dates are read at the
// moment of the call, so callers see a change at once, without a new query.
std::optional<DateRange> PeriodChooser::range() const {
    if (m_combo->currentIndex() != 1)
        return std::nullopt;
    return DateRange{m_from->date(), m_to->date()};
}

// --- chooser ------------------------------------------------------------------

CStatSelectDlg::CStatSelectDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    // The order of the entries is the meaning of choice(): 0 is the combined query, 1 deposits and
    // debts, 2 product sales. A new entry in between would shift the numbers after it.
    setWindowTitle(QStringLiteral("选择统计项目"));
    setProperty("ctrlId", 174);
    m_list->setProperty("ctrlId", 1038);
    m_list->addItems({QStringLiteral("    综合查询统计"),
                      QStringLiteral("    客户预存款及欠款统计"),
                      QStringLiteral("    产品销售情况统计")});
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(0, 20));
    // With a row selected from the start, pressing Enter on the default button gives a valid
    // choice.
    m_list->setCurrentRow(0);
    auto* ok = WidgetLook::commandButton(QStringLiteral("确定"), 1, this);
    auto* cancel = WidgetLook::commandButton(QStringLiteral("取消"), 2, this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Gives the selected row, or -1 if none is selected. It says nothing about whether the dialog was
// accepted; that is the result of the dialog itself.
int CStatSelectDlg::choice() const {
    return m_list->currentRow();
}

// --- deposit and debt statistics ------------------------------------------------

CDebtStatDlg::CDebtStatDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1011, 1021, 1022, this)),
      m_grid(new CGridCtrl(this)), m_count(figure(1025, QString(), this)),
      m_balanceTotal(figure(1020, QString(), this)), m_debtTotal(figure(1024, QString(), this)) {
    setWindowTitle(QStringLiteral("客户预存款及欠款统计"));
    setProperty("ctrlId", 179);
    resize(900, 600);
    m_grid->setProperty("ctrlId", 1109);
    m_grid->setColumns({QStringLiteral("序号"), QStringLiteral("客户名称"),
                        QStringLiteral("联系电话"), QStringLiteral("负责人"),
                        QStringLiteral("预存款余额"), QStringLiteral("欠款")});
    // Pairs of column and width in pixels; together they take 740 of the dialog's 900.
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
    totals->addWidget(figure(1026, QStringLiteral("提示：双击客户查看详细订单"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totals);

    connect(search, &QPushButton::clicked, this, &CDebtStatDlg::query);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportGridToSpreadsheet(m_context, this, m_grid); });
    connect(m_grid, &CGridCtrl::doubleClicked, this, [this](int row, int) {
        // Row 0 is the header and stands for no customer. Without a handler in openHistory a
        // double click does nothing.
        if (row < 1 || row >= m_grid->rowCount() || !openHistory)
            return;
        // Column 1 holds the customer's name. The period is the one now chosen, even if the debts
        // in the table were computed for another.
        openHistory(CHistoryQueryDlg::Preset{m_grid->text(row, 1), m_period->range()});
    });
    // Comes last because it writes into the grid and the labels set up above. It counts all
    // orders, which matches the period chooser's first entry.
    fill();
}

// Appends to the grid without emptying it, so it is meant to run once, from the constructor. If
// the query fails, m_standings stays empty, and the dialog opens with no rows and a count of 0.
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

// Changes the debts in place and leaves names, balances and row order alone. On an error it
// returns early; the standings are then unchanged, so table and totals still agree with each
// other.
void CDebtStatDlg::query() {
    try {
        RecomputeDebts(m_context.db, m_standings, m_period->range());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    // Standing i is on row i + 1 below the header. This holds only while the grid keeps the order
    // of m_standings, which is why sorting is off.
    for (int i = 0; i < m_standings.size(); ++i)
        m_grid->setText(i + 1, 5, m_standings[i].debt);
    showTotals();
}

// Sums the standings, not the grid, so it must run after m_standings has changed. A new period
// alters only the debt total.
void CDebtStatDlg::showTotals() {
    const StandingTotals t = TotalsOf(m_standings);
    m_balanceTotal->setText(QStringLiteral("预存款余额合计：%1").arg(t.balance));
    m_debtTotal->setText(QStringLiteral("欠款合计：%1").arg(t.debt));
}

// --- sales statistics -------------------------------------------------------------

CSalesStatDlg::CSalesStatDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1040, 1025, 1020, this)),
      m_grid(new CGridCtrl(this)), m_quantity(figure(1024, QString(), this)),
      m_area(figure(1021, QString(), this)), m_amount(figure(1022, QString(), this)) {
    setWindowTitle(QStringLiteral("产品销售情况统计"));
    setProperty("ctrlId", 181);
    resize(900, 600);
    const char* scopeTexts[] = {"查询所有产品", "查询加工业务", "查询出片面积"};
    auto* top = new QHBoxLayout;
    top->addWidget(m_period->row());
    // The index of a button is the value of its SalesScope: All 0, Items 1, Areas 2. setScope()
    // relies on this, and query() tests the same places, so texts, enum and tests must keep one
    // order. Sharing a parent makes the buttons exclusive.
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

// Only selects the button; the table stays as it is until query() runs.
void CSalesStatDlg::setScope(SalesScope scope) {
    m_scopes[int(scope)]->setChecked(true);
}

void CSalesStatDlg::query() {
    SalesScope scope = SalesScope::All;
    if (m_scopes[1]->isChecked())
        scope = SalesScope::Items;
    else if (m_scopes[2]->isChecked())
        scope = SalesScope::Areas;
    // Emptied before the database is asked. If that fails, rows stays empty too, and the table
    // shows nothing with totals of 0, 0.0000 and 0.00, rather than figures of an earlier query
    // under a new scope.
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

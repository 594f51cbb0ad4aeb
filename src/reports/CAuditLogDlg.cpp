/*
 * Shows the audit trail in a grid, narrowed by period, operator and kind. The constructor builds
 * the filter boxes, sets the opening period and runs the first query. After that query() turns the
 * boxes into a filter, reads the matching entries and replaces the model's rows. The export takes
 * the grid as it stands, so a changed filter counts only after the next query.
 */
#include "reports/CAuditLogDlg.h"

#include "reports/OrderHistory.h"
#include "reports/PeriodChooser.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The combos' first entry: no filter.
const QString kAll = QStringLiteral("全部");

// How many days back the period starts when the screen opens: the week
// up to today.
constexpr int kDaysShown = 6;

// The entry for no filter comes first, so index 0 means "everything". filter() relies on that
// position and not on the text.
QComboBox* filterBox(const QString& objectName, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->addItem(kAll);
    box->addItems(items);
    return box;
}

QLabel* captionFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setBuddy(buddy);
    return caption;
}

} // namespace

CAuditLogDlg::CAuditLogDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_period(new PeriodChooser(1011, 1021, 1022, this)),
      m_operator(nullptr),
      m_kind(filterBox(QStringLiteral("kindBox"), AuditTrail::kindTexts(), this)),
      m_grid(new CGridCtrl(this)), m_count(new QLabel(this)) {
    setWindowTitle(QStringLiteral("操作日志"));
    setObjectName(QStringLiteral("auditLogDialog"));
    resize(1000, 600);

    // The names are read before the box is built from them. When the read fails, the box holds
    // just the entry for no filter and the dialog still opens.
    QStringList operators;
    try {
        operators = AuditTrail::operators(m_context.db);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    m_operator = filterBox(QStringLiteral("operatorBox"), operators, this);

    const QDate today = m_context.clock.now().date();
    // Both ends count: with today the 10th, the period runs from the 4th to the 10th, seven days.
    m_period->from()->setDate(today.addDays(-kDaysShown));
    m_period->to()->setDate(today);
    m_period->combo()->setCurrentIndex(1);

    using Entry = AuditTrail::Entry;
    m_grid->setObjectName(QStringLiteral("auditGrid"));
    // The grid has this one column of its own and the model's six follow it, so the time, first in
    // the model, is grid column 1 in the widths below.
    m_grid->setColumns({QStringLiteral("序号")});
    m_rows = new RowListModel<Entry>(
        {{QStringLiteral("时间"), [](const Entry& e) { return shownTime(e.time); }},
         {QStringLiteral("操作员"), [](const Entry& e) { return e.operatorName; }},
         {QStringLiteral("电脑"), [](const Entry& e) { return e.host; }},
         {QStringLiteral("类别"), [](const Entry& e) { return e.kind; }},
         {QStringLiteral("对象"), [](const Entry& e) { return e.key; }},
         {QStringLiteral("内容"), [](const Entry& e) { return e.content; }}},
        this);
    m_grid->setModel(m_rows);
    for (const auto& [c, w] :
         {std::pair{0, 50}, {1, 140}, {2, 80}, {3, 100}, {4, 90}, {5, 120}, {6, 380}})
        m_grid->setColumnWidth(c, w);
    m_grid->setListMode(true);

    auto* search = WidgetLook::commandButton(QStringLiteral("查询"), 1005, this);
    search->setObjectName(QStringLiteral("queryButton"));
    auto* exportButton = WidgetLook::commandButton(QStringLiteral("导出到excel"), 1006, this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_period->row());
    top->addWidget(captionFor(QStringLiteral("操作员"), m_operator, this));
    top->addWidget(m_operator);
    top->addWidget(captionFor(QStringLiteral("类别"), m_kind, this));
    top->addWidget(m_kind);
    top->addWidget(search);
    top->addWidget(exportButton);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_count);

    connect(search, &QPushButton::clicked, this, &CAuditLogDlg::query);
    connect(exportButton, &QPushButton::clicked, this, &CAuditLogDlg::exportRows);
    // Comes last because it needs the operator box, the model and the count label in place.
    query();
}

const QList<AuditTrail::Entry>& CAuditLogDlg::entries() const {
    return m_rows->rows();
}

// Conditions that are not chosen stay at the filter's defaults: no period leaves both times unset,
// and index 0 leaves the operator or kind unset.
AuditTrail::Filter CAuditLogDlg::filter() const {
    AuditTrail::Filter f;
    if (const std::optional<DateRange> range = m_period->range()) {
        f.from = QDateTime(range->first, QTime(0, 0));
        // The last day counts in full: a period from the 3rd to the 5th ends on the 5th at
        // 23:59:59, not at its midnight.
        f.to = QDateTime(range->last, QTime(23, 59, 59));
    }
    if (m_operator->currentIndex() > 0)
        f.operatorName = m_operator->currentText();
    if (m_kind->currentIndex() > 0)
        f.kind = m_kind->currentText();
    return f;
}

// The read finishes before setRows() is called, so a failed one leaves the former rows and their
// count together on screen.
void CAuditLogDlg::query() {
    try {
        m_rows->setRows(AuditTrail::read(m_context.db, filter()));
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    m_count->setText(QStringLiteral("共 %1 条").arg(m_rows->size()));
}

void CAuditLogDlg::exportRows() {
    ExportGridToSpreadsheet(m_context, this, m_grid);
}

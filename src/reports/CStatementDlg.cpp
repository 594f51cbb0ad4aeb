/*
 * Shows one customer's statement for a period and puts the same statement on paper or into a PDF
 * file. query() reads it into m_statement, and showFigures() fills the grid and the labels from
 * there. print() and savePdf() draw m_statement too, without reading again, so they give the last
 * statement read even if the period was changed since without a new search. The constructor ends
 * with a first query(), so the dialog opens filled.
 */
#include "reports/CStatementDlg.h"

#include "customers/AccountWidgets.h"
#include "customers/StatementPrint.h"
#include "print/ReceiptPrintJob.h"
#include "reports/PeriodChooser.h"
#include "store/DbError.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>

using TextNumber::money;

namespace {

// Makes one grid column for each statement title. Each column keeps its own copy of the index i,
// as the loop variable is gone by the time a cell is asked for, and picks its text by that index
// from StatementCells(). Titles and cells must therefore stand in the same order.
QList<RowListModel<StatementLine>::Column> lineColumns() {
    QList<RowListModel<StatementLine>::Column> columns;
    const QStringList titles = StatementColumnTitles();
    for (int i = 0; i < titles.size(); ++i)
        columns.append({titles.at(i),
                        [i](const StatementLine& line) { return StatementCells(line).value(i); }});
    return columns;
}

} // namespace

CStatementDlg::CStatementDlg(AppContext& context, const QString& customer, QWidget* parent)
    : QDialog(parent), m_context(context), m_customer(customer),
      m_period(new PeriodChooser(1040, 1044, 1045, this)), m_grid(new CGridCtrl(this)),
      m_lines(new RowListModel<StatementLine>(lineColumns(), this)),
      m_opening(StatisticsFigure(1046, QString(), this)),
      m_summary(StatisticsFigure(1047, QString(), this)),
      m_ages(StatisticsFigure(1048, QString(), this)) {
    setWindowTitle(QStringLiteral("客户对账单 - %1").arg(customer));
    resize(1000, 620);
    // The period ends today and starts on the first of the month by default.
    const QDate today = m_context.clock.now().date();
    // Opened on 2025-05-17, the dialog covers 2025-05-01 to 2025-05-17. The dates come from the
    // context's clock, as does the day passed to ReadStatement().
    m_period->to()->setDate(today);
    m_period->from()->setDate(QDate(today.year(), today.month(), 1));
    m_period->combo()->setCurrentIndex(1);

    m_grid->setObjectName(QStringLiteral("statementGrid"));
    m_grid->setColumns({QStringLiteral("序号")});
    m_grid->setModel(m_lines);
    m_lines->setNumbering(RowListModel<StatementLine>::Numbering::ByPlace);
    // Widths go by column position, so a column inserted in StatementColumnTitles() needs its
    // width inserted at the same place here.
    const int widths[] = {40, 130, 90, 130, 80, 60, 80, 80, 90, 90, 90};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setListMode(true);
    m_grid->setSortable(false); // the lines stand in time order, balances with them

    auto* search = WidgetLook::commandButton(QStringLiteral("查询"), 1005, this);
    auto* printButton = WidgetLook::commandButton(QStringLiteral("打印"), 1006, this);
    auto* pdfButton = WidgetLook::commandButton(QStringLiteral("保存PDF…"), 1007, this);
    auto* close = WidgetLook::commandButton(QStringLiteral("关闭"), 2, this);
    auto* top = new QHBoxLayout;
    top->addWidget(AccountWidgets::customerNameLabel(customer, this));
    top->addWidget(m_period->row());
    top->addWidget(search);
    top->addStretch();
    top->addWidget(printButton);
    top->addWidget(pdfButton);
    top->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_opening);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_ages);

    connect(search, &QPushButton::clicked, this, &CStatementDlg::query);
    connect(printButton, &QPushButton::clicked, this, &CStatementDlg::print);
    connect(pdfButton, &QPushButton::clicked, this, &CStatementDlg::savePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last: it reads the period set above and fills the model and labels.
    query();
}

void CStatementDlg::query() {
    const std::optional<DateRange> range = m_period->range();
    // A single day, with both dates equal, is accepted. A reversed range returns before the read,
    // leaving the previous statement on screen and in m_statement.
    if (range && range->first > range->last) {
        m_context.prompter.notice(this, QStringLiteral("开始日期不能晚于结束日期！"));
        return;
    }
    // When the read throws, the assignment does not take place and showFigures() is skipped, so
    // the screen and m_statement still agree on the earlier statement. Without a chosen range both
    // ends are passed as nullopt.
    try {
        m_statement = ReadStatement(
            m_context.db, m_customer, range ? std::optional(range->first) : std::nullopt,
            range ? std::optional(range->last) : std::nullopt, m_context.clock.now().date());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
        return;
    }
    showFigures();
}

// Must follow each successful read, since the model and labels do not follow m_statement by
// themselves.
void CStatementDlg::showFigures() {
    m_lines->setRows(m_statement.lines);
    m_opening->setText(QStringLiteral("期间：%1    期初预存款余额：%2    期初欠款：%3")
                           .arg(m_statement.periodText(), money(m_statement.openingDeposit),
                                money(m_statement.openingDebt)));
    m_summary->setText(StatementSummary(m_statement).join(u'\n'));
    QStringList ages;
    for (int band = 0; band < DebtByAge::kBands; ++band)
        ages.append(QStringLiteral("%1 %2").arg(DebtByAge::bandName(band),
                                                money(m_statement.debtByAge.owed[band])));
    // Only the date goes through arg(); the joined bands are appended afterwards, so their text is
    // never searched for place markers.
    m_ages->setText(QStringLiteral("欠款账龄（%1）：")
                        .arg(m_statement.asOf.toString(QStringLiteral("yyyy-MM-dd"))) +
                    ages.join(QStringLiteral("    ")));
}

void CStatementDlg::print() {
    ReceiptPrintJob job(this, m_context.prompter);
    // The job keeps its own way of choosing a printer unless the context supplies one.
    if (m_context.printerChooser)
        job.setPrinterChooser(m_context.printerChooser);
    job.run([this](QPagedPaintDevice& printer) { return printStatementOn(printer, m_statement); });
}

void CStatementDlg::savePdf() {
    const QString proposed =
        QStringLiteral("对账单-%1-%2.pdf")
            .arg(m_customer, m_context.clock.now().toString(QStringLiteral("yyyyMMdd")));
    const QString path = m_context.prompter.saveFileName(this, QStringLiteral("保存对账单"),
                                                         proposed, QStringLiteral("PDF (*.pdf)"));
    // An empty path means no file was chosen, so the method ends without a message.
    if (path.isEmpty())
        return;
    bool written = false;
    {
        // The inner block destroys the writer before the result is looked at, so it no longer
        // holds the file when the warning appears; that is why written is declared outside.
        // Resolution and margins are set before printStatementOn() starts painting, and the zero
        // margins give it the full page to draw on.
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(windowTitle());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        written = printStatementOn(writer, m_statement);
    }
    if (!written)
        m_context.prompter.warn(this,
                                QStringLiteral("无法写入文件 %1，对账单没有保存。").arg(path));
}

/*
 * Finds stored orders by period, number, customer and telephone, shows the lines of the focused
 * one, and deletes, exports or reprints. query() reads the first orders directly and leaves the
 * rest to m_reading. That reader works on its own connection and touches m_found and the labels
 * solely through calls posted to the window. m_loading stays true until the reader's closing call,
 * and an export waits for it. Grid rows count from 1 and m_found from 0, so row actions use row -
 * 1 after checking that it exists.
 */
#include "reports/CHistoryQueryDlg.h"

#include "order/OrderReceipt.h"
#include "order/OrderReceiptPrint.h"
#include "print/ReceiptPrintJob.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandTable.h"
#include "ui/RowListModel.h"
#include "ui/TextListModel.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

QDateEdit* datePicker(int ctrlId, QWidget* parent) {
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setProperty("ctrlId", ctrlId);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

// Puts the caption in the given column of the second row and the edit in the next one. Callers
// therefore step by two: 0, 2 and 4, which leaves column 6 for the search button.
QLineEdit* labelledEdit(int ctrlId, const QString& label, QGridLayout* layout, int column,
                        QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setProperty("ctrlId", ctrlId);
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    layout->addWidget(caption, 1, column);
    layout->addWidget(edit, 1, column + 1);
    return edit;
}

QLabel* figure(int ctrlId, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setProperty("ctrlId", ctrlId);
    return label;
}

} // namespace

CHistoryQueryDlg::CHistoryQueryDlg(AppContext& context, QWidget* parent,
                                   std::optional<Preset> preset)
    : QDialog(parent), m_context(context),
      m_useRange(new QCheckBox(QStringLiteral("时间范围"), this)), m_from(datePicker(1042, this)),
      m_to(datePicker(1043, this)), m_orders(new CGridCtrl(this)), m_lines(new CGridCtrl(this)),
      m_count(figure(1020, this)), m_amount(figure(1025, this)), m_owed(figure(1024, this)) {
    setWindowTitle(QStringLiteral("历史单据查询"));
    setProperty("ctrlId", 138);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1100, 700);
    m_useRange->setProperty("ctrlId", 1018);
    m_from->setAccessibleName(QStringLiteral("起始日期"));
    m_to->setAccessibleName(QStringLiteral("截止日期"));

    auto* filters = new QGridLayout;
    filters->addWidget(m_useRange, 0, 0);
    filters->addWidget(m_from, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    filters->addWidget(m_to, 0, 3);
    m_number = labelledEdit(1010, QStringLiteral("订单号"), filters, 0, this);
    m_customer = labelledEdit(1013, QStringLiteral("客户名称"), filters, 2, this);
    m_phone = labelledEdit(1014, QStringLiteral("联系电话"), filters, 4, this);
    auto* search = WidgetLook::commandButton(QStringLiteral("查询"), 1, this);
    // Enter in one of the edits starts the search.
    search->setDefault(true);
    filters->addWidget(search, 1, 6);

    buildGrids();

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("共查到订单："), this));
    totals->addWidget(m_count);
    totals->addWidget(new QLabel(QStringLiteral("金额合计："), this));
    totals->addWidget(m_amount);
    totals->addWidget(new QLabel(QStringLiteral("欠款合计："), this));
    totals->addWidget(m_owed);
    totals->addStretch();
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除选中"), 1006, this);
    auto* exportButton = WidgetLook::commandButton(QStringLiteral("导出到excel"), 1007, this);
    auto* reprintButton = WidgetLook::commandButton(QStringLiteral("重打此单"), 1008, this);
    for (QPushButton* b : {remove, exportButton, reprintButton})
        totals->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_orders, 3);
    layout->addLayout(totals);
    layout->addWidget(new QLabel(QStringLiteral("订单明细"), this));
    layout->addWidget(m_lines, 2);

    connect(search, &QPushButton::clicked, this, &CHistoryQueryDlg::query);
    // The lines follow the chosen order however the choice moved.
    connect(m_orders, &CGridCtrl::focusRowChanged, this, &CHistoryQueryDlg::showLines);
    connect(remove, &QPushButton::clicked, this, &CHistoryQueryDlg::deleteSelected);
    connect(exportButton, &QPushButton::clicked, this, &CHistoryQueryDlg::exportOrders);
    connect(reprintButton, &QPushButton::clicked, this, &CHistoryQueryDlg::reprint);

    // Without a preset the dialog opens with the period ticked and both dates on today, and reads
    // nothing until the operator searches. A preset without a period unticks the box, so the
    // customer's orders of all dates are found.
    m_useRange->setChecked(true);
    if (preset) {
        m_useRange->setChecked(preset->range.has_value());
        if (preset->range) {
            m_from->setDate(preset->range->first);
            m_to->setDate(preset->range->last);
        }
        m_customer->setText(preset->customer);
        // Runs once the event loop is reached, after the constructor has finished and the caller
        // can show the dialog. With this as context the call is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, this, &CHistoryQueryDlg::query);
    }
}

void CHistoryQueryDlg::inform(const QString& text, bool warning) {
    if (warning)
        m_context.prompter.warn(this, text);
    else
        m_context.prompter.notice(this, text);
}

// True means refused, and the operator has already been told, so callers just return.
bool CHistoryQueryDlg::refuseWithout(int permission) {
    if (m_context.session.has(Permission(permission)))
        return false;
    inform(CommandTable::refusalText());
    return true;
}

void CHistoryQueryDlg::buildGrids() {
    m_orders->setProperty("ctrlId", 1009);
    // The running number is grid column 0, which puts the order number, first in the model, in
    // grid column 1.
    m_orders->setColumns({QStringLiteral("序号")});
    m_found = new TextListModel<HistoryList>(
        {QStringLiteral("单号"), QStringLiteral("客户名称"), QStringLiteral("电话"),
         QStringLiteral("时间"), QStringLiteral("金额"), QStringLiteral("欠款金额"),
         QStringLiteral("备注"), QStringLiteral("优惠金额"), QStringLiteral("现收")});
    m_orders->setModel(m_found);
    for (const auto& [column, width] : {std::pair{0, 40}, {1, 145}, {2, 145}, {4, 145}})
        m_orders->setColumnWidth(column, width);
    m_orders->setListMode(true);
    m_orders->setSortable(false); // rows stand for the orders found, in order

    m_lines->setProperty("ctrlId", 1011);
    m_lines->setColumns({QStringLiteral("序号")});
    QList<RowListModel<OrderLine>::Column> fields;
    // Headings and cells use the same column index, starting at Material. Each function keeps its
    // own copy of the column, because the loop variable is gone when the grid asks for a cell.
    for (int c = OrderLine::Material; c < OrderLine::ColumnCount; ++c) {
        const auto column = OrderLine::Column(c);
        fields.append(
            {orderColumnHeaders()[c], [column](const OrderLine& l) { return l.at(column); }});
    }
    m_orderLines = new RowListModel<OrderLine>(fields);
    m_lines->setModel(m_orderLines);
    for (const auto& [column, width] :
         {std::pair{0, 40}, {1, 100}, {2, 100}, {3, 100}, {4, 45}, {8, 90}})
        m_lines->setColumnWidth(column, width);
    m_lines->setListMode(true);
}

void CHistoryQueryDlg::query() {
    // The earlier reader is stopped before the list is replaced; its parts would otherwise be
    // appended to the orders of the new filter.
    m_reading.stop();
    m_loading = false;
    HistoryFilter filter;
    if (m_useRange->isChecked())
        filter.range = DateRange{m_from->date(), m_to->date()};
    filter.number = m_number->text();
    filter.customerPart = m_customer->text();
    filter.telephone = m_phone->text();
    // Empties the list first, so a failed read leaves no orders that belong to the former filter.
    m_found->setList(HistoryList(filter));
    try {
        // What is read in a moment is shown at once; the rest of a long
        // list comes from the background.
        constexpr int kMomentMs = 40;
        QElapsedTimer clock;
        clock.start();
        HistoryList first(filter);
        // Room is made for 20000 orders at most, even when m_rowsAtOnce is larger.
        first.reserve(std::min<qsizetype>(m_rowsAtOnce, 20000));
        // The limit tells the server that only the first orders are wanted:
        // it walks them in order instead of sorting the whole list first.
        OrderHistoryReader reader(m_context.db, filter, 0, m_rowsAtOnce);
        bool more = false;
        // Blocks of up to 256 let the clock be checked in between. Were m_rowsAtOnce 1000, the
        // blocks would be 256, 256, 256 and 232. The check follows the read, so a slow server
        // still gets one block shown, and reaching the limit ends the loop before a block of 0 is
        // asked for.
        while (reader.read(first, std::min<qsizetype>(256, m_rowsAtOnce - first.size()))) {
            if (first.size() >= m_rowsAtOnce || clock.elapsed() >= kMomentMs) {
                // Means that there may be more, not that there is: if the list ended exactly here,
                // the background reader gets an empty part and stops.
                more = true;
                break;
            }
        }
        m_found->setList(std::move(first));
        if (more)
            readRestInBackground(filter, reader.lastEntry());
    } catch (const DbError& e) {
        inform(e.text(), true);
    }
    // Also reached after a failure, so the totals match whatever the list now holds.
    showTotals();
}

// Reads the orders after the given entry part by part. The lambda has copies of all it needs on
// the other thread and uses this just inside the posted calls, which run in the window's thread.
void CHistoryQueryDlg::readRestInBackground(const HistoryFilter& filter, qint64 after) {
    m_loading = true;
    // Copied here, so the other thread never touches the window's connection.
    const DatabaseLocation where = m_context.db.location();
    m_reading.start(
        [this, where, filter, after, kPartRows = m_rowsPerPart](const BackgroundTask::Link& link) {
            // A connection of its own, which only reads.
            try {
                Database db;
                db.openForReading(where);
                // Orders are numbered as they are entered, so no more are left
                // than numbers after the last one read: the list makes room for
                // them at once instead of growing again and again.
                const qint64 numbers =
                    db.scalar(QStringLiteral("select max(编号) from lsdj")).toLongLong() - after;
                // Keeps the number within int and bounds the memory asked for. With a highest
                // number of 50000 and 48000 already read, room for 2000 is requested, more than
                // enough when the filter skips some.
                constexpr qint64 kMostRoom = 20'000'000;
                // Zero or less when nothing was entered after the last order read, or when the
                // table is empty by now.
                if (numbers > 0)
                    link.post([this, rows = int(std::min(numbers, kMostRoom))] {
                        m_found->reserve(rows);
                    });
                // One part at a time, each asked for after the last order of
                // the one before, and nothing held open between parts: the
                // window can delete an order while the reader waits for it
                // to take its parts (the file would stay locked under an
                // unfinished read), and the server walks the key instead of
                // sorting the whole list before sending the first order.
                qint64 last = after;
                // Parts read but not yet shown, two at most: a window slower than
                // the reading must not end up holding the list twice.
                auto waiting = std::make_shared<std::atomic_int>(0);
                for (bool more = true; more && !link.cancelled();) {
                    // Shared with the posted call, which may run long after this turn of the loop
                    // has ended.
                    auto part = std::make_shared<HistoryList>(filter);
                    {
                        // The inner block ends the reader, and with it the read, before the wait
                        // below.
                        OrderHistoryReader reader(db, filter, last, kPartRows);
                        reader.read(*part, kPartRows);
                        last = reader.lastEntry();
                    }
                    // A short part is the last one. With parts of 5000 and 12000 orders left, the
                    // sizes are 5000, 5000 and 2000; with exactly 10000 left, a third, empty part
                    // ends the loop. The size must be taken before the part is posted, because the
                    // window moves its contents out.
                    more = part->size() == kPartRows;
                    // Cancelling has to end this wait too, or a stopped reader would sleep on for
                    // parts the window no longer takes.
                    while (*waiting >= 2 && !link.cancelled())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    // Raised before posting; the window could otherwise lower the count first.
                    ++*waiting;
                    link.post([this, part, waiting] {
                        --*waiting;
                        m_found->appendList(std::move(*part));
                        showTotals();
                    });
                }
                // Posted after the parts, so it runs behind them: once m_loading is false, the
                // list and its totals are complete.
                link.post([this] {
                    m_loading = false;
                    showTotals();
                });
            } catch (const DbError& e) {
                // The text is copied because the exception is gone by the time the window runs the
                // call. The warning has to be posted, as dialogs belong to the window's thread.
                // Parts shown before the failure stay in the list.
                const QString text = e.text();
                link.post([this, text] {
                    m_loading = false;
                    inform(text, true);
                });
            }
        });
}

// Blocks until the background reader has ended. Of the waiting events it delivers just the calls
// queued for this window, so no click can start another action in the meantime.
void CHistoryQueryDlg::finishLoading() {
    if (!m_loading)
        return;
    // The reader holds back while two parts still wait to be shown: show
    // them as they come, or each side would wait for the other for ever.
    while (!m_reading.waitFor(5))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The reader may have posted its last part and its closing call after the loop's final
    // delivery; this takes them in before the caller uses the list.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Sums the whole list anew each time, so appended parts and deleted orders need no bookkeeping of
// their own.
void CHistoryQueryDlg::showTotals() {
    const HistoryTotals t = TotalsOf(m_found->list());
    m_count->setText(QStringLiteral("%1个").arg(t.count));
    m_amount->setText(t.amount);
    m_owed->setText(t.owed);
}

// The old lines go first: a row without an order, or a failed read, leaves the lower grid empty
// instead of showing another order's lines.
void CHistoryQueryDlg::showLines(int row) {
    m_orderLines->clear();
    if (!m_found->contains(row - 1))
        return;
    try {
        m_orderLines->setRows(
            OrderRepository(m_context.db).lines(m_found->text(row - 1, HistoryList::Number)));
    } catch (const DbError& e) {
        inform(e.text(), true);
    }
}

void CHistoryQueryDlg::deleteSelected() {
    if (refuseWithout(int(Permission::DeleteOrder)))
        return;
    const int row = m_orders->focusCell().row;
    if (!m_found->contains(row - 1))
        return;
    const QString number = m_found->text(row - 1, HistoryList::Number);
    if (!m_context.prompter.ask(
            this, QStringLiteral("确认"),
            QStringLiteral("删除订单号为 [ %1 ] 的订单吗？删除后将不能恢复！").arg(number)))
        return;
    // The database comes first; when it refuses, the order stays in the list and its lines stay on
    // screen.
    try {
        OrderRepository(m_context.db).remove(number);
    } catch (const DbError& e) {
        inform(e.text(), true);
        return;
    }
    m_found->remove(row - 1);
    // These were the lines of the order just deleted.
    m_orderLines->clear();
    showTotals();
    inform(QStringLiteral("删除成功！"));
}

void CHistoryQueryDlg::exportOrders() {
    if (refuseWithout(int(Permission::ExportOrders)))
        return;
    // Without this the export would hold just the parts that had arrived so far.
    finishLoading();
    ExportOrderHistory(m_context, this, m_found->list());
}

// Gathers the receipt of the focused order: the header texts as the list shows them, the lines
// fresh from the database. Gives none when no order is focused, and lets a DbError pass to the
// caller, who can so tell the two apart.
std::optional<StoredReceiptValues> CHistoryQueryDlg::chosenReceipt() {
    const int row = m_orders->focusCell().row;
    if (!m_found->contains(row - 1))
        return std::nullopt;
    const auto shown = [&](HistoryList::Column column) { return m_found->text(row - 1, column); };
    StoredReceiptValues values;
    values.orderNumber = shown(HistoryList::Number);
    values.customerName = shown(HistoryList::Customer);
    values.phone = shown(HistoryList::Telephone);
    values.time = shown(HistoryList::Time);
    values.amount = shown(HistoryList::Total);
    values.remark = shown(HistoryList::Remark);
    values.discount = shown(HistoryList::Discount);
    values.cash = shown(HistoryList::Cash);
    values.lines = OrderRepository(m_context.db).lines(values.orderNumber);
    // The list has no quantity or area, so both are summed from the lines just read.
    const LineTotals totals = LineTotalsOf(values.lines);
    values.totalQuantity = totals.quantity;
    values.totalArea = totals.area;
    return values;
}

// Needs the focused row alone, so it does not wait for the background reader as the export does.
void CHistoryQueryDlg::reprint() {
    if (refuseWithout(int(Permission::ReprintOrder)))
        return;
    std::optional<StoredReceiptValues> values;
    try {
        values = chosenReceipt();
    } catch (const DbError& e) {
        inform(e.text(), true);
        return;
    }
    if (!values) {
        inform(QStringLiteral("请选择要打印的订单"));
        return;
    }
    ReprintStoredOrder(this, m_context.files, *values, m_context.prompter,
                       m_context.printerChooser);
}

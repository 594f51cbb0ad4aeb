#include "order/OrderFlow.h"

#include "app/AppContext.h"
#include "app/CommandTable.h"
#include "order/CQueryOrderDlg.h"
#include "order/OrderRepository.h"
#include "order/OrderScreen.h"
#include "reports/SpreadsheetExport.h"
#include "store/Database.h"
#include "store/TextNumber.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

OrderFlow::OrderFlow(OrderScreen& screen, QObject* parent) : QObject(parent), m_screen(screen) {
    connect(&m_screen, &OrderScreen::customerChanging, this, [this] {
        m_stored = false;
        m_entry.reset();
    });
}

void OrderFlow::inform(const QString& text, bool warning) {
    Prompter& prompter = m_screen.context().prompter;
    if (warning)
        prompter.warn(m_screen.dialogParent(), text);
    else
        prompter.notice(m_screen.dialogParent(), text);
}

bool OrderFlow::refuseWithout(int permission) {
    if (m_screen.context().session.has(Permission(permission)))
        return false;
    inform(CommandTable::refusalText());
    return true;
}

void OrderFlow::saveOrder() {
    AppContext& ctx = m_screen.context();
    QWidget* parent = m_screen.dialogParent();
    const QString number = m_screen.edit(1010)->text();
    QString replacing;
    if (m_stored) {
        if (refuseWithout(int(Permission::DeleteOrder)))
            return;
        if (!ctx.prompter.ask(
                parent, QStringLiteral("确认"),
                QStringLiteral("订单号为[%1]的订单已被修改，确定要保存吗？").arg(number),
                Prompter::Answer::Yes))
            return;
        replacing = m_storedNumber;
    }
    const QString previousDebt = m_screen.figure(1039)->text();
    const bool onCredit = m_screen.paymentBox()->currentIndex() == 2;
    const bool fromDeposit = m_screen.paymentBox()->currentIndex() == 1;
    QLineEdit* cash = m_screen.edit(1014);
    if (onCredit)
        cash->setText(QStringLiteral("0"));
    const QDateTime time = ctx.clock.now();
    m_screen.computeChange();

    const QString customer = m_screen.customerBox()->currentText();
    if (customer.isEmpty()) {
        inform(QStringLiteral("客户名称不能为空！"));
        return;
    }
    const QString receivable = m_screen.figure(1033)->text();
    if (receivable.isEmpty() || cash->text().isEmpty()) {
        inform(QStringLiteral("现收金额为空，订单不能保存！"));
        return;
    }
    const QString change = m_screen.figure(1034)->text();
    const bool owes = TextNumber::leadingDouble(change) < 0;
    const QString question =
        (owes ? QStringLiteral("应收：%1\n现收：%2\n欠款：%3\n\n确定现在结算吗？")
              : QStringLiteral("应收：%1\n现收：%2\n找零：%3\n\n确定现在结算吗？"))
            .arg(receivable, cash->text(), change);
    if (!ctx.prompter.ask(parent, QStringLiteral("结算确认"), question, Prompter::Answer::Yes))
        return;

    StoredOrder order;
    order.number = number;
    order.customer = customer;
    order.telephone = m_screen.edit(1037)->text();
    order.time = time;
    order.total = m_screen.figure(1032)->text();
    order.discount = m_screen.edit(1036)->text();
    order.cash = cash->text();
    order.remark = m_screen.edit(1044)->text();
    std::optional<DepositPayment> payment;
    if (fromDeposit)
        payment = DepositPayment{cash->text(), ctx.session.name()};
    try {
        const std::optional<QString> balance =
            OrderRepository(ctx.db).store(order, m_screen.order().lines(), payment, replacing);
        if (balance)
            m_screen.figure(1038)->setText(*balance);
    } catch (const OrderSaveError& e) {
        // Refused before anything was written: the order stays as typed.
        inform(e.text());
        return;
    } catch (const DbError& e) {
        inform(QStringLiteral("保存失败!没有操作成功！\n%1").arg(e.text()), true);
        return;
    }

    m_screen.kept = KeptForReceipt{previousDebt, OrderMath::owedByOrder(change), time};
    m_screen.refreshTotalDebt();
    if (m_screen.printReceiptTicked() && printReceipt)
        printReceipt();
    m_screen.clearOrder();
    m_screen.drawOrderNumber();
    m_stored = false;
    m_entry.reset();
    m_screen.focusNextOrder();
}

void OrderFlow::newOrder() {
    m_stored = false;
    m_entry.reset();
    m_screen.clearOrder();
    m_screen.drawOrderNumber();
    m_screen.focusNextOrder();
}

void OrderFlow::load(qint64 entry) {
    OrderRepository orders(m_screen.context().db);
    const std::optional<StoredOrder> order = orders.load(entry);
    if (!order)
        return;
    m_screen.edit(1010)->setText(order->number);
    m_screen.customerBox()->setEditText(order->customer);
    m_screen.edit(1037)->setText(order->telephone);
    m_screen.clearOrder();
    m_screen.edit(1044)->setText(order->remark);
    m_screen.order().replaceLines(orders.lines(order->number));
    m_screen.recomputeTotals();
    m_entry = entry;
    m_storedNumber = order->number;
    m_stored = true;
}

void OrderFlow::previousOrder() {
    try {
        OrderRepository orders(m_screen.context().db);
        if (m_stored && m_entry) {
            const std::optional<qint64> previous = orders.previousEntry(*m_entry);
            if (!previous) {
                inform(QStringLiteral("没有上一条记录了"));
                return;
            }
            load(*previous);
            return;
        }
        // With no stored order at all the screen keeps its new order.
        if (const std::optional<qint64> last = orders.lastEntry())
            load(*last);
    } catch (const DbError& e) {
        inform(e.text(), true);
    }
}

void OrderFlow::nextOrder() {
    if (!m_stored || !m_entry)
        return;
    try {
        const std::optional<qint64> next =
            OrderRepository(m_screen.context().db).nextEntry(*m_entry);
        if (!next) {
            inform(QStringLiteral("没有下一条记录了"));
            return;
        }
        load(*next);
    } catch (const DbError& e) {
        inform(e.text(), true);
    }
}

void OrderFlow::findOrder() {
    AppContext& ctx = m_screen.context();
    CQueryOrderDlg dialog(m_screen.dialogParent());
    if (ctx.runModal(dialog) != QDialog::Accepted)
        return;
    const QString number = dialog.number();
    if (number.isEmpty()) {
        inform(QStringLiteral("未找到符合条件的订单！"));
        return;
    }
    try {
        const std::optional<qint64> entry = OrderRepository(ctx.db).findEntry(number);
        if (!entry) {
            ctx.prompter.inform(m_screen.dialogParent(), QStringLiteral("确认"),
                                QStringLiteral("未能查到相关订单，请确认订单号是否存在？"));
            return;
        }
        load(*entry);
    } catch (const DbError& e) {
        inform(e.text(), true);
    }
}

void OrderFlow::deleteCurrentOrder() {
    AppContext& ctx = m_screen.context();
    if (!m_stored) {
        inform(QStringLiteral("没有要删除的订单，请确认！"));
        return;
    }
    if (refuseWithout(int(Permission::DeleteOrder)))
        return;
    const QString number = m_screen.edit(1010)->text();
    if (number.isEmpty())
        return;
    try {
        OrderRepository orders(ctx.db);
        if (!orders.numberExists(number)) {
            inform(QStringLiteral("没有要删除的订单，请确认！"));
            newOrder();
            return;
        }
        if (!ctx.prompter.ask(
                m_screen.dialogParent(), QStringLiteral("确认"),
                QStringLiteral("删除订单号为 [ %1 ] 的订单吗？删除后将不能恢复！").arg(number)))
            return;
        orders.remove(number);
    } catch (const DbError& e) {
        inform(QStringLiteral("删除订单失败\n%1").arg(e.text()), true);
        return;
    }
    inform(QStringLiteral("删除成功！"));
    newOrder();
}

void OrderFlow::printOnly() {
    m_screen.kept.orderTime = m_screen.context().clock.now();
    if (printReceipt)
        printReceipt();
}

void OrderFlow::exportOrder() {
    ExportCurrentOrder(m_screen.context(), m_screen.dialogParent(), m_screen.order());
}

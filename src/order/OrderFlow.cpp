/*
 * Carries out the order screen's commands: saving, starting anew, paging through stored orders,
 * finding, deleting and printing. load() fills the screen from the database and records in
 * m_stored, m_entry, m_storedNumber and m_loaded which stored order it shows. saveOrder() decides
 * by them between a new order and a replacement, and deletion and paging depend on them too. A
 * successful save or newOrder() ends that state. load() lets a DbError through, and the commands
 * here that call it catch and show it.
 */
#include "order/OrderFlow.h"

#include "customers/CreditLimit.h"
#include "order/CQueryOrderDlg.h"
#include "order/OrderMath.h"
#include "order/OrderRepository.h"
#include "order/OrderScreen.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/CommandTable.h"

OrderFlow::OrderFlow(OrderScreen& screen, QObject* parent) : QObject(parent), m_screen(screen) {
    // With another customer the screen no longer stands for the stored order: the next save stores
    // a new order instead of replacing the old one.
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

// True means the caller has to stop; the operator has then already been told.
bool OrderFlow::refuseWithout(int permission) {
    if (m_screen.context().session.has(Permission(permission)))
        return false;
    inform(CommandTable::refusalText());
    return true;
}

void OrderFlow::saveOrder() {
    AppContext& ctx = m_screen.context();
    QWidget* parent = m_screen.dialogParent();
    Checkout& checkout = m_screen.checkout();
    // Stays empty for a new order. For a stored one it takes the number that was loaded, not the
    // one on the screen, which the operator may have changed since.
    QString replacing;
    if (m_stored) {
        if (refuseWithout(int(Permission::DeleteOrder)))
            return;
        if (!ctx.prompter.ask(parent, QStringLiteral("确认"),
                              QStringLiteral("订单号为[%1]的订单已被修改，确定要保存吗？")
                                  .arg(checkout.orderNumber),
                              Prompter::Answer::Yes))
            return;
        replacing = m_storedNumber;
    }
    // Read before the save, as refreshTotalDebt() later brings the debt up to date and the receipt
    // shows both.
    const QString previousDebt = checkout.totalDebt;
    // Taken once, so the stored order and the receipt carry the same time.
    const QDateTime time = ctx.clock.now();
    // Has to come before the refusal, the credit check and the question, which all work on the
    // settled figures.
    checkout.settle();
    m_screen.showCheckout();

    if (const std::optional<QString> refusal = checkout.refusal()) {
        inform(*refusal);
        return;
    }
    bool beyondCreditLimit = false;
    try {
        const StoredOrder order = checkout.storedOrder(time);
        const std::optional<CreditLimit::Overrun> over = CreditLimit::overrun(
            ctx.db, order.customer, OrderMath::owedBy(order.total, order.discount, order.cash),
            replacing);
        // Without the permission the save ends here. With it the operator has to agree, and this
        // question passes Answer::No where the others in the save pass Yes.
        if (over) {
            if (!ctx.session.has(Permission::OverCreditLimit)) {
                inform(CreditLimit::refusal(order.customer, *over));
                return;
            }
            if (!ctx.prompter.ask(parent, QStringLiteral("超额赊账"),
                                  CreditLimit::question(order.customer, *over),
                                  Prompter::Answer::No))
                return;
            beyondCreditLimit = true;
        }
    } catch (const DbError& e) {
        inform(QStringLiteral("保存失败!没有操作成功！\n%1").arg(e.text()), true);
        return;
    }
    // Nothing has been written up to this point; on a no the order stays on the screen with its
    // settled figures.
    if (!ctx.prompter.ask(parent, QStringLiteral("结算确认"), checkout.settleQuestion(),
                          Prompter::Answer::Yes))
        return;

    try {
        // Tells store() what the save starts from: for a stored order, the state load() read; for
        // a new one, whether the number is still the drawn one or was typed over.
        SaveBasis basis;
        if (m_stored)
            basis = m_loaded;
        else
            basis.numberDrawn = checkout.orderNumber == m_screen.drawnNumber();
        basis.beyondCreditLimit = beyondCreditLimit;
        const StoreResult stored = OrderRepository(ctx.db).store(
            checkout.storedOrder(time), m_screen.order().lines(),
            checkout.depositPayment(ctx.session.name()), replacing, basis);
        // Another counter may have taken the drawn number in the same second.
        checkout.orderNumber = stored.number;
        if (stored.newBalance)
            checkout.depositBalance = *stored.newBalance;
        m_screen.showCheckout();
    } catch (const OrderSaveError& e) {
        // Refused before anything was written: the order stays as typed.
        inform(e.text());
        return;
    } catch (const DbError& e) {
        inform(QStringLiteral("保存失败!没有操作成功！\n%1").arg(e.text()), true);
        return;
    }

    // The change is read while the checkout still holds this order. Printing also has to come
    // before clearOrder(), because the receipt is made from the order on the screen.
    m_screen.kept = KeptForReceipt{previousDebt, OrderMath::owedByOrder(checkout.change), time};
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

// An entry that does not exist leaves the screen as it was.
void OrderFlow::load(qint64 entry) {
    OrderRepository orders(m_screen.context().db);
    const std::optional<StoredOrder> order = orders.load(entry);
    if (!order)
        return;
    Checkout& checkout = m_screen.checkout();
    checkout.orderNumber = order->number;
    checkout.customer = order->customer;
    checkout.phone = order->telephone;
    // Called between the two groups of fields on purpose: Checkout::clearOrder() keeps number,
    // customer and phone but empties the remark, so the remark is set afterwards.
    m_screen.clearOrder();
    checkout.remark = order->remark;
    m_screen.showCheckout();
    const QList<OrderLine> lines = orders.lines(order->number);
    m_screen.order().replaceLines(lines);
    m_screen.recomputeTotals();
    // Recorded only after the screen is filled, since a customerChanging signal on the way would
    // clear m_stored and m_entry again.
    m_entry = entry;
    m_storedNumber = order->number;
    m_loaded = SaveBasis{false, *order, lines};
    m_stored = true;
}

// From a stored order this goes one back; from a new one it jumps to the last stored order.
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
    // A new order stands after all stored ones, so there is nothing to move on to and no message.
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
    // The number is looked up again because the order may have been removed since it was loaded;
    // in that case the screen goes over to a new order.
    const QString number = m_screen.checkout().orderNumber;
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

// Saves nothing. Only the time is renewed; the debts in kept remain those of the last save.
void OrderFlow::printOnly() {
    m_screen.kept.orderTime = m_screen.context().clock.now();
    if (printReceipt)
        printReceipt();
}

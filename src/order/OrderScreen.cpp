/*
 * Runs the cashier's order entry: picks from the price list become lines of m_order, while their
 * totals, the customer and the payment are settled in m_checkout. Widget signals typically lead to
 * a change in one of these two objects and then to showCheckout(), which puts the result on the
 * panel; new line figures pass through recomputeTotals() on the way. Which prices apply depends on
 * m_customer, m_ownPrices and m_type, so these are set before the price and choice lists load.
 * Database errors are caught beside the query, and the screen carries on with what it has.
 */
#include "order/OrderScreen.h"

#include "customers/Accounts.h"
#include "customers/CreditLimit.h"
#include "customers/Customer.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "order/CashierPanel.h"
#include "order/OrderPanel.h"
#include "order/OrderReceipt.h"
#include "order/OrderTableModel.h"
#include "order/PriceListPanel.h"
#include "pricing/PriceRepository.h"
#include "store/Database.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The first entry of the category box, which loadPriceList makes current after each refill.
const QString kChoose = QStringLiteral("请选择...");

} // namespace

// Binds the model and the cashier panel to members of this object and connects the signals, but
// reads nothing from the database; start() does that. m_rows is built on m_order, so m_order must
// stay declared before it.
OrderScreen::OrderScreen(AppContext& context, PriceListPanel* prices, OrderPanel* lines,
                         CashierPanel* cashier, QWidget* dialogParent)
    : QObject(dialogParent), m_context(context), m_prices(prices), m_lines(lines),
      m_cashier(cashier), m_parent(dialogParent), m_rows(new OrderTableModel(m_order)),
      m_customer(walkInCustomer()), m_type(QStringLiteral("制作")) {
    CGridCtrl* grid = lines->orderGrid();
    grid->setSortable(false); // grid rows stand for the order's lines in order
    grid->setModel(m_rows);
    m_cashier->setCheckout(&m_checkout);
    connectWidgets();
}

// The grid owns the model, so the model may outlive this object and its m_order, and has to let go
// of the order here. If the grid went first, the QPointer is already null and there is nothing to
// detach.
OrderScreen::~OrderScreen() {
    if (m_rows)
        m_rows->forgetOrder();
}

// Relies on m_ownPrices belonging to m_customer, so refreshOwnPricesAndPhone() runs before the
// lists are loaded when the customer changes.
QString OrderScreen::priceOwner() const {
    return m_ownPrices ? m_customer : defaultPriceOwner();
}

QComboBox* OrderScreen::customerBox() const {
    return m_cashier->customerBox();
}

void OrderScreen::showCheckout() {
    m_cashier->showCheckout();
}

bool OrderScreen::printReceiptTicked() const {
    return m_cashier->printReceiptBox()->isChecked();
}

void OrderScreen::connectWidgets() {
    connect(m_rows, &OrderTableModel::lineEdited, this, [this] { recomputeTotals(); });
    connect(m_rows, &OrderTableModel::editRefused, this, [this] { refuseOutOfBounds(); });
    connect(m_prices, &PriceListPanel::typeChosen, this, &OrderScreen::onTypeClicked);
    connect(m_prices->categoryBox(), &QComboBox::activated, this, &OrderScreen::onCategoryChosen);
    connect(m_prices->priceGrid(), &CGridCtrl::doubleClicked, this,
            [this](int row, int) { onPriceDoubleClicked(row); });
    // Enter on the chosen price row adds it as a double click does.
    connect(m_prices->priceGrid(), &CGridCtrl::activated, this,
            [this](int row, int) { onPriceDoubleClicked(row); });
    // Qt emits activated only for a choice made by the user. Refilling the box or setting its
    // index in code therefore does not start a new order, and selectCustomer has to call
    // changeCustomer itself.
    connect(customerBox(), &QComboBox::activated, this, [this] { changeCustomer(); });
    // Unlike activated, currentIndexChanged also fires when code moves the index, so
    // onPaymentChosen must tolerate being called without a click.
    connect(m_cashier->paymentBox(), &QComboBox::currentIndexChanged, this,
            &OrderScreen::onPaymentChosen);

    // The buttons are told apart by their ctrlId property: 1012 deletes the focused line and 1013
    // clears the order. A button without the property yields 0 and stays unconnected here.
    for (QPushButton* button : m_lines->findChildren<QPushButton*>()) {
        const int id = button->property("ctrlId").toInt();
        if (id == 1012)
            connect(button, &QPushButton::clicked, this, &OrderScreen::deleteSelectedLine);
        else if (id == 1013)
            connect(button, &QPushButton::clicked, this, &OrderScreen::clearOrder);
    }

    QLineEdit* cash = m_cashier->cashEdit();
    QLineEdit* discount = m_cashier->discountEdit();
    WidgetLook::applyMoneyRule(cash);
    WidgetLook::applyMoneyRule(discount);
    cash->installEventFilter(this);
    // Unticking drops the typed discount as well as locking the box, so no disabled box keeps an
    // amount. toggled fires only on a change, so the initial enabled state is not set here.
    connect(m_cashier->discountBox(), &QCheckBox::toggled, this, [discount](bool on) {
        if (!on)
            discount->clear();
        discount->setEnabled(on);
    });

    connect(m_lines->orderGrid(), &CGridCtrl::clicked, this, &OrderScreen::onOrderGridClicked);
    QComboBox* material = m_lines->gridEditor(1111);
    QComboBox* category = m_lines->gridEditor(1113);
    QComboBox* business = m_lines->gridEditor(1114);
    connect(material, &QComboBox::activated, this, &OrderScreen::onMaterialChosen);
    connect(category, &QComboBox::activated, this, &OrderScreen::onCategoryChoiceChosen);
    connect(business, &QComboBox::activated, this, &OrderScreen::onBusinessChosen);
    for (QComboBox* editor : {material, category, business})
        editor->installEventFilter(this);
}

// Watches the cash box and the three in-grid choice lists. Entering the cash box computes the
// receivable and leaving it computes the change. The events are only observed: the base call
// returns false, so the widget still handles them.
bool OrderScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cashier->cashEdit()) {
        if (event->type() == QEvent::FocusIn)
            computeReceivable();
        else if (event->type() == QEvent::FocusOut)
            computeChange();
    } else if (event->type() == QEvent::FocusOut) {
        // A choice list hides itself when it loses the focus, unless its own
        // popup took it.
        auto* editor = qobject_cast<QComboBox*>(watched);
        if (editor && !editor->view()->isVisible())
            editor->hide();
    }
    return QObject::eventFilter(watched, event);
}

void OrderScreen::showDatabaseError(const QString& text) {
    m_context.prompter.warn(m_parent, text);
}

// --- customer panel ---------------------------------------------------------

void OrderScreen::focusNextOrder() {
    m_prices->priceGrid()->setFocus(Qt::OtherFocusReason);
}

// Sets up the walk-in customer without going through changeCustomer, so customerChanging is not
// emitted and no order number is drawn.
void OrderScreen::start() {
    fillCustomerList();
    customerBox()->setCurrentIndex(0);
    m_customer = walkInCustomer();
    m_type = QStringLiteral("制作");
    m_prices->setBusinessType(m_type);
    refreshOwnPricesAndPhone();
    loadPriceList(m_type);
    refreshDepositBalance();
    m_checkout.totalDebt = QStringLiteral("0");
    showCheckout();
    loadChoiceLists();
}

// The walk-in entry goes in before the query, so index 0 exists even when reading the names fails.
void OrderScreen::fillCustomerList() {
    QComboBox* box = customerBox();
    box->clear();
    box->addItem(walkInCustomer());
    try {
        box->addItems(CustomerRepository(m_context.db).names());
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

// The signal goes out before anything is cleared, so directly connected listeners still find the
// old order lines and m_customer.
void OrderScreen::changeCustomer() {
    Q_EMIT customerChanging();
    clearOrder();
    m_type = QStringLiteral("制作");
    m_prices->setBusinessType(m_type);
    // Cleared explicitly because refreshOwnPricesAndPhone fills in a phone only for a customer
    // with own prices; otherwise the previous customer's phone would remain.
    m_checkout.phone.clear();
    showCheckout();
    // When no list entry is current, m_customer keeps its earlier value.
    if (customerBox()->currentIndex() >= 0)
        m_customer = m_checkout.customer;
    refreshOwnPricesAndPhone();
    loadPriceList(m_type);
    refreshDepositBalance();
    refreshTotalDebt();
    drawOrderNumber();
    loadChoiceLists();
    focusNextOrder();
}

// A name that is not in the list changes nothing, and the order on screen stays.
void OrderScreen::selectCustomer(const QString& name) {
    const int index = customerBox()->findText(name, Qt::MatchExactly);
    if (index < 0)
        return;
    customerBox()->setCurrentIndex(index);
    changeCustomer();
}

// The name as the checkout holds it. It can differ from currentCustomer() until changeCustomer or
// onTypeClicked copies it into m_customer.
QString OrderScreen::customerText() const {
    return m_checkout.customer;
}

// Reloads the customer's data after the records changed but, unlike changeCustomer, keeps the
// order lines, the business type and the order number.
void OrderScreen::refreshAfterCustomerRecords(const QString& customerNow) {
    // Copied because the parameter is a reference, and the string behind it could change while the
    // box is refilled.
    const QString remembered = customerNow;
    fillCustomerList();
    const int index = customerBox()->findText(remembered, Qt::MatchExactly);
    // A name no longer in the list gives index -1, which deselects the box; setEditText then puts
    // the name back, so the order keeps its customer.
    customerBox()->setCurrentIndex(index);
    if (index < 0)
        customerBox()->setEditText(remembered);
    m_customer = remembered;
    refreshOwnPricesAndPhone();
    loadPriceList(m_type);
    refreshDepositBalance();
    refreshTotalDebt();
    loadChoiceLists();
}

// Looks up the phone only for a customer with own prices; for others the checkout's phone is left
// alone. A null telephone does not overwrite it either, but an empty one that is not null does. If
// the first query throws, m_ownPrices keeps its previous value.
void OrderScreen::refreshOwnPricesAndPhone() {
    try {
        m_ownPrices = PriceRepository(m_context.db).hasOwnPrices(m_customer);
        if (!m_ownPrices)
            return;
        const auto customer = CustomerRepository(m_context.db).find(m_customer);
        if (customer && !customer->telephone.isNull()) {
            m_checkout.phone = customer->telephone;
            showCheckout();
        }
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

void OrderScreen::refreshDepositBalance() {
    m_checkout.depositBalance = QStringLiteral("0");
    try {
        m_checkout.depositBalance = DepositLedger(m_context.db).shownBalance(m_customer);
    } catch (const DbError&) {
        // The balance stays "0", as the shops know it.
    }
    showCheckout();
}

// Both values are reset first so that a failure cannot leave the previous customer's figures. The
// credit room is worked out from the debt text just read, so the debt must come first; if only the
// limit lookup throws, the debt stays and the room is empty.
void OrderScreen::refreshTotalDebt() {
    m_checkout.totalDebt = QStringLiteral("0");
    m_checkout.creditRoom.clear();
    try {
        m_checkout.totalDebt = Accounts::totalDebtText(m_context.db, m_customer);
        m_checkout.creditRoom =
            CreditLimit::roomText(CreditLimit::of(m_context.db, m_customer),
                                  TextNumber::leadingDouble(m_checkout.totalDebt));
    } catch (const DbError&) {
        // Shown before the warning, so the panel already has the reset values while the message is
        // up.
        showCheckout();
        m_context.prompter.warn(m_parent, QStringLiteral("显示总欠款失败"));
    }
    showCheckout();
}

// The number is the clock time down to the second: at 14:07:09 it ends in 140709. Two draws within
// one second give the same number. The copy in m_drawnNumber lets a caller tell a drawn number
// from one typed over it.
void OrderScreen::drawOrderNumber() {
    m_checkout.orderNumber = m_context.clock.now().toString(QStringLiteral("yyyyMMddhhmmss"));
    m_drawnNumber = m_checkout.orderNumber;
    showCheckout();
}

// --- price list ---------------------------------------------------------------

void OrderScreen::reloadPriceLists() {
    loadPriceList(m_type);
    loadChoiceLists();
}

// The button's caption itself is the type used in the price queries, so renaming a button changes
// what is looked up. An unknown id keeps the current type.
void OrderScreen::onTypeClicked(int ctrlId) {
    if (QAbstractButton* button = m_prices->businessTypes()->button(ctrlId))
        m_type = button->text();
    m_customer = m_checkout.customer;
    loadPriceList(m_type);
}

// Refills the category box and the price grid for one type. The two queries are guarded
// separately, so prices still load when the categories cannot be read.
void OrderScreen::loadPriceList(const QString& type) {
    m_prices->prices()->clear();
    QComboBox* categories = m_prices->categoryBox();
    categories->clear();
    categories->addItem(kChoose);
    PriceRepository prices(m_context.db);
    try {
        categories->addItems(prices.categoriesOfType(priceOwner(), type));
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    categories->setCurrentIndex(0);
    try {
        showPrices(prices.pricesOfType(priceOwner(), type));
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

void OrderScreen::showPrices(QList<BusinessPrice> rows) {
    m_prices->prices()->setRows(std::move(rows));
}

// The list is emptied first, so a failed query leaves it blank instead of showing prices of
// another category. The query goes by owner and category, without m_type.
void OrderScreen::onCategoryChosen(int index) {
    m_prices->prices()->clear();
    try {
        showPrices(PriceRepository(m_context.db)
                       .pricesOfCategory(priceOwner(), m_prices->categoryBox()->itemText(index)));
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

void OrderScreen::refuseOutOfBounds() {
    m_context.prompter.notice(m_parent, OrderMath::outOfBoundsText());
}

// Grid rows count from 1 and prices from 0: row 5 is price 4. Row 0 and rows past the end fail the
// contains check.
void OrderScreen::onPriceDoubleClicked(int row) {
    const RowListModel<BusinessPrice>* prices = m_prices->prices();
    if (!prices->contains(row - 1))
        return;
    const BusinessPrice& price = prices->at(row - 1);
    // With merging ticked the business may join an existing line. Comparing the count before and
    // after tells the cases apart, and only a new line moves the focus to its quantity cell.
    const int existing = m_order.lineCount();
    const int line = m_order.addBusiness(price.category, price.name, price.unit, price.special,
                                         m_lines->mergeBox()->isChecked());
    // A negative index means the order refused the line, so the selection and totals are left
    // alone. Otherwise index 2, for example, is grid row 3.
    if (line < 0) {
        refuseOutOfBounds();
        return;
    }
    CGridCtrl* grid = m_lines->orderGrid();
    grid->ensureVisible(line + 1, 1);
    grid->selectRows(line + 1, line + 1);
    if (m_order.lineCount() > existing)
        grid->setFocusCell(line + 1, OrderLine::Quantity);
    recomputeTotals();
}

// Acts on the focused cell's row, not on the selection; a focus row below 1 stands for no line.
void OrderScreen::deleteSelectedLine() {
    const CGridCtrl::Cell focus = m_lines->orderGrid()->focusCell();
    if (focus.row < 1)
        return;
    m_order.removeLine(focus.row - 1);
    recomputeTotals();
}

// Called once lines are back in the order: scrolls to the last one, and recomputes the totals even
// when the grid is empty.
void OrderScreen::linesReturned() {
    CGridCtrl* grid = m_lines->orderGrid();
    if (grid->dataRowCount() > 0)
        grid->ensureVisible(grid->dataRowCount(), 1);
    recomputeTotals();
}

// --- totals and payment -------------------------------------------------------

void OrderScreen::recomputeTotals() {
    // The checkout holds a copy of the totals, so this has to follow whatever changes a line's
    // amount or the number of lines.
    m_checkout.setTotals(m_order.totals());
    showCheckout();
}

// Empties lines and checkout together, so neither keeps figures of the other's old order.
// m_customer and m_type are not touched.
void OrderScreen::clearOrder() {
    m_order.clear();
    m_checkout.clearOrder();
    showCheckout();
}

void OrderScreen::computeReceivable() {
    m_checkout.computeReceivable();
    showCheckout();
}

void OrderScreen::computeChange() {
    m_checkout.computeChange();
    showCheckout();
}

void OrderScreen::onPaymentChosen() {
    // Passes on the payment the checkout already holds, so a new choice must have been written
    // there before this slot runs. Qt calls the slots of a signal in the order they were
    // connected.
    m_checkout.choosePayment(m_checkout.payment);
    showCheckout();
}

// --- in-grid choice lists -----------------------------------------------------

void OrderScreen::loadChoiceLists() {
    QComboBox* material = m_lines->gridEditor(1111);
    QComboBox* category = m_lines->gridEditor(1113);
    category->clear();
    material->clear();
    PriceRepository prices(m_context.db);
    try {
        category->addItems(prices.categories(priceOwner()));
        // Each material carries the price it is sold at.
        for (const MaterialPrice& m : prices.materials(priceOwner()))
            material->addItem(m.material, m.special);
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

void OrderScreen::onOrderGridClicked(int row, int column) {
    if (row < 1 || row > m_order.lineCount())
        return;
    const OrderLine& line = m_order.line(row - 1);
    // A filled Material cell decides the kind of line: such a line offers only the material list,
    // any other only category and business, so a choice cannot mix the two kinds.
    const bool squareMetre = !line.at(OrderLine::Material).isEmpty();
    if (column == OrderLine::Material && squareMetre)
        showChoice(m_lines->gridEditor(1111), row, column);
    else if (column == OrderLine::Category && !squareMetre)
        showChoice(m_lines->gridEditor(1113), row, column);
    else if (column == OrderLine::Business && !squareMetre)
        showChoice(m_lines->gridEditor(1114), row, column);
}

void OrderScreen::showChoice(QComboBox* editor, int row, int column) {
    m_choiceRow = row - 1;
    editor->hide();
    editor->setCurrentText(m_order.line(m_choiceRow).at(OrderLine::Column(column)));
    editor->setGeometry(m_lines->orderGrid()->cellRect(row, column));
    editor->show();
    editor->raise();
    // The list needs the focus, since losing it is what makes eventFilter hide it again.
    editor->setFocus();
}

void OrderScreen::onMaterialChosen(int index) {
    // The order may have shrunk since the list was opened, so the remembered line is checked
    // again; -1 means no list has been opened yet.
    if (m_choiceRow < 0 || m_choiceRow >= m_order.lineCount())
        return;
    const QComboBox* material = m_lines->gridEditor(1111);
    m_order.setCell(m_choiceRow, OrderLine::Material, material->itemText(index));
    m_order.setCell(m_choiceRow, OrderLine::Price, material->itemData(index).toString());
    m_order.recomputeLine(m_choiceRow);
    recomputeTotals();
}

// Writes the category and prepares the matching business list. Business, price and unit stay as
// they were until onBusinessChosen, so no totals are recomputed. If the query fails, the category
// is still written and the business list is empty.
void OrderScreen::onCategoryChoiceChosen(int index) {
    if (m_choiceRow < 0 || m_choiceRow >= m_order.lineCount())
        return;
    const QString category = m_lines->gridEditor(1113)->itemText(index);
    QComboBox* business = m_lines->gridEditor(1114);
    business->clear();
    try {
        // Each business carries its price and unit.
        for (const BusinessPrice& p :
             PriceRepository(m_context.db).businessesOfCategory(priceOwner(), category))
            business->addItem(p.name, QStringList{p.special, p.unit});
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    m_order.setCell(m_choiceRow, OrderLine::Category, category);
}

void OrderScreen::onBusinessChosen(int index) {
    if (m_choiceRow < 0 || m_choiceRow >= m_order.lineCount())
        return;
    const QComboBox* business = m_lines->gridEditor(1114);
    // The item data is price first, then unit, as onCategoryChoiceChosen stored it. value() yields
    // an empty string for a missing element instead of reading out of range.
    const QStringList priceAndUnit = business->itemData(index).toStringList();
    m_order.setCell(m_choiceRow, OrderLine::Business, business->itemText(index));
    m_order.setCell(m_choiceRow, OrderLine::Price, priceAndUnit.value(0));
    m_order.setCell(m_choiceRow, OrderLine::Unit, priceAndUnit.value(1));
    // The line's amount must follow the new price before the totals are taken from the lines.
    m_order.recomputeLine(m_choiceRow);
    recomputeTotals();
}

// Joins the current lines and checkout with `kept`, a public member this class only reads, so it
// must be set before the receipt values are asked for.
OrderReceiptValues OrderScreen::receiptValues() const {
    return m_checkout.receiptValues(m_order.lines(), kept);
}

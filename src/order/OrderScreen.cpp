#include "order/OrderScreen.h"

#include "app/AppContext.h"
#include "app/CashierPanel.h"
#include "app/CGridCtrl.h"
#include "app/OrderPanel.h"
#include "app/PriceListPanel.h"
#include "app/WidgetLook.h"
#include "customers/Accounts.h"
#include "customers/Customer.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "order/OrderGridBinder.h"
#include "pricing/PriceRepository.h"
#include "print/OrderReceipt.h"
#include "store/Database.h"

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

const QString kChoose = QStringLiteral("请选择...");

} // namespace

OrderScreen::OrderScreen(AppContext& context, PriceListPanel* prices, OrderPanel* lines,
                         CashierPanel* cashier, QWidget* dialogParent)
    : QObject(dialogParent), m_context(context), m_prices(prices), m_lines(lines),
      m_cashier(cashier), m_parent(dialogParent),
      m_binder(new OrderGridBinder(m_order, lines->orderGrid(), this)),
      m_customer(walkInCustomer()), m_type(QStringLiteral("制作")) {
    connectWidgets();
}

OrderScreen::~OrderScreen() = default;

QString OrderScreen::priceOwner() const {
    return m_ownPrices ? m_customer : defaultPriceOwner();
}

QLineEdit* OrderScreen::edit(int ctrlId) const {
    for (QLineEdit* e : m_cashier->findChildren<QLineEdit*>()) {
        if (e->property("ctrlId").toInt() == ctrlId)
            return e;
    }
    return nullptr;
}

QLabel* OrderScreen::figure(int ctrlId) const {
    return m_cashier->figure(ctrlId);
}
QComboBox* OrderScreen::customerBox() const {
    return m_cashier->customerBox();
}
QComboBox* OrderScreen::paymentBox() const {
    return m_cashier->paymentBox();
}
bool OrderScreen::printReceiptTicked() const {
    return m_cashier->printReceiptBox()->isChecked();
}

void OrderScreen::connectWidgets() {
    connect(m_binder, &OrderGridBinder::lineEdited, this, [this] { recomputeTotals(); });
    connect(m_binder, &OrderGridBinder::editRefused, this, [this] { refuseOutOfBounds(); });
    connect(m_prices, &PriceListPanel::typeChosen, this, &OrderScreen::onTypeClicked);
    connect(m_prices->categoryBox(), &QComboBox::activated, this, &OrderScreen::onCategoryChosen);
    connect(m_prices->priceGrid(), &CGridCtrl::doubleClicked, this,
            [this](int row, int) { onPriceDoubleClicked(row); });
    // Enter on the chosen price row adds it as a double click does.
    connect(m_prices->priceGrid(), &CGridCtrl::activated, this,
            [this](int row, int) { onPriceDoubleClicked(row); });
    connect(customerBox(), &QComboBox::activated, this, [this] { changeCustomer(); });
    connect(paymentBox(), &QComboBox::currentIndexChanged, this, &OrderScreen::onPaymentChosen);

    for (QPushButton* button : m_lines->findChildren<QPushButton*>()) {
        const int id = button->property("ctrlId").toInt();
        if (id == 1012)
            connect(button, &QPushButton::clicked, this, &OrderScreen::deleteSelectedLine);
        else if (id == 1013)
            connect(button, &QPushButton::clicked, this, &OrderScreen::clearOrder);
    }

    QLineEdit* cash = edit(1014);
    QLineEdit* discount = edit(1036);
    WidgetLook::applyMoneyRule(cash);
    WidgetLook::applyMoneyRule(discount);
    cash->installEventFilter(this);
    for (QCheckBox* box : m_cashier->findChildren<QCheckBox*>()) {
        if (box->property("ctrlId").toInt() != 1018)
            continue;
        connect(box, &QCheckBox::toggled, this, [discount](bool on) {
            if (!on)
                discount->clear();
            discount->setEnabled(on);
        });
    }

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

bool OrderScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit(1014)) {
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

void OrderScreen::start() {
    fillCustomerList();
    customerBox()->setCurrentIndex(0);
    m_customer = walkInCustomer();
    m_type = QStringLiteral("制作");
    m_prices->setBusinessType(m_type);
    refreshOwnPricesAndPhone();
    loadPriceList(m_type);
    refreshDepositBalance();
    figure(1039)->setText(QStringLiteral("0"));
    loadChoiceLists();
}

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

void OrderScreen::changeCustomer() {
    Q_EMIT customerChanging();
    clearOrder();
    m_type = QStringLiteral("制作");
    m_prices->setBusinessType(m_type);
    edit(1037)->clear();
    if (customerBox()->currentIndex() >= 0)
        m_customer = customerBox()->currentText();
    refreshOwnPricesAndPhone();
    loadPriceList(m_type);
    refreshDepositBalance();
    refreshTotalDebt();
    drawOrderNumber();
    loadChoiceLists();
    focusNextOrder();
}

void OrderScreen::selectCustomer(const QString& name) {
    const int index = customerBox()->findText(name, Qt::MatchExactly);
    if (index < 0)
        return;
    customerBox()->setCurrentIndex(index);
    changeCustomer();
}

void OrderScreen::refreshAfterCustomerRecords() {
    const QString remembered = customerBox()->currentText();
    fillCustomerList();
    const int index = customerBox()->findText(remembered, Qt::MatchExactly);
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

void OrderScreen::refreshOwnPricesAndPhone() {
    try {
        m_ownPrices = PriceRepository(m_context.db).hasOwnPrices(m_customer);
        if (!m_ownPrices)
            return;
        const auto customer = CustomerRepository(m_context.db).find(m_customer);
        if (customer && !customer->telephone.isNull())
            edit(1037)->setText(customer->telephone);
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

void OrderScreen::refreshDepositBalance() {
    figure(1038)->setText(QStringLiteral("0"));
    try {
        figure(1038)->setText(DepositLedger(m_context.db).shownBalance(m_customer));
    } catch (const DbError&) {
        // The balance stays "0", as the shops know it.
    }
}

void OrderScreen::refreshTotalDebt() {
    figure(1039)->setText(QStringLiteral("0"));
    try {
        figure(1039)->setText(Accounts::totalDebtText(m_context.db, m_customer));
    } catch (const DbError&) {
        m_context.prompter.warn(m_parent, QStringLiteral("显示总欠款失败"));
    }
}

void OrderScreen::drawOrderNumber() {
    edit(1010)->setText(m_context.clock.now().toString(QStringLiteral("yyyyMMddhhmmss")));
}

// --- price list ---------------------------------------------------------------

void OrderScreen::reloadPriceLists() {
    loadPriceList(m_type);
    loadChoiceLists();
}

void OrderScreen::onTypeClicked(int ctrlId) {
    if (QAbstractButton* button = m_prices->businessTypes()->button(ctrlId))
        m_type = button->text();
    m_customer = customerBox()->currentText();
    loadPriceList(m_type);
}

void OrderScreen::loadPriceList(const QString& type) {
    CGridCtrl* grid = m_prices->priceGrid();
    grid->deleteNonFixedRows();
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

void OrderScreen::showPrices(const QList<BusinessPrice>& rows) {
    CGridCtrl* grid = m_prices->priceGrid();
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const BusinessPrice& p : rows)
        cells.append({p.category, p.name, p.unit, p.special, p.price});
    grid->appendRows(cells);
}

void OrderScreen::onCategoryChosen(int index) {
    m_prices->priceGrid()->deleteNonFixedRows();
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

void OrderScreen::onPriceDoubleClicked(int row) {
    const CGridCtrl* prices = m_prices->priceGrid();
    if (row < 1 || row >= prices->rowCount())
        return;
    const int existing = m_order.lineCount();
    const int line =
        m_order.addBusiness(prices->text(row, 1), prices->text(row, 2), prices->text(row, 3),
                            prices->text(row, 4), m_lines->mergeBox()->isChecked());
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

void OrderScreen::deleteSelectedLine() {
    const CGridCtrl::Cell focus = m_lines->orderGrid()->focusCell();
    if (focus.row < 1)
        return;
    m_order.removeLine(focus.row - 1);
    recomputeTotals();
}

void OrderScreen::linesReturned() {
    CGridCtrl* grid = m_lines->orderGrid();
    if (grid->dataRowCount() > 0)
        grid->ensureVisible(grid->dataRowCount(), 1);
    recomputeTotals();
}

// --- totals and payment -------------------------------------------------------

void OrderScreen::recomputeTotals() {
    const OrderMath::Totals t = m_order.totals();
    figure(1030)->setText(t.quantity);
    figure(1031)->setText(t.area);
    figure(1032)->setText(t.amount);
    figure(1033)->setText(t.amount);
}

void OrderScreen::clearOrder() {
    m_order.clear();
    for (int id : {1030, 1031, 1032, 1033, 1034})
        figure(id)->setText(QStringLiteral("0"));
    edit(1014)->clear();
    edit(1044)->clear();
}

void OrderScreen::computeReceivable() {
    const QLineEdit* discount = edit(1036);
    figure(1033)->setText(
        OrderMath::receivable(figure(1032)->text(), discount->isEnabled(), discount->text()));
}

void OrderScreen::computeChange() {
    if (const auto change = OrderMath::change(edit(1014)->text(), figure(1033)->text()))
        figure(1034)->setText(*change);
}

void OrderScreen::onPaymentChosen(int index) {
    QLineEdit* cash = edit(1014);
    switch (index) {
    case 2: // 欠款待销
        cash->setText(QStringLiteral("0"));
        computeChange();
        cash->setEnabled(false);
        break;
    case 1: // 预存款结算
        cash->setText(figure(1033)->text());
        computeChange();
        cash->setEnabled(true);
        break;
    default:
        cash->setEnabled(true);
        break;
    }
}

// --- in-grid choice lists -----------------------------------------------------

void OrderScreen::loadChoiceLists() {
    QComboBox* material = m_lines->gridEditor(1111);
    QComboBox* category = m_lines->gridEditor(1113);
    category->clear();
    material->clear();
    m_materialPrices.clear();
    PriceRepository prices(m_context.db);
    try {
        category->addItems(prices.categories(priceOwner()));
        for (const MaterialPrice& m : prices.materials(priceOwner())) {
            material->addItem(m.material);
            m_materialPrices.append(m.special);
        }
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
}

void OrderScreen::onOrderGridClicked(int row, int column) {
    if (row < 1 || row > m_order.lineCount())
        return;
    const OrderLine& line = m_order.line(row - 1);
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
    editor->setCurrentText(m_lines->orderGrid()->text(row, column));
    editor->setGeometry(m_lines->orderGrid()->cellRect(row, column));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void OrderScreen::onMaterialChosen(int index) {
    if (m_choiceRow < 0 || m_choiceRow >= m_order.lineCount())
        return;
    m_order.setCell(m_choiceRow, OrderLine::Material, m_lines->gridEditor(1111)->itemText(index));
    m_order.setCell(m_choiceRow, OrderLine::Price, m_materialPrices.value(index));
    m_order.recomputeLine(m_choiceRow);
    recomputeTotals();
}

void OrderScreen::onCategoryChoiceChosen(int index) {
    if (m_choiceRow < 0 || m_choiceRow >= m_order.lineCount())
        return;
    const QString category = m_lines->gridEditor(1113)->itemText(index);
    QComboBox* business = m_lines->gridEditor(1114);
    business->clear();
    m_businessPrices.clear();
    m_businessUnits.clear();
    try {
        for (const BusinessPrice& p :
             PriceRepository(m_context.db).businessesOfCategory(priceOwner(), category)) {
            business->addItem(p.name);
            m_businessPrices.append(p.special);
            m_businessUnits.append(p.unit);
        }
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    m_order.setCell(m_choiceRow, OrderLine::Category, category);
}

void OrderScreen::onBusinessChosen(int index) {
    if (m_choiceRow < 0 || m_choiceRow >= m_order.lineCount())
        return;
    m_order.setCell(m_choiceRow, OrderLine::Business, m_lines->gridEditor(1114)->itemText(index));
    m_order.setCell(m_choiceRow, OrderLine::Price, m_businessPrices.value(index));
    m_order.setCell(m_choiceRow, OrderLine::Unit, m_businessUnits.value(index));
    m_order.recomputeLine(m_choiceRow);
    recomputeTotals();
}

OrderReceiptValues OrderScreen::receiptValues() const {
    OrderReceiptValues v;
    v.orderNumber = edit(1010)->text();
    v.customerName = customerBox()->currentText();
    v.phone = edit(1037)->text();
    v.remark = edit(1044)->text();
    v.totalQuantity = figure(1030)->text();
    v.totalArea = figure(1031)->text();
    v.amount = figure(1032)->text();
    v.discount = edit(1036)->text();
    v.receivable = figure(1033)->text();
    v.cash = edit(1014)->text();
    v.change = figure(1034)->text();
    v.depositBalance = figure(1038)->text();
    v.totalDebt = figure(1039)->text();
    v.previousDebt = kept.previousDebt;
    v.orderDebt = kept.orderDebt;
    v.orderTime = kept.orderTime;
    v.lines = m_order.lines();
    return v;
}

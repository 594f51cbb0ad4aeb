/*
 * Collects pieces entered by length, width and quantity, prices them by area and appends them to
 * an order. Choosing a type sets the square metre price and choosing a common size fills in length
 * and width; addLine() then computes the figures, checks them and puts a finished OrderLine into
 * m_lines, the model the grid shows. The order itself is not touched until returnLines(), so
 * cancelling discards the collected lines. Types and prices come from the database under m_owner,
 * sizes from the size file.
 */
#include "scan/CIrregularAreaDlg.h"

#include "order/Order.h"
#include "order/OrderMath.h"
#include "pricing/PriceRepository.h"
#include "scan/CAddSizeDlg.h"
#include "store/DbError.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The price owner is kept as a member because onTypeChosen() asks the database again at each
// choice. The loaders fill controls made by buildControls(), so they have to follow it.
CIrregularAreaDlg::CIrregularAreaDlg(AppContext& context, const QString& priceOwner, Order& order,
                                     QWidget* parent)
    : QDialog(parent), m_context(context), m_owner(priceOwner), m_order(order) {
    setWindowTitle(QStringLiteral("不规则面积"));
    setProperty("ctrlId", 139);
    buildControls();
    loadTypes();
    loadSizes();
}

void CIrregularAreaDlg::buildControls() {
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setColumns({QStringLiteral("序号")});
    // Makes a model column that shows one field of an OrderLine. The inner function captures
    // column by value because it lives on in the model after this method has returned.
    const auto field = [](const QString& title, OrderLine::Column column) {
        return RowListModel<OrderLine>::Column{
            title, [column](const OrderLine& line) { return line.at(column); }};
    };
    m_lines = new RowListModel<OrderLine>({field(QStringLiteral("加工类型"), OrderLine::Material),
                                           field(QStringLiteral("长度"), OrderLine::Length),
                                           field(QStringLiteral("宽度"), OrderLine::Width),
                                           field(QStringLiteral("单价"), OrderLine::Price),
                                           field(QStringLiteral("数量"), OrderLine::Quantity),
                                           field(QStringLiteral("面积"), OrderLine::Area),
                                           field(QStringLiteral("输出费"), OrderLine::OutputFee),
                                           field(QStringLiteral("小计"), OrderLine::Subtotal),
                                           field(QStringLiteral("备注"), OrderLine::Remark)});
    m_grid->setModel(m_lines);
    m_grid->setListMode(true);
    m_grid->setSortable(false);
    // Grid columns: the number, then the fields above in their order.
    const QList<QPair<int, int>> widths{{0, 40}, {1, 100}, {2, 100}, {3, 100}, {4, 45}, {8, 90}};
    for (const auto& [column, width] : widths)
        m_grid->setColumnWidth(column, width);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildEntryRow());
    layout->addWidget(m_grid, 1);
    auto buttons = WidgetLook::dialogButtons(QStringLiteral("确定"), this);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &CIrregularAreaDlg::returnLines);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 480);
}

QWidget* CIrregularAreaDlg::buildEntryRow() {
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Puts the label at the given column and the control in the next one, so each pair takes two
    // columns and the calls below use columns 0, 2 and 4.
    const auto labelled = [box, layout](QWidget* control, const QString& text, int ctrlId, int row,
                                        int column) {
        control->setProperty("ctrlId", ctrlId);
        auto* label = new QLabel(text, box);
        label->setBuddy(control);
        layout->addWidget(label, row, column);
        layout->addWidget(control, row, column + 1);
    };
    m_types = new QComboBox(box);
    labelled(m_types, QStringLiteral("加工类型/材料"), 1011, 0, 0);
    // A label and not an edit box: the price can be changed only by choosing a type.
    m_price = new QLabel(QStringLiteral("0"), box);
    labelled(m_price, QStringLiteral("平米价："), 1020, 0, 2);
    m_sizeBox = new QComboBox(box);
    labelled(m_sizeBox, QStringLiteral("常见尺寸："), 1040, 0, 4);
    m_length = new QLineEdit(box);
    labelled(m_length, QStringLiteral("长度(cm)："), 1013, 1, 0);
    m_width = new QLineEdit(box);
    labelled(m_width, QStringLiteral("宽度(cm)："), 1014, 1, 2);
    m_quantity = new QLineEdit(QStringLiteral("1"), box);
    labelled(m_quantity, QStringLiteral("数量："), 1015, 1, 4);
    m_remark = new QLineEdit(box);
    labelled(m_remark, QStringLiteral("备注："), 1027, 2, 0);
    auto* areaEdit = new QLineEdit(box);
    labelled(areaEdit, QStringLiteral("面积(平米)："), 1010, 2, 2);
    areaEdit->hide();
    // labelled() does not hand back the label it makes, so it is fetched by its cell. The 2, 2
    // must match the row and column in the call above, or another label would vanish.
    layout->itemAtPosition(2, 2)->widget()->hide();
    auto* add = WidgetLook::commandButton(QStringLiteral("添加"), 1005, box);
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除"), 1006, box);
    layout->addWidget(add, 2, 4);
    layout->addWidget(remove, 2, 5);
    connect(add, &QPushButton::clicked, this, &CIrregularAreaDlg::addLine);
    connect(remove, &QPushButton::clicked, this, &CIrregularAreaDlg::deleteLine);
    // activated is sent only for the operator's choices. The selection made in loadTypes() does
    // not reach onTypeChosen(), so loadTypes() sets the first price itself.
    connect(m_types, &QComboBox::activated, this, &CIrregularAreaDlg::onTypeChosen);
    connect(m_sizeBox, &QComboBox::activated, this, &CIrregularAreaDlg::onSizeChosen);
    return box;
}

// Fills the type box and shows the price of the first type, which is also the one selected at the
// end. After a database error the operator is warned and the dialog stays open.
void CIrregularAreaDlg::loadTypes() {
    try {
        const QList<MaterialPrice> types = PriceRepository(m_context.db).materials(m_owner);
        for (const MaterialPrice& t : types)
            m_types->addItem(t.material);
        if (!types.isEmpty())
            m_price->setText(types.first().special);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    // Outside the try block so that it also runs after an error: an empty box gets -1, meaning no
    // selection.
    m_types->setCurrentIndex(m_types->count() > 0 ? 0 : -1);
}

// Lines already in the grid keep the price they were added with; a new choice affects only later
// ones.
void CIrregularAreaDlg::onTypeChosen(int index) {
    const QString type = m_types->itemText(index);
    try {
        // The last row of the type counts; without one the price stays.
        const QList<MaterialPrice> rows = PriceRepository(m_context.db).materialRows(m_owner);
        // The loop deliberately has no early exit: if the type has rows priced 30 and then 35, the
        // label ends at 35.
        for (const MaterialPrice& row : rows) {
            if (row.material == type)
                m_price->setText(row.special);
        }
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

// Box entries and m_sizes share their indexes, with one extra entry at the end for adding a size.
// With three sizes, entries 0 to 2 are sizes and entry 3 opens the add dialog. Keep that entry
// last, since onSizeChosen() knows it by its position.
void CIrregularAreaDlg::loadSizes() {
    m_sizes = LoadStandardSizes(m_context.files.sizeFile());
    m_sizeBox->clear();
    for (const StandardSize& size : std::as_const(m_sizes))
        m_sizeBox->addItem(size.name);
    m_sizeBox->addItem(addSizeEntry());
}

void CIrregularAreaDlg::onSizeChosen(int index) {
    if (index == m_sizeBox->count() - 1) {
        CAddSizeDlg dialog(m_context, this);
        m_context.runModal(dialog);
        // Reloaded however the add dialog ended, so the box matches the size file again. Length
        // and width keep their text until a size is chosen.
        loadSizes();
        return;
    }
    if (index < 0 || index >= m_sizes.size())
        return;
    m_length->setText(m_sizes[index].length);
    m_width->setText(m_sizes[index].width);
}

// Adds one line from the entry fields, or leaves the list unchanged. Length, width and quantity
// are required and a missing one ends the call silently; the remark may be empty. The fields are
// not cleared afterwards, so a similar piece needs only its differences typed.
void CIrregularAreaDlg::addLine() {
    if (m_length->text().isEmpty() || m_width->text().isEmpty() || m_quantity->text().isEmpty())
        return;
    const IrregularFigures figures = IrregularAreaFigures(m_length->text(), m_width->text(),
                                                          m_quantity->text(), m_price->text());
    const QString figuresOfLine[] = {m_length->text(), m_width->text(), m_quantity->text(),
                                     m_price->text(),  figures.area,    figures.money};
    // The computed area and money are checked as well as the inputs, because inputs that are each
    // within bounds can still multiply to a figure beyond them. One bad figure rejects the whole
    // line before anything is stored.
    for (const QString& figure : figuresOfLine) {
        if (!TextNumber::isSaneFigure(TextNumber::leadingDouble(figure))) {
            m_context.prompter.notice(this, OrderMath::outOfBoundsText());
            return;
        }
    }
    OrderLine line;
    line.at(OrderLine::Material) = m_types->currentText();
    line.at(OrderLine::Length) = m_length->text();
    line.at(OrderLine::Width) = m_width->text();
    line.at(OrderLine::Price) = m_price->text();
    line.at(OrderLine::Quantity) = m_quantity->text();
    line.at(OrderLine::Area) = figures.area;
    // The output fee and the subtotal carry the same amount: the line has no other charge to add.
    line.at(OrderLine::OutputFee) = figures.money;
    line.at(OrderLine::Subtotal) = figures.money;
    line.at(OrderLine::Remark) = m_remark->text();
    m_lines->append(line);
    // Must follow the append: size() then equals the grid row of the new line, as row 0 is the
    // header. The first line added is row 1.
    m_grid->setRowHeight(m_lines->size(), CGridCtrl::kRowHeight);
}

void CIrregularAreaDlg::deleteLine() {
    // Turns the focused grid row into a model row by taking off the header, so grid row 2 removes
    // the second line, index 1.
    m_lines->remove(m_grid->focusCell().row - 1);
}

// Hands over the lines in the order they were added, then closes the dialog as accepted. With no
// lines the order is given an empty list.
void CIrregularAreaDlg::returnLines() {
    m_order.appendLines(m_lines->rows());
    accept();
}

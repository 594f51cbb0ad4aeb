/*
 * Lets the operator pick one customer from a result list that is refreshed with every edit of the
 * search text. The text, the chosen field and the show-all box feed search(), which asks
 * CustomerRepository and passes the answer to m_found, the model behind the grid, and to the count
 * label. choose() copies the name in the focused row to m_chosen, where the caller reads it
 * through chosenName(). buildGrid() creates m_found, so it has to run before anything searches.
 */
#include "customers/CCustomerFindDlg.h"

#include "customers/AccountWidgets.h"
#include "customers/CustomerListModel.h"
#include "customers/CustomerRepository.h"
#include "store/Database.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Field = CustomerRepository::Field;

// In the order of the field list.
constexpr Field kFields[] = {Field::Mnemonic, Field::Name,    Field::Telephone,
                             Field::Person,   Field::Address, Field::QQ};

QString countText(int count) {
    return QStringLiteral("共找到 %1 个客户").arg(count);
}

} // namespace

CCustomerFindDlg::CCustomerFindDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_field(new QComboBox(this)),
      m_text(new QLineEdit(this)), m_showAll(new QCheckBox(QStringLiteral("显示所有客户"), this)),
      m_count(new QLabel(countText(0), this)), m_grid(new CGridCtrl(this)) {
    setWindowTitle(QStringLiteral("查找选择"));
    setProperty("ctrlId", 169);
    m_field->setProperty("ctrlId", 1011);
    m_field->setObjectName(QStringLiteral("searchFieldBox"));
    // kFields is indexed with this box's current index, so both lists must keep the same order:
    // 联系电话 is item 2 and kFields[2] is Field::Telephone.
    m_field->addItems({QStringLiteral("助记码"), QStringLiteral("客户名称"),
                       QStringLiteral("联系电话"), QStringLiteral("负责人"), QStringLiteral("地址"),
                       QStringLiteral("QQ")});
    m_text->setProperty("ctrlId", 1010);
    m_text->setObjectName(QStringLiteral("searchTextEdit"));
    m_showAll->setProperty("ctrlId", 1018);
    m_count->setProperty("ctrlId", 1025);
    buildGrid();

    auto* fieldLabel = new QLabel(QStringLiteral("查找方式"), this);
    fieldLabel->setBuddy(m_field);
    auto* textLabel = new QLabel(QStringLiteral("查找内容"), this);
    textLabel->setBuddy(m_text);
    auto* top = new QGridLayout;
    top->addWidget(fieldLabel, 0, 0);
    top->addWidget(m_field, 0, 1);
    top->addWidget(textLabel, 0, 2);
    top->addWidget(m_text, 0, 3);
    top->addWidget(m_showAll, 0, 4);
    top->addWidget(m_count, 1, 0, 1, 5);
    const WidgetLook::DialogButtons buttons =
        WidgetLook::dialogButtons(QStringLiteral("选择"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons.row);
    resize(560, 420);

    // Values are bound, so every character searches, an apostrophe included.
    connect(m_text, &QLineEdit::textEdited, this, &CCustomerFindDlg::search);
    connect(m_showAll, &QCheckBox::toggled, this, &CCustomerFindDlg::onShowAllToggled);
    connect(buttons.ok, &QPushButton::clicked, this, &CCustomerFindDlg::choose);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &CGridCtrl::doubleClicked, this, &CCustomerFindDlg::choose);
}

void CCustomerFindDlg::buildGrid() {
    m_grid->setProperty("ctrlId", 1100);
    m_grid->setObjectName(QStringLiteral("resultGrid"));
    m_grid->setColumns({QStringLiteral("序号")});
    m_found = new CustomerListModel({QStringLiteral("客户名称"), QStringLiteral("电话"),
                                     QStringLiteral("负责人"), QStringLiteral("地址"),
                                     QStringLiteral("QQ"), QStringLiteral("助记码")});
    m_grid->setModel(m_found);
    // Column 0 is 序号, so 150 falls on 客户名称 and the closing 0 on 地址; QQ and 助记码 get no width here.
    const int widths[] = {40, 150, 90, 90, 0};
    for (int c = 0; c < 5; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setListMode(true);
}

void CCustomerFindDlg::search() {
    // Emptied before the query, so that after a DbError the grid has no rows and the count reads 0
    // instead of keeping the previous result.
    m_found->setList({});
    try {
        CustomerRepository customers(m_context.db);
        // With the box checked the typed text plays no part. currentIndex() is -1 when no item is
        // selected; qMax turns that into 0, the 助记码 field, and keeps the array index in range.
        m_found->setList(
            m_showAll->isChecked()
                ? customers.all()
                : customers.search(kFields[qMax(0, m_field->currentIndex())], m_text->text()));
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    m_count->setText(countText(m_found->size()));
}

void CCustomerFindDlg::onShowAllToggled(bool on) {
    if (on) {
        // clear() does not emit textEdited, which reports only the operator's own edits, so the
        // search() below is the one query made here.
        m_text->clear();
        search();
        return;
    }
    m_found->setList({});
    m_count->setText(countText(0));
    m_text->setFocus();
}

void CCustomerFindDlg::choose() {
    // Grid rows count from 1 and model rows from 0, hence row - 1. With no focused data row
    // m_chosen keeps its value, yet the dialog is still accepted, so a caller must look at
    // chosenName() and not only at the result code.
    if (const int row = AccountWidgets::focusedDataRow(m_grid))
        m_chosen = m_found->nameAt(row - 1);
    accept();
}

/*
 * Edits the table that ties a keyword to a business category and name, along with the two quantity
 * switches. The constructor builds the controls, reads settings and rules from their files and
 * fills the category box, which in turn decides what the name box offers. Until the dialog ends,
 * added and deleted rules live only in m_rules, the model behind the grid. done() then writes
 * switches and rules back, whichever button or key closed the window.
 */
#include "scan/CBusinessScanRuleDlg.h"

#include "scan/BusinessScanSettings.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The buddy link ties the label to its control, so that assistive tools can name the control by
// the label's text.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

// buildControls() has to run first: the settings go into its check boxes and the rules into the
// model it creates.
CBusinessScanRuleDlg::CBusinessScanRuleDlg(AppContext& context, QList<BusinessEntry> businesses,
                                           QWidget* parent)
    : QDialog(parent), m_context(context), m_businesses(std::move(businesses)) {
    setWindowTitle(QStringLiteral("业务扫描规则"));
    setProperty("ctrlId", 177);
    buildControls();
    loadSettings();
    m_rules->setRows(LoadBusinessRules(m_context.files.businessRuleFile()));
    fillCategories();
}

void CBusinessScanRuleDlg::buildControls() {
    m_albumQuantity = new QCheckBox(
        QStringLiteral("扫描相册业务时启用数量识别（请在文件夹名任何位置用[]标注数量）"), this);
    m_albumQuantity->setProperty("ctrlId", 1018);
    m_singleQuantity = new QCheckBox(
        QStringLiteral("扫描单片业务时启用数量识别（请在文件名任何位置用[]标注数量）"), this);
    m_singleQuantity->setProperty("ctrlId", 1019);
    m_keyword = new QLineEdit(this);
    m_keyword->setProperty("ctrlId", 1014);
    m_categories = new QComboBox(this);
    m_categories->setProperty("ctrlId", 1011);
    m_names = new QComboBox(this);
    m_names->setProperty("ctrlId", 1040);
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setColumns({QStringLiteral("序号")});
    // The model supplies three columns, shown after the grid's own number column. That is why four
    // widths follow, with the number column's first.
    m_rules = new RowListModel<BusinessRule>(
        {{QStringLiteral("关键字"), [](const BusinessRule& r) { return r.keyword; }},
         {QStringLiteral("业务类别"), [](const BusinessRule& r) { return r.category; }},
         {QStringLiteral("业务名称"), [](const BusinessRule& r) { return r.name; }}});
    m_grid->setModel(m_rules);
    m_grid->setListMode(true);
    m_grid->setSortable(false);
    const QList<int> widths{40, 200, 280, 280};
    for (int c = 0; c < widths.size(); ++c)
        m_grid->setColumnWidth(c, widths[c]);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_albumQuantity, 0, 0, 1, 6);
    layout->addWidget(m_singleQuantity, 1, 0, 1, 6);
    layout->addWidget(labelFor(QStringLiteral("文件夹名或文件名包含关键字"), m_keyword, this), 2,
                      0);
    layout->addWidget(m_keyword, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("时识别为"), this), 2, 2);
    layout->addWidget(labelFor(QStringLiteral("业务类别"), m_categories, this), 3, 0);
    layout->addWidget(m_categories, 3, 1);
    layout->addWidget(labelFor(QStringLiteral("业务名称"), m_names, this), 3, 2);
    layout->addWidget(m_names, 3, 3);
    layout->addWidget(m_grid, 4, 0, 4, 5);
    auto* add = WidgetLook::commandButton(QStringLiteral("增加规则"), 1005, this);
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除规则"), 1006, this);
    auto* clear = WidgetLook::commandButton(QStringLiteral("清空规则"), 1007, this);
    layout->addWidget(add, 4, 5);
    layout->addWidget(remove, 5, 5);
    layout->addWidget(clear, 6, 5);
    connect(add, &QPushButton::clicked, this, &CBusinessScanRuleDlg::addRule);
    connect(remove, &QPushButton::clicked, this, &CBusinessScanRuleDlg::deleteRule);
    // Clears at once and without asking; the rules file keeps its content until done() saves.
    connect(clear, &QPushButton::clicked, this, [this] { m_rules->clear(); });
    // activated is sent for the operator's choices, not for setCurrentIndex(), so code that
    // selects a category must call fillNames() itself, as fillCategories() does.
    connect(m_categories, &QComboBox::activated, this, &CBusinessScanRuleDlg::fillNames);
    resize(900, 480);
}

// The whole settings record is kept, not just the two switches, because done() starts from it when
// saving.
void CBusinessScanRuleDlg::loadSettings() {
    m_settings = BusinessScanSettingsFile::read(m_context.files);
    m_albumQuantity->setChecked(m_settings.albumQuantity);
    m_singleQuantity->setChecked(m_settings.singleQuantity);
}

void CBusinessScanRuleDlg::fillCategories() {
    // One entry per business, sorted, as the category box has always listed them.
    QStringList categories;
    // Duplicates are kept: two businesses in category A and one in B give A, A, B. Either A leads
    // to the same names, as fillNames() compares the category text and not the position.
    for (const BusinessEntry& entry : std::as_const(m_businesses))
        categories.append(entry.category);
    categories.sort();
    m_categories->addItems(categories);
    if (!categories.isEmpty()) {
        m_categories->setCurrentIndex(0);
        fillNames(0);
    }
}

// Offers the names of the businesses whose category equals the chosen text exactly. The old names
// are cleared first, so none from another category can be paired with the new one.
void CBusinessScanRuleDlg::fillNames(int categoryIndex) {
    const QString category = m_categories->itemText(categoryIndex);
    QStringList names;
    for (const BusinessEntry& entry : std::as_const(m_businesses)) {
        if (entry.category == category)
            names.append(entry.name);
    }
    names.sort();
    m_names->clear();
    m_names->addItems(names);
    // Selects the first name, or nothing when the list is empty.
    m_names->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

QList<BusinessRule> CBusinessScanRuleDlg::rules() const {
    return m_rules->rows();
}

// Takes the keyword as typed, without trimming, and refuses only an empty one. A rule is a
// duplicate when keyword, category and name all match, so one keyword may stand for several
// businesses.
void CBusinessScanRuleDlg::addRule() {
    const BusinessRule rule{m_keyword->text(), m_categories->currentText(), m_names->currentText()};
    if (rule.keyword.isEmpty())
        return;
    for (const BusinessRule& other : rules()) {
        if (other.keyword == rule.keyword && other.category == rule.category &&
            other.name == rule.name) {
            m_context.prompter.notice(
                this, QStringLiteral("已有重复的记录，请重新输入关键字或更换业务类型。"));
            // The typed keyword stays in its box, so the operator can alter it and try again.
            return;
        }
    }
    m_rules->append(rule);
    // Row 0 is the header, so the size after appending is the new rule's grid row: the fifth rule
    // sits in row 5.
    m_grid->ensureVisible(m_rules->size(), 1);
}

void CBusinessScanRuleDlg::deleteRule() {
    // Grid rows count from 1 below the header and model rows from 0, so grid row 3 is rule 2 of
    // the model.
    m_rules->remove(m_grid->focusCell().row - 1);
}

void CBusinessScanRuleDlg::done(int result) {
    // The quantity words (qian1, qian2) have no box here: they are written
    // back as they were read.
    BusinessScanSettings settings = m_settings;
    settings.albumQuantity = m_albumQuantity->isChecked();
    settings.singleQuantity = m_singleQuantity->isChecked();
    QString whyNot;
    // The rules are written only once the switches have been saved. Both steps report through the
    // same whyNot, so the operator gets at most one message.
    if (BusinessScanSettingsFile::saveRuleSwitches(m_context.files, settings, &whyNot))
        SaveBusinessRules(m_context.files.businessRuleFile(), rules(), &whyNot);
    if (!whyNot.isEmpty())
        informNotSaved(m_context.prompter, this, whyNot);
    // Reached whether or not saving worked: a failed save is reported but does not keep the window
    // open.
    QDialog::done(result);
}

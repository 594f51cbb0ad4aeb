/*
 * Edits the scan settings and an ordered table of keyword rules, and writes both out when the
 * dialog receives a close event. The constructor builds the widgets, then fills them from the
 * price list, the settings file and the rule file. The button handlers change m_rules, the model
 * behind the grid, and save() reads the rules back from that model, so nothing reaches the disk
 * before closing. Grid rows run one ahead of model indexes because row 0 is the heading:
 * chosenIndex() takes the 1 off and calls into the grid add it again.
 */
#include "scan/CScanRuleDlg.h"

#include "pricing/PriceRepository.h"
#include "scan/ScanRuleSettings.h"
#include "store/DbError.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <tuple>

CScanRuleDlg::CScanRuleDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("扫描规则"));
    setProperty("ctrlId", 168);
    // The loaders write straight into the widgets and into m_rules, so all of these must exist
    // first.
    buildControls();
    loadTypes();
    loadSettings();
    loadRules();
}

void CScanRuleDlg::buildControls() {
    m_quantityOn = new QCheckBox(QStringLiteral("启用数量识别，识别后缀"), this);
    m_quantityOn->setProperty("ctrlId", 1018);
    m_suffixes = new QLineEdit(this);
    m_suffixes->setProperty("ctrlId", 1010);
    m_suffixes->setAccessibleName(QStringLiteral("识别后缀"));
    auto* suffixHint =
        new QLabel(QStringLiteral("例如：3张.jpg，后缀为“张”；多个后缀用“，”隔开"), this);
    suffixHint->setProperty("ctrlId", 1025);
    suffixHint->setWordWrap(true);
    WidgetLook::setLabelLook(suffixHint, Qt::blue, suffixHint->font().pointSize(), false);
    m_typeOn = new QCheckBox(QStringLiteral("启用自动识别平米价，"), this);
    m_typeOn->setProperty("ctrlId", 1019);
    m_keyword = new QLineEdit(this);
    m_keyword->setProperty("ctrlId", 1013);
    auto* keywordLabel = new QLabel(QStringLiteral("文件名中包含关键字"), this);
    keywordLabel->setBuddy(m_keyword);
    m_types = new QComboBox(this);
    m_types->setEditable(true);
    // The box is editable, so a type missing from the price list can be typed; NoInsert keeps such
    // text out of the drop-down list.
    m_types->setInsertPolicy(QComboBox::NoInsert);
    m_types->setProperty("ctrlId", 1011);
    auto* typeLabel = new QLabel(QStringLiteral("时识别为"), this);
    typeLabel->setBuddy(m_types);
    auto* typeHint = new QLabel(QStringLiteral("例如：关键字hp识别为惠普/激光"), this);
    typeHint->setProperty("ctrlId", 1020);
    typeHint->setWordWrap(true);
    WidgetLook::setLabelLook(typeHint, Qt::blue, typeHint->font().pointSize(), false);

    // Creates m_grid, which the layout below places.
    buildGrid();

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_quantityOn, 0, 0);
    layout->addWidget(m_suffixes, 0, 1);
    layout->addWidget(suffixHint, 0, 2, 1, 3);
    layout->addWidget(m_typeOn, 1, 0);
    layout->addWidget(keywordLabel, 1, 1);
    layout->addWidget(m_keyword, 1, 2);
    layout->addWidget(typeLabel, 1, 3);
    layout->addWidget(m_types, 1, 4);
    layout->addWidget(typeHint, 2, 0, 1, 5);
    // The grid spans rows 3 to 9 and leaves column 4 free for the buttons, which take one row each
    // from row 3 down.
    layout->addWidget(m_grid, 3, 0, 7, 4);
    // Caption, control id and action of each button; the position in the list decides the row.
    const QList<std::tuple<QString, int, std::function<void()>>> buttons{
        {QStringLiteral("增加规则"), 1005, [this] { addRule(); }},
        {QStringLiteral("插入规则"), 1012, [this] { insertRule(); }},
        {QStringLiteral("删除选中"), 1006, [this] { deleteRule(); }},
        {QStringLiteral("清空全部"), 1008, [this] { clearRules(); }},
        {QStringLiteral("下移"), 1014, [this] { moveRule(1); }},
        {QStringLiteral("上移"), 1015, [this] { moveRule(-1); }}};
    for (int i = 0; i < buttons.size(); ++i) {
        const auto& [text, id, handler] = buttons[i];
        auto* button = WidgetLook::commandButton(text, id, this);
        connect(button, &QPushButton::clicked, this, handler);
        layout->addWidget(button, 3 + i, 4);
    }
    // Hidden, as the screen has always had them: Enter and Esc end it through them.
    auto buttonsRow = WidgetLook::dialogButtons(QStringLiteral("确定"), this);
    buttonsRow.ok->hide();
    buttonsRow.cancel->hide();
    // The connections below still use both buttons, so they must not be owned by the row that is
    // deleted here.
    delete buttonsRow.row;
    connect(buttonsRow.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonsRow.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes only from a choice by the user, so the preselection in loadTypes() leaves
    // the keyword alone. A choice replaces whatever keyword was typed; a different keyword has to
    // be entered after it.
    connect(m_types, &QComboBox::activated, this,
            [this](int index) { m_keyword->setText(m_types->itemText(index)); });
}

void CScanRuleDlg::buildGrid() {
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setColumns({QStringLiteral("序号")});
    m_rules = new RowListModel<ScanRule>(
        {{QStringLiteral("关键字"), [](const ScanRule& r) { return r.keyword; }},
         {QStringLiteral("加工类型/相纸"), [](const ScanRule& r) { return r.type; }}});
    // The rules are tried in their order: the numbers count places.
    m_rules->setNumbering(RowListModel<ScanRule>::Numbering::ByPlace);
    m_grid->setModel(m_rules);
    m_grid->setListMode(true);
    // chosenIndex() takes a grid row as a place in m_rules, and the places carry the order of the
    // rules. Sorting the view would break both.
    m_grid->setSortable(false);
    m_grid->setColumnWidth(0, 40);
    m_grid->setColumnWidth(1, 200);
    m_grid->setColumnWidth(2, 280);
}

// A database error is only reported: the list stays empty, and a type can still be typed by hand.
void CScanRuleDlg::loadTypes() {
    try {
        QStringList names = PriceRepository(m_context.db).defaultMaterialNames();
        names.sort();
        m_types->addItems(names);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    m_types->setCurrentIndex(m_types->count() > 0 ? 0 : -1);
}

void CScanRuleDlg::loadSettings() {
    const ScanRuleSettings settings = ScanRuleSettingsFile::readForDialog(m_context.files);
    m_suffixes->setText(settings.suffixes);
    m_quantityOn->setChecked(settings.quantityOn);
    m_typeOn->setChecked(settings.typeOn);
}

void CScanRuleDlg::loadRules() {
    m_rules->setRows(LoadScanRules(m_context.files.scanRuleFile()));
}

QList<ScanRule> CScanRuleDlg::rules() const {
    return m_rules->rows();
}

// Guards both ways of adding a rule. An empty keyword is refused silently, a duplicate with a
// notice. Only the keyword is compared, and case counts: "hp" and "HP" may stand side by side.
bool CScanRuleDlg::acceptableKeyword(const QString& keyword) {
    if (keyword.isEmpty())
        return false;
    if (m_rules->find([&](const ScanRule& r) { return r.keyword == keyword; }) >= 0) {
        m_context.prompter.notice(
            this, QStringLiteral("已有重复的记录，请重新输入关键字或更换业务类型。"));
        return false;
    }
    return true;
}

// Grid row 1 is rule 0. Focus on the heading gives 0 - 1 = -1, which the model does not contain,
// so it counts as no choice.
int CScanRuleDlg::chosenIndex() const {
    const int index = m_grid->focusCell().row - 1;
    return m_rules->contains(index) ? index : -1;
}

void CScanRuleDlg::addRule() {
    if (!acceptableKeyword(m_keyword->text()))
        return;
    m_rules->append({m_keyword->text(), m_types->currentText()});
    // The size after appending equals the grid row of the new rule: the third rule has index 2 and
    // stands in row 3.
    m_grid->ensureVisible(m_rules->size(), 1);
}

void CScanRuleDlg::insertRule() {
    if (!acceptableKeyword(m_keyword->text()))
        return;
    const int chosen = chosenIndex();
    // The new rule goes in front of the chosen one, which moves down a place; with no choice it
    // goes to the end.
    const int index = chosen >= 0 ? chosen : m_rules->size();
    m_rules->insert(index, {m_keyword->text(), m_types->currentText()});
    m_grid->ensureVisible(index + 1, 1);
}

void CScanRuleDlg::deleteRule() {
    const int index = chosenIndex();
    if (index >= 0)
        m_rules->remove(index);
}

// Empties the model only; the stored rules stay until save() runs.
void CScanRuleDlg::clearRules() {
    m_rules->clear();
}

void CScanRuleDlg::moveRule(int step) {
    const int index = chosenIndex();
    const int other = index + step;
    // index needs its own test: with nothing chosen it is -1, and a step of 1 would make other 0,
    // a place that can exist.
    if (index < 0 || !m_rules->contains(other))
        return;
    m_rules->swap(index, other);
    // Focus and selection follow the moved rule, so repeated clicks carry the same rule further.
    m_grid->setFocusCell(other + 1, 1);
    m_grid->selectRows(other + 1, other + 1);
    m_grid->ensureVisible(other + 1, 1);
}

// Writes the settings first and the rules only if that succeeded, so whyNot holds the reason of
// the first failure.
void CScanRuleDlg::save() {
    const ScanRuleSettings settings{m_quantityOn->isChecked(), m_typeOn->isChecked(),
                                    m_suffixes->text()};
    QString whyNot;
    if (ScanRuleSettingsFile::save(m_context.files, settings, &whyNot))
        SaveScanRules(m_context.files.scanRuleFile(), rules(), &whyNot);
    if (!whyNot.isEmpty())
        informNotSaved(m_context.prompter, this, whyNot);
}

// Saves while the dialog is still open, so a failure message has a visible parent; the base class
// then ends the dialog.
void CScanRuleDlg::closeEvent(QCloseEvent* event) {
    save();
    QDialog::closeEvent(event);
}

// accept() ends the dialog without a close event, so save() is not reached. Other keys go to
// QDialog, where Esc rejects, again without a close event.
void CScanRuleDlg::keyPressEvent(QKeyEvent* event) {
    // The hidden OK button still ends the dialog on Enter, without saving.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

/*
 * Lets the operator edit the standard sizes in memory and writes them back when the dialog closes.
 * The constructor loads the file into m_sizes, a chosen row is copied into the three edits, and
 * the buttons carry the edits back into the list. Nothing reaches the file until done() runs.
 */
#include "scan/CAddSizeDlg.h"

#include "core/ProgramTitle.h"
#include "ui/AppContext.h"
#include "ui/RowListModel.h"
#include "ui/WidgetLook.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

CAddSizeDlg::CAddSizeDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("添加新尺寸"));
    setProperty("ctrlId", 178);
    // The controls come first, since buildControls() creates the model that the loaded rows go
    // into.
    buildControls();
    m_sizes->setRows(LoadStandardSizes(m_context.files.sizeFile()));
}

void CAddSizeDlg::buildControls() {
    m_sizes = new RowListModel<StandardSize>(
        {{QStringLiteral("尺寸名称"), [](const StandardSize& s) { return s.name; }},
         {QStringLiteral("长(cm)"), [](const StandardSize& s) { return s.length; }},
         {QStringLiteral("宽(cm)"), [](const StandardSize& s) { return s.width; }}},
        this);
    m_list = new QTreeView(this);
    m_list->setProperty("ctrlId", 1038);
    // The model is set before the selection model is connected below, because setModel() gives the
    // view a new selection model.
    m_list->setModel(m_sizes);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 50);
    m_list->setColumnWidth(2, 50);
    // Both signals are needed: a click on the row already selected changes no selection but still
    // refills the edits, and moving by keyboard sends no click.
    connect(m_list, &QTreeView::clicked, this, &CAddSizeDlg::showSelected);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAddSizeDlg::showSelected);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 1, 6);
    const QList<std::pair<QString, int>> fields{{QStringLiteral("尺寸名称"), 1010},
                                                {QStringLiteral("长"), 1013},
                                                {QStringLiteral("宽"), 1014}};
    QList<QLineEdit*> edits;
    for (int i = 0; i < fields.size(); ++i) {
        auto* edit = new QLineEdit(this);
        edit->setProperty("ctrlId", fields[i].second);
        auto* label = new QLabel(fields[i].first, this);
        label->setBuddy(edit);
        // Field i takes grid columns 2i and 2i + 1, so the three pairs fill columns 0 to 5, the
        // six columns the list spans.
        layout->addWidget(label, 1, 2 * i);
        layout->addWidget(edit, 1, 2 * i + 1);
        edits.append(edit);
    }
    // These indexes follow the order of the fields list above.
    m_name = edits[0];
    m_length = edits[1];
    m_width = edits[2];
    auto* add = WidgetLook::commandButton(QStringLiteral("新增"), 1005, this);
    auto* change = WidgetLook::commandButton(QStringLiteral("修改"), 1007, this);
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除"), 1006, this);
    connect(add, &QPushButton::clicked, this, &CAddSizeDlg::addSize);
    connect(change, &QPushButton::clicked, this, &CAddSizeDlg::changeSize);
    connect(remove, &QPushButton::clicked, this, &CAddSizeDlg::deleteSize);
    layout->addWidget(add, 2, 1);
    layout->addWidget(change, 2, 3);
    layout->addWidget(remove, 2, 5);
}

QList<StandardSize> CAddSizeDlg::sizes() const {
    return m_sizes->rows();
}

int CAddSizeDlg::chosenIndex() const {
    const QModelIndex current = m_list->currentIndex();
    // A row can stay current after it was deselected, so being current is not enough to count as
    // chosen.
    if (!current.isValid() || !m_list->selectionModel()->isRowSelected(current.row()))
        return -1;
    return current.row();
}

void CAddSizeDlg::showSelected() {
    const int index = chosenIndex();
    if (index < 0)
        return;
    const StandardSize& size = m_sizes->at(index);
    m_name->setText(size.name);
    m_length->setText(size.length);
    m_width->setText(size.width);
}

bool CAddSizeDlg::fieldsFilled() {
    // Just emptiness is tested; the three values are kept as the text typed.
    if (!m_name->text().isEmpty() && !m_length->text().isEmpty() && !m_width->text().isEmpty())
        return true;
    m_context.prompter.inform(this, programTitle(), QStringLiteral("录入不能为空，请重新录入！"));
    return false;
}

void CAddSizeDlg::addSize() {
    if (!fieldsFilled())
        return;
    const QString name = m_name->text();
    // find() gives an index, so 0 or more means the name is taken. The comparison is exact,
    // including upper and lower case.
    if (m_sizes->find([&](const StandardSize& size) { return size.name == name; }) >= 0) {
        m_context.prompter.inform(this, programTitle(),
                                  QStringLiteral("已经有重复的尺寸名称，请重新输入！"));
        return;
    }
    m_sizes->append(StandardSize{name, m_length->text(), m_width->text()});
}

void CAddSizeDlg::changeSize() {
    if (!fieldsFilled())
        return;
    // The edits are checked before the choice, so an empty edit is reported even when no row is
    // chosen. With filled edits and no chosen row, nothing changes.
    const int index = chosenIndex();
    if (index >= 0)
        m_sizes->replace(index, StandardSize{m_name->text(), m_length->text(), m_width->text()});
}

void CAddSizeDlg::deleteSize() {
    m_sizes->remove(chosenIndex());
}

// QDialog sends accept, reject and the window's close button through done(), which makes this the
// one place to save. A failed write is reported, and the dialog closes all the same.
void CAddSizeDlg::done(int result) {
    QString whyNot;
    if (!SaveStandardSizes(m_context.files.sizeFile(), sizes(), &whyNot))
        informNotSaved(m_context.prompter, this, whyNot);
    QDialog::done(result);
}

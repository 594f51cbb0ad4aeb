#include "scan/CAddSizeDlg.h"

#include "core/ProgramTitle.h"
#include "ui/AppContext.h"
#include "ui/WidgetLook.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

CAddSizeDlg::CAddSizeDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("添加新尺寸"));
    setProperty("ctrlId", 178);
    buildControls();
    for (const StandardSize& size : LoadStandardSizes(m_context.files.sizeFile()))
        appendItem(size);
}

void CAddSizeDlg::buildControls() {
    m_list = new QTreeWidget(this);
    m_list->setProperty("ctrlId", 1038);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels(
        {QStringLiteral("尺寸名称"), QStringLiteral("长(cm)"), QStringLiteral("宽(cm)")});
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 50);
    m_list->setColumnWidth(2, 50);
    connect(m_list, &QTreeWidget::itemClicked, this, &CAddSizeDlg::showSelected);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CAddSizeDlg::showSelected);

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
        layout->addWidget(label, 1, 2 * i);
        layout->addWidget(edit, 1, 2 * i + 1);
        edits.append(edit);
    }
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

void CAddSizeDlg::appendItem(const StandardSize& size) {
    new QTreeWidgetItem(m_list, {size.name, size.length, size.width});
}

QList<StandardSize> CAddSizeDlg::sizes() const {
    QList<StandardSize> sizes;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        sizes.append(StandardSize{item->text(0), item->text(1), item->text(2)});
    }
    return sizes;
}

void CAddSizeDlg::showSelected() {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    m_name->setText(item->text(0));
    m_length->setText(item->text(1));
    m_width->setText(item->text(2));
}

bool CAddSizeDlg::fieldsFilled() {
    if (!m_name->text().isEmpty() && !m_length->text().isEmpty() && !m_width->text().isEmpty())
        return true;
    m_context.prompter.inform(this, programTitle(),
                              QStringLiteral("录入不能为空，请重新录入！"));
    return false;
}

void CAddSizeDlg::addSize() {
    if (!fieldsFilled())
        return;
    if (!m_list->findItems(m_name->text(), Qt::MatchExactly, 0).isEmpty()) {
        m_context.prompter.inform(this, programTitle(),
                                  QStringLiteral("已经有重复的尺寸名称，请重新输入！"));
        return;
    }
    appendItem(StandardSize{m_name->text(), m_length->text(), m_width->text()});
}

void CAddSizeDlg::changeSize() {
    if (!fieldsFilled())
        return;
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    item->setText(0, m_name->text());
    item->setText(1, m_length->text());
    item->setText(2, m_width->text());
}

void CAddSizeDlg::deleteSize() {
    QTreeWidgetItem* item = m_list->currentItem();
    if (item && item->isSelected())
        delete item;
}

void CAddSizeDlg::done(int result) {
    QString whyNot;
    if (!SaveStandardSizes(m_context.files.sizeFile(), sizes(), &whyNot))
        informNotSaved(m_context.prompter, this, whyNot);
    QDialog::done(result);
}

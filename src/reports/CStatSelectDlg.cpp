/*
 * Offers three statistics in a list and reports the chosen one by its row number; 确定 and a double
 * click accept, 取消 rejects.
 */
#include "reports/CStatSelectDlg.h"

#include "ui/WidgetLook.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CStatSelectDlg::CStatSelectDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("选择统计项目"));
    setProperty("ctrlId", 174);
    m_list->setProperty("ctrlId", 1038);
    m_list->addItems({QStringLiteral("    综合查询统计"),
                      QStringLiteral("    客户预存款及欠款统计"),
                      QStringLiteral("    产品销售情况统计")});
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(0, 20));
    m_list->setCurrentRow(0);
    auto* ok = WidgetLook::commandButton(QStringLiteral("确定"), 1, this);
    auto* cancel = WidgetLook::commandButton(QStringLiteral("取消"), 2, this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Counts in the order the constructor adds the items: 0 is 综合查询统计, 1 is 客户预存款及欠款统计, 2 is 产品销售情况统计.
// The first row is selected from the start and stays so after 取消, so the number means a choice
// only when the dialog was accepted.
int CStatSelectDlg::choice() const {
    return m_list->currentRow();
}

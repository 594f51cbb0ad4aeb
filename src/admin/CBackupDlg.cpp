/*
 * Puts the backup page and the restore page on two tabs and turns the restore page's signal into
 * an accepted dialog, while the close button rejects it.
 */
#include "admin/CBackupDlg.h"

#include "admin/CBackupPage.h"
#include "admin/CRestorePage.h"
#include "ui/WidgetLook.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CBackupDlg::CBackupDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_backupPage(new CBackupPage(context)),
      m_restorePage(new CRestorePage(context)) {
    setWindowTitle(QStringLiteral("数据备份"));
    m_tabs->setProperty("ctrlId", 1097);
    // Both pages are created without a parent; addTab() hands them to the tab widget, which then
    // deletes them.
    m_tabs->addTab(m_backupPage, QStringLiteral("备份"));
    m_tabs->addTab(m_restorePage, QStringLiteral("恢复"));
    m_tabs->setCurrentIndex(0);
    connect(m_restorePage, &CRestorePage::restored, this, [this] {
        // Set before accept(), so a caller that waited for the dialog to end already reads
        // restored() as true.
        m_restored = true;
        accept();
    });

    auto* ok = WidgetLook::commandButton(QStringLiteral("确定"), 1, this);
    ok->hide();
    auto* close = WidgetLook::commandButton(QStringLiteral("关闭"), 2, this);
    connect(close, &QPushButton::clicked, this, &CBackupDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(460, 260);
}

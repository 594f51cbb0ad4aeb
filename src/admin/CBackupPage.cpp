/*
 * Lets the operator start a backup or store the backup settings, with both actions reading the
 * same two widgets. The constructor fills the folder and the check box from BackupSettings, and
 * from then on the widgets alone hold what the operator enters. A backup therefore goes to the
 * folder shown, saved or not, and edits reach the settings only through saveSettings().
 */
#include "admin/CBackupPage.h"

#include "admin/BackupProgress.h"
#include "admin/BackupSettings.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CBackupPage::CBackupPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_folder(new QLineEdit(this)),
      m_autoBackup(new QCheckBox(QStringLiteral("每次退出软件时自动备份数据库"), this)) {
    m_folder->setObjectName(QStringLiteral("backupFolderEdit"));
    m_folder->setProperty("ctrlId", 1010);
    m_autoBackup->setProperty("ctrlId", 1018);
    auto* label = new QLabel(QStringLiteral("选择备份文件存放路径"), this);
    label->setBuddy(m_folder);
    auto* choose = WidgetLook::commandButton(QStringLiteral("..."), 1005, this);
    choose->setAccessibleName(QStringLiteral("选择备份文件夹"));
    auto* backUp = WidgetLook::commandButton(QStringLiteral("马上备份"), 1006, this);
    auto* save = WidgetLook::commandButton(QStringLiteral("保存设置"), 1007, this);
    connect(choose, &QPushButton::clicked, this, &CBackupPage::chooseFolder);
    connect(backUp, &QPushButton::clicked, this, &CBackupPage::backUpNow);
    connect(save, &QPushButton::clicked, this, &CBackupPage::saveSettings);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 3);
    layout->addWidget(m_folder, 1, 0, 1, 2);
    layout->addWidget(choose, 1, 2);
    layout->addWidget(backUp, 2, 2);
    layout->addWidget(m_autoBackup, 3, 0, 1, 3);
    layout->addWidget(save, 4, 2);
    layout->setRowStretch(5, 1);

    const BackupSettings::Values values = BackupSettings::readForPage(m_context.files);
    m_folder->setText(values.folder);
    m_autoBackup->setChecked(values.autoBackup);
}

void CBackupPage::chooseFolder() {
    const QString folder =
        m_context.prompter.folderName(this, QStringLiteral("选择一个文件夹"), m_folder->text());
    // An empty answer leaves the field as it was, so it can't wipe a path already entered.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void CBackupPage::backUpNow() {
    // With no folder there is nowhere to write, so the click ends without a message.
    if (m_folder->text().isEmpty())
        return;
    // A DbError ends here as a warning, and the early return keeps the success notice from
    // following it.
    try {
        BackupWithProgress(this, m_context.db, m_folder->text(), m_context.clock.now());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, QStringLiteral("备份失败！稍后再试。\n%1").arg(e.text()));
        return;
    }
    m_context.prompter.notice(this, QStringLiteral("备份成功！"));
}

void CBackupPage::saveSettings() {
    // Receives the reason when save() returns false, for the message below.
    QString whyNot;
    if (!BackupSettings::save(m_context.files, {m_folder->text(), m_autoBackup->isChecked()},
                              &whyNot)) {
        informNotSaved(m_context.prompter, this, whyNot);
        return;
    }
    m_context.prompter.notice(this, QStringLiteral("保存设置成功。"));
}

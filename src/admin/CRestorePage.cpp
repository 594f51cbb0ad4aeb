/*
 * Runs a restore from a typed or chosen file and reports how it ended. restoreNow() passes three
 * gates in order: a server database is refused, an empty file name asks for a choice, and a
 * DbError from RestoreDatabase becomes a warning. Only a run that passes them all reaches the
 * restored() signal.
 */
#include "admin/CRestorePage.h"

#include "admin/BackupSettings.h"
#include "admin/Restore.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/WidgetLook.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CRestorePage::CRestorePage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_file(new QLineEdit(this)) {
    m_file->setObjectName(QStringLiteral("backupFileEdit"));
    m_file->setProperty("ctrlId", 1010);
    auto* label = new QLabel(QStringLiteral("选择已备份的数据库文件"), this);
    label->setBuddy(m_file);
    auto* choose = WidgetLook::commandButton(QStringLiteral("..."), 1005, this);
    choose->setAccessibleName(QStringLiteral("选择备份文件"));
    auto* restore = WidgetLook::commandButton(QStringLiteral("马上恢复"), 1006, this);
    connect(choose, &QPushButton::clicked, this, &CRestorePage::chooseFile);
    connect(restore, &QPushButton::clicked, this, &CRestorePage::restoreNow);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 3);
    layout->addWidget(m_file, 1, 0, 1, 2);
    layout->addWidget(choose, 1, 2);
    layout->addWidget(restore, 2, 2);
    layout->setRowStretch(3, 1);
}

void CRestorePage::chooseFile() {
    // The folder is looked up at each click, not kept from construction.
    const QString file = m_context.prompter.openFileName(this, QStringLiteral("打开"),
                                                         BackupSettings::folder(m_context.files),
                                                         QStringLiteral("文本文件(*.mdb)"));
    // An empty answer keeps the file already named.
    if (!file.isEmpty())
        m_file->setText(file);
}

void CRestorePage::restoreNow() {
    // Said before anything else: no file the operator could choose would change it.
    if (m_context.db.isServer()) {
        m_context.prompter.warn(this, ServerRestoreRefusal());
        return;
    }
    if (m_file->text().isEmpty()) {
        m_context.prompter.notice(this, QStringLiteral("请选择已备份的数据库文件。"));
        return;
    }
    try {
        // The second path is the folder from the backup settings, which can differ from the one
        // the chosen file lies in.
        RestoreDatabase(m_context.db, m_file->text(), BackupSettings::folder(m_context.files),
                        m_context.clock.now());
    } catch (const DbError& e) {
        m_context.prompter.warn(this, QStringLiteral("恢复失败！稍后再试。\n%1").arg(e.text()));
        return;
    }
    // The notice comes before the signal because a directly connected slot runs inside the emit
    // and may close the dialog this page sits in.
    m_context.prompter.notice(this, QStringLiteral("恢复成功！请重新开一次软件！"));
    emit restored();
}

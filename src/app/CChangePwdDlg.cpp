/*
 * One password form serves two situations: an operator changing his password by choice, and the
 * forced change that required() prepares by filling in and locking the old password. In both,
 * change() hands the three entries to Login::changePassword and closes the dialog as accepted only
 * when the password was changed. A caller can therefore take Accepted as proof of a new password.
 */
#include "app/CChangePwdDlg.h"

#include "app/Login.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/WidgetLook.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CChangePwdDlg::CChangePwdDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context),
      m_old(passwordEdit(1010, QStringLiteral("oldPasswordEdit"))),
      m_new(passwordEdit(1013, QStringLiteral("newPasswordEdit"))),
      m_repeat(passwordEdit(1014, QStringLiteral("repeatPasswordEdit"))) {
    setWindowTitle(QStringLiteral("修改登录密码"));
    auto* name = new QLabel(m_context.session.name(), this);
    name->setProperty("ctrlId", 1025);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), name);
    form->addRow(QStringLiteral("旧密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确认新密码："), m_repeat);

    const WidgetLook::DialogButtons buttons =
        WidgetLook::dialogButtons(QStringLiteral("修改"), this);
    connect(buttons.ok, &QPushButton::clicked, this, &CChangePwdDlg::change);
    connect(buttons.cancel, &QPushButton::clicked, this, &CChangePwdDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
}

std::unique_ptr<CChangePwdDlg>
CChangePwdDlg::required(AppContext& context, const QString& typedPassword, QWidget* parent) {
    auto dialog = std::make_unique<CChangePwdDlg>(context, parent);
    dialog->m_required = true;
    dialog->m_old->setText(typedPassword);
    // A disabled box still returns its text, so change() reads the old password from here as
    // usual.
    dialog->m_old->setEnabled(false);
    auto* reason =
        new QLabel(QStringLiteral("您使用的是初始密码，请先设置自己的新密码。"), dialog.get());
    reason->setObjectName(QStringLiteral("newPasswordRequiredHint"));
    // The cast relies on the constructor having set a QVBoxLayout as the dialog's layout; another
    // layout type there would break it. Index 0 puts the reason above the form.
    static_cast<QVBoxLayout*>(dialog->layout())->insertWidget(0, reason);
    dialog->m_new->setFocus();
    return dialog;
}

QLineEdit* CChangePwdDlg::passwordEdit(int ctrlId, const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setProperty("ctrlId", ctrlId);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void CChangePwdDlg::change() {
    Login::Change result = Login::Change::NoOperator;
    try {
        result = Login::changePassword(m_context.db, m_context.session.name(), m_old->text(),
                                       m_new->text(), m_repeat->text(),
                                       DataStore::initialPassword(m_context.files));
    } catch (const DbError& e) {
        // The dialog stays open after a database error, with the entries kept for another try.
        m_context.prompter.warn(this, e.text());
        return;
    }
    const QString text = Login::message(result);
    // After a required change the cashier screen opening is the answer.
    if (!text.isEmpty() && !(m_required && result == Login::Change::Changed))
        m_context.prompter.notice(this, text);
    // Any other result leaves the dialog open, so the operator can correct the entries.
    if (result == Login::Change::Changed)
        accept();
}

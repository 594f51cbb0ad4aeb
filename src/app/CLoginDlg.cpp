/*
 * Asks for a login name and a password and keeps both for the caller, without judging them. The
 * names are read from the operators in the database when the dialog is built, and a hint shows the
 * initial password while the administrator still has it. A database failure leaves the dialog
 * usable, as a name can also be typed. The entries are copied from the boxes in accept(), so a
 * cancelled dialog hands back empty strings.
 */
#include "app/CLoginDlg.h"

#include "admin/OperatorRepository.h"
#include "app/Login.h"
#include "store/DbError.h"
#include "ui/AppContext.h"
#include "ui/WidgetLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLoginDlg::CLoginDlg(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("Pavo影楼冲印开单 登录"));
    // Comes first because it creates the name box that fillLoginNames fills.
    buildControls();
    fillLoginNames();
}

QString CLoginDlg::hintText(const QString& initialPassword) {
    if (initialPassword.isEmpty())
        return QStringLiteral("管理员初始密码为空，请登录后进行修改。");
    return QStringLiteral("管理员初始密码为%1，请登录后进行修改。").arg(initialPassword);
}

void CLoginDlg::buildControls() {
    auto* banner = new QLabel(this);
    banner->setProperty("ctrlId", 1025);
    banner->setPixmap(WidgetLook::banner(QStringLiteral("Pavo影楼冲印开单"), QSize(360, 64)));

    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("loginNameBox"));
    m_names->setProperty("ctrlId", 1011);
    m_names->setEditable(true);
    // Keeps a name typed and confirmed with Enter from being added to the list.
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setProperty("ctrlId", 1010);
    m_passwordEdit->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), m_names);
    form->addRow(QStringLiteral("密  码："), m_passwordEdit);
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("initialPasswordHint"));
    const QString initialPassword = DataStore::initialPassword(m_context.files);
    try {
        // Once 管理员 has a password of his own, the hint would only tell
        // passers-by the password of every operator reset since.
        if (Login::administratorHasInitialPassword(m_context.db, initialPassword))
            hint->setText(hintText(initialPassword));
    } catch (const DbError&) {
        // The list of names below reports the failure to read operators.
    }
    // An empty hint means the administrator has his own password or the operators could not be
    // read; hiding it also frees its space.
    hint->setVisible(!hint->text().isEmpty());

    const WidgetLook::DialogButtons buttons =
        WidgetLook::dialogButtons(QStringLiteral("确定"), this);
    connect(buttons.ok, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &CLoginDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons.row);
    m_passwordEdit->setFocus();
}

void CLoginDlg::fillLoginNames() {
    QStringList names;
    try {
        const QList<Operator> operators = OperatorRepository(m_context.db).all();
        for (const Operator& op : operators) {
            if (!op.login.isEmpty())
                names.append(op.login);
        }
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    names.sort();
    m_names->addItems(names);
    // The first name in sorted order is preselected; -1 leaves the box without a choice when there
    // are no names.
    m_names->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void CLoginDlg::accept() {
    // Copied before the base class closes the dialog, so the results are ready when the modal run
    // returns.
    m_loginName = m_names->currentText();
    m_password = m_passwordEdit->text();
    QDialog::accept();
}

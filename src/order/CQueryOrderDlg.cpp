/*
 * Asks for one line of text: OK or Enter accepts, Esc or the hidden cancel button rejects. The
 * caller runs the dialog and reads the text after an accept; no order is looked up here.
 */
#include "order/CQueryOrderDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

CQueryOrderDlg::CQueryOrderDlg(QWidget* parent) : QDialog(parent), m_number(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("查询单据"));
    setProperty("ctrlId", 189);
    m_number->setObjectName(QStringLiteral("orderNumberEdit"));
    m_number->setProperty("ctrlId", 1010);
    auto* label = new QLabel(QStringLiteral("请输入要查询的单号"), this);
    label->setBuddy(m_number);
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    ok->setProperty("ctrlId", 1);
    // The button shows only an icon, so this name is what a screen reader has to go by.
    ok->setAccessibleName(QStringLiteral("确定"));
    // Enter in the edit presses the default button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setProperty("ctrlId", 2);
    cancel->hide(); // Esc still cancels
    auto* hint =
        new QLabel(QStringLiteral("提示：查询到单据后，可以对单据进行修改或删除等操作。"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(m_number, 1, 0);
    layout->addWidget(ok, 1, 1);
    layout->addWidget(hint, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Not trimmed: a text of blanks alone does not count as empty for the caller.
QString CQueryOrderDlg::number() const {
    return m_number->text();
}

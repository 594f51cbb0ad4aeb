/*
 * Builds a small dialog with the icon, the program name, the about line and the Qt version, closed
 * by its one default button.
 */
#include "app/CAboutDlg.h"

#include "app/StatusTexts.h"
#include "ui/WidgetLook.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于 "));
    auto* icon = new QLabel(this);
    icon->setPixmap(WidgetLook::appIcon().pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Pavo影楼冲印开单软件 V4.3"), this);
    // A copy of the label's font is changed and set back, so only the weight differs from the
    // other lines.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* line = new QLabel(StatusTexts::aboutLine(), this);
    // qVersion() reports the Qt library loaded at run time, not the one the program was compiled
    // against.
    auto* qt = new QLabel(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), this);

    auto* ok = WidgetLook::commandButton(QStringLiteral("确定"), 1, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(line);
    text->addWidget(qt);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

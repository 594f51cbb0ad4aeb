/*
 * Gives the customer screens their label looks and small shared tests for permission, grid focus
 * and typed amounts. The functions keep no state of their own; permitted() reads the session in
 * the context and reports a refusal itself, so callers only have to return.
 */
#include "customers/AccountWidgets.h"

#include "core/ProgramTitle.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/CommandTable.h"

#include <QLabel>

#include <algorithm>

namespace AccountWidgets {

void setLook(QLabel* label, const QColor& colour, int pixels, bool bold) {
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLabel* customerNameLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(name, parent);
    label->setProperty("ctrlId", 1025);
    label->setObjectName(QStringLiteral("customerNameLabel"));
    setLook(label, Qt::blue, 18, true);
    return label;
}

bool permitted(AppContext& context, Permission permission, QWidget* parent) {
    if (context.session.has(permission))
        return true;
    context.prompter.notice(parent, CommandTable::refusalText());
    return false;
}

int focusedDataRow(const CGridCtrl* grid) {
    const int row = grid->focusCell().row;
    // Row 0 is the header, so it can stand for "no data row": with a rowCount of 5, rows 1 to 4
    // come back as they are and 5 gives 0.
    return row >= 1 && row < grid->rowCount() ? row : 0;
}

QString gridTime(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString programCaption() {
    return programTitle();
}

bool hasAmount(const QString& typed) {
    // Empty text and "." give false, ".5" gives true.
    return std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace AccountWidgets

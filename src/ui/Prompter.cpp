/*
 * Puts messages, questions and file choosers in front of the operator. The short forms notice(),
 * warn() and confirm() only add the shared caption and pass on to the virtual inform() and ask(),
 * so another Prompter that overrides those two receives these calls as well. MessageBoxPrompter
 * answers them with modal Qt dialogs, which return once the operator has closed them.
 */
#include "ui/Prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
const QString kStandardCaption = QStringLiteral("提示");
}

void Prompter::notice(QWidget* parent, const QString& text) {
    inform(parent, kStandardCaption, text, false);
}

void Prompter::warn(QWidget* parent, const QString& text) {
    inform(parent, kStandardCaption, text, true);
}

bool Prompter::confirm(QWidget* parent, const QString& text, Answer byDefault) {
    return ask(parent, kStandardCaption, text, byDefault);
}

void MessageBoxPrompter::inform(QWidget* parent, const QString& caption, const QString& text,
                                bool warning) {
    if (warning)
        QMessageBox::warning(parent, caption, text);
    else
        QMessageBox::information(parent, caption, text);
}

bool MessageBoxPrompter::ask(QWidget* parent, const QString& caption, const QString& text,
                             Answer byDefault) {
    // Turns the caller's default into the button that Enter presses.
    const QMessageBox::StandardButton enter =
        byDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    // Only an explicit Yes counts as true; any other result is taken as No.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 enter) == QMessageBox::Yes;
}

QString MessageBoxPrompter::openFileName(QWidget* parent, const QString& caption,
                                         const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// The returned path may name an existing file, and the dialog will not have mentioned it.
QString MessageBoxPrompter::saveFileName(QWidget* parent, const QString& caption,
                                         const QString& proposed, const QString& filter) {
    // The caller asks its own overwrite question.
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MessageBoxPrompter::folderName(QWidget* parent, const QString& caption,
                                       const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void informNotSaved(Prompter& prompter, QWidget* parent, const QString& whyNot) {
    // The reason goes on a second line, below the fixed text.
    prompter.warn(parent, QStringLiteral("设置没有保存！\n%1").arg(whyNot));
}

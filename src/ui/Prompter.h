#pragma once

#include <QString>

class QWidget;

// Every message box, question and file or folder chooser goes through this
// interface, so that tests can answer them without a modal box.
class Prompter {
public:
    virtual ~Prompter() = default;

    // An OK box. `warning` picks the warning icon.
    virtual void inform(QWidget* parent, const QString& caption, const QString& text,
                        bool warning = false) = 0;
    // The answer that Enter gives to a question: Yes where the operator
    // confirms what he has just asked for, No before what cannot be undone.
    enum class Answer { No, Yes };
    // A Yes/No question; true for Yes.
    virtual bool ask(QWidget* parent, const QString& caption, const QString& text,
                     Answer byDefault = Answer::No) = 0;

    // Choosers; the empty text when the operator cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption,
                                 const QString& proposed, const QString& filter) = 0;
    virtual QString folderName(QWidget* parent, const QString& caption,
                               const QString& folder) = 0;

    // The boxes most screens show, under the caption "提示": a notice, a
    // warning (refusals, failures) and a Yes/No question.
    void notice(QWidget* parent, const QString& text);
    void warn(QWidget* parent, const QString& text);
    bool confirm(QWidget* parent, const QString& text, Answer byDefault = Answer::No);
};

// Tells the operator that settings were not saved, and why; no success
// message may follow.
void informNotSaved(Prompter& prompter, QWidget* parent, const QString& whyNot);

// The production prompter: QMessageBox and the platform's file dialogs.
class MessageBoxPrompter : public Prompter {
public:
    void inform(QWidget* parent, const QString& caption, const QString& text,
                bool warning = false) override;
    bool ask(QWidget* parent, const QString& caption, const QString& text,
             Answer byDefault) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    QString folderName(QWidget* parent, const QString& caption, const QString& folder) override;
};

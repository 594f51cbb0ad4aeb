#pragma once

#include "ui/Prompter.h"

#include <QQueue>
#include <QStringList>

// A prompter for tests: records every caption and text, answers questions and
// choosers from queues set up in advance (No and the empty text when empty).
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString kind; // "inform", "warning", "ask", "open", "save", "folder"
        QString caption;
        QString text;
        // For a question: whether Enter would answer Yes.
        bool yesByDefault = false;
    };

    void setNextAnswer(bool yes) { m_answers.enqueue(yes); }
    void setNextFileName(const QString& name) { m_files.enqueue(name); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    void inform(QWidget* parent, const QString& caption, const QString& text,
                bool warning = false) override;
    bool ask(QWidget* parent, const QString& caption, const QString& text,
             Answer byDefault) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QString& filter) override;
    QString folderName(QWidget* parent, const QString& caption, const QString& folder) override;

private:
    QString nextFile();
    QList<Shown> m_shown;
    QQueue<bool> m_answers;
    QQueue<QString> m_files;
};

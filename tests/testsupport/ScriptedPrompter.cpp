/*
 * Every prompt first appends a record to one shared list, so a test can check a message even when
 * no answer was queued for it. Yes/No answers and file names wait in two separate first-in,
 * first-out queues. The open, save and folder choosers share the name queue, so names must be
 * queued in the order the choosers will come up.
 */
#include "ScriptedPrompter.h"

QStringList ScriptedPrompter::texts() const {
    QStringList list;
    for (const Shown& s : m_shown)
        list.append(s.text);
    return list;
}

void ScriptedPrompter::inform(QWidget*, const QString& caption, const QString& text, bool warning) {
    m_shown.append({warning ? QStringLiteral("warning") : QStringLiteral("inform"), caption, text});
}

bool ScriptedPrompter::ask(QWidget*, const QString& caption, const QString& text,
                           Answer byDefault) {
    m_shown.append({QStringLiteral("ask"), caption, text, byDefault == Answer::Yes});
    // The default is recorded but has no say in the answer: an unscripted question gets No even
    // where Enter would mean Yes.
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

QString ScriptedPrompter::nextFile() {
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedPrompter::openFileName(QWidget*, const QString& caption, const QString&,
                                       const QString&) {
    m_shown.append({QStringLiteral("open"), caption, QString()});
    return nextFile();
}

QString ScriptedPrompter::saveFileName(QWidget*, const QString& caption, const QString& proposed,
                                       const QString&) {
    m_shown.append({QStringLiteral("save"), caption, proposed});
    return nextFile();
}

QString ScriptedPrompter::folderName(QWidget*, const QString& caption, const QString&) {
    m_shown.append({QStringLiteral("folder"), caption, QString()});
    return nextFile();
}

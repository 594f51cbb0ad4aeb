#pragma once

#include "core/Clock.h"
#include "TestData.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QTest>

#include <functional>

// Stands in for the modal run of dialogs: each dialog is opened without a
// modal loop and handed to the next scripted step, which drives its
// controls; a dialog without a step is cancelled.
class DialogDriver {
public:
    using Step = std::function<void(QDialog&)>;

    void then(Step step) { m_steps.enqueue(std::move(step)); }
    int run(QDialog& dialog) {
        ++m_runs;
        m_titles.append(dialog.windowTitle());
        dialog.open();
        if (m_steps.isEmpty())
            dialog.reject();
        else
            m_steps.dequeue()(dialog);
        const int result = dialog.result();
        if (dialog.isVisible())
            dialog.reject();
        return result;
    }
    std::function<int(QDialog&)> runner() {
        return [this](QDialog& dialog) { return run(dialog); };
    }
    int runs() const { return m_runs; }
    const QStringList& titles() const { return m_titles; }

    static void click(QDialog& dialog, int ctrlId) {
        auto* button = findCtrl<QPushButton>(&dialog, ctrlId);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void type(QDialog& dialog, int ctrlId, const QString& text) {
        QWidget* control = findByCtrlId(&dialog, ctrlId);
        QVERIFY(control);
        if (auto* box = qobject_cast<QComboBox*>(control))
            box->lineEdit()->setText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            QTest::keyClicks(edit, text);
    }
    // Types a login name and a password into the login dialog and presses 确定.
    static Step logIn(const QString& name, const QString& password) {
        return [name, password](QDialog& dialog) {
            type(dialog, 1011, name);
            type(dialog, 1010, password);
            click(dialog, 1);
        };
    }

    // Chooses a new password in the change-password dialog that a login with
    // the initial password opens, and presses 修改.
    static Step chooseNewPassword(const QString& password) {
        return [password](QDialog& dialog) {
            for (int id : {1013, 1014}) {
                findCtrl<QLineEdit>(&dialog, id)->clear();
                type(dialog, id, password);
            }
            click(dialog, 1);
        };
    }
    // The first login of a new shop: 管理员 with the initial password 835,
    // who then chooses a password of his own.
    void logInFirstTime() {
        then(logIn(QStringLiteral("管理员"), QStringLiteral("835")));
        then(chooseNewPassword(QStringLiteral("own-835")));
    }

private:
    QQueue<Step> m_steps;
    QStringList m_titles;
    int m_runs = 0;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void set(const QDateTime& moment) { m_moment = moment; }

private:
    QDateTime m_moment;
};

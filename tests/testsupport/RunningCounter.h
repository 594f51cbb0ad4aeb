#pragma once

#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "app/COrderEntryDlg.h"
#include "order/CashierPanel.h"
#include "order/OrderScreen.h"
#include "store/DataStore.h"
#include "ui/AppContext.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

// The real main window on a seeded data folder, logged in as the shipped
// operator 管理员 — the program as the screen tests drive it. A test fixture
// sets what it needs on `context` (printer chooser, URL opener) and then
// calls start().
struct RunningCounter {
    // `prompts` answers the messages instead of the scripted prompter, e.g.
    // real message boxes for a test that answers them with keys.
    RunningCounter(const QDateTime& moment, const std::function<void(Database&)>& seed,
                   Prompter* prompts = nullptr)
        : clock(moment), context(folder.files(), db, prompts ? *prompts : prompter, clock) {
        {
            Database seeding;
            DataStore::open(seeding, folder.files());
            seed(seeding);
        }
        context.runModal = dialogs.runner();
    }

    void start() {
        window = std::make_unique<COrderEntryDlg>(context);
        dialogs.logInFirstTime();
        started = window->initialise() == COrderEntryDlg::Start::Running;
    }

    void chooseCustomer(const QString& name) {
        QComboBox* box = window->cashierPanel()->customerBox();
        const int index = box->findText(name);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    Order& order() const { return window->orderScreen()->order(); }
    QString figure(int id) const { return window->cashierPanel()->figure(id)->text(); }

    TempDataFolder folder;
    Database db;
    ScriptedPrompter prompter;
    FixedClock clock;
    DialogDriver dialogs;
    AppContext context;
    std::unique_ptr<COrderEntryDlg> window;
    bool started = false;
};

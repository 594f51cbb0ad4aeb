#pragma once

#include "app/SingleInstanceGuard.h"

#include <QString>

#include <functional>

class Clock;
class Prompter;
struct AppContext;

// The life of the process: the single-instance guard, the data folder, the
// main window's run, and its end.
class CPrintShopApp {
public:
    struct Options {
        QString dataFolder;  // --data-dir, or empty for the default folder
        QString databaseUrl; // --database, or empty for the one Bak.ini names
        QString lockPath = SingleInstanceGuard::defaultLockPath();
        // Adjusts the context before the main window starts (tests drive the
        // login through it).
        std::function<void(AppContext&)> prepare;
    };

    CPrintShopApp(Prompter& prompter, Clock& clock) : m_prompter(prompter), m_clock(clock) {}

    // Runs the whole program and returns the process's exit code. A second
    // copy shows its message and ends before any window or file is opened.
    int run(const Options& options);

    static QString caption() { return QStringLiteral("Pavo影楼冲印开单"); }
    static QString alreadyRunningText() {
        return QStringLiteral("程序已经正在运行，不能重复运行！");
    }

private:
    Prompter& m_prompter;
    Clock& m_clock;
};

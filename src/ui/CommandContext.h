#pragma once

#include <QString>

#include <functional>

struct AppContext;
class CashierScreen;
class CommandTable;
class QWidget;

// What every subsystem's connect...Commands(CommandContext&) is handed: the
// table its handlers go into, the shared context, the main window the dialogs
// open over, and the cashier screen that takes their results. It lives as long
// as the main window; handlers may keep a reference to it.
struct CommandContext {
    CommandTable& commands;
    AppContext& app;
    QWidget* window;
    CashierScreen& cashier;
    // Ends the program without the exit question (after a restore).
    std::function<void()> endProgram;
    // Opens a customer's own prices; the price screens set it.
    std::function<void(const QString& customer)> openCustomerPrices;
    // Opens a customer's statement; the report screens set it.
    std::function<void(const QString& customer)> openStatement{};
};

#include "ToolApplication.h"

#include <QGuiApplication>

// A GUI application object lets the commands that render receipts use fonts.
std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv) {
    return std::make_unique<QGuiApplication>(argc, argv);
}

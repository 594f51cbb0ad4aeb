#pragma once

#include <QCoreApplication>

#include <memory>

// main.cpp and its command table are built twice. `pavotool` is the lean
// entry: it links QtCore alone, runs `measure` itself and hands every other
// command to `pavotool-full` beside it (LeanTool.cpp); it makes no application
// object (null), since measuring needs none and making one costs start-up
// time. `pavotool-full` runs every command with a GUI application object
// (FullTool.cpp).
std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv);

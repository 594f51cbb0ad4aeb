#pragma once

#include <QCoreApplication>

#include <memory>

// The application object of pavotool-full (FullTool.cpp). The lean
// `pavotool` entry (LeanTool.cpp) is a plain C++ program: it runs `measure`
// itself and hands everything else to pavotool-full beside it.
std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv);

#pragma once

#include <functional>

class QPrinter;
class QWidget;

// Lets the operator choose and set up the printer; false when cancelled.
// Empty where the system print dialog chooses; tests choose a PDF printer.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;

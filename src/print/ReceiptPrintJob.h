#pragma once

#include "print/DepositReceipt.h"
#include "print/OrderReceipt.h"

#include <functional>
#include <optional>

class DataFolderFiles;
class Prompter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The frame every receipt prints in: the print dialog (page ranges, the
// selection and print-to-file hidden), then the document on the chosen
// printer. A cancelled dialog prints nothing; a printer that cannot be
// painted on is reported.
class ReceiptPrintJob {
public:
    // Lets the operator choose and set up the printer; false when cancelled.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Draws the document on the prepared printer; false on a printer failure.
    using Document = std::function<bool(QPagedPaintDevice& printer)>;

    ReceiptPrintJob(QWidget* parent, Prompter& prompter);

    // Tests choose a PDF printer instead of the system dialog.
    void setPrinterChooser(PrinterChooser chooser) { m_chooser = std::move(chooser); }

    // Returns true when the document was printed.
    bool run(const Document& document);

    static bool showPrintDialog(QPrinter& printer, QWidget* parent);
    static QString failureText();

private:
    QWidget* m_parent;
    Prompter& m_prompter;
    PrinterChooser m_chooser;
};

// The order shown on the order screen: after a save with 打印小票 ticked and
// from the button 只打印小票.
bool PrintOrderReceipt(QWidget* parent, const DataFolderFiles& files,
                       const OrderReceiptValues& values, Prompter& prompter,
                       const ReceiptPrintJob::PrinterChooser& chooser = {});

// A stored order again, from the order history (重打此单).
bool ReprintStoredOrder(QWidget* parent, const DataFolderFiles& files,
                        const StoredReceiptValues& values, Prompter& prompter,
                        const ReceiptPrintJob::PrinterChooser& chooser = {});

// One deposit movement (打印选中); with no movement chosen the dialog is still
// shown first, then the operator is told and nothing prints.
bool PrintDepositReceipt(QWidget* parent, const DataFolderFiles& files,
                         const std::optional<DepositReceiptValues>& values, Prompter& prompter,
                         const ReceiptPrintJob::PrinterChooser& chooser = {});

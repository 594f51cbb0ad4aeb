/*
 * Prints a receipt for the order on screen or for a stored one. Both entry points only differ in
 * how the texts are built; printTexts then runs the print job, which calls back to draw them on
 * the printer, and hands on its result.
 */
#include "order/OrderReceiptPrint.h"

#include "print/ReceiptDocument.h"
#include "ui/Prompter.h"

namespace {

bool printTexts(QWidget* parent, const DataFolderFiles& files, const ReceiptTexts& texts,
                Prompter& prompter, const ReceiptPrintJob::PrinterChooser& chooser) {
    ReceiptPrintJob job(parent, prompter);
    // Without a chooser from the caller, the job keeps its own way of picking the printer.
    if (chooser)
        job.setPrinterChooser(chooser);
    return job.run(
        [&](QPagedPaintDevice& printer) { return printReceiptOn(printer, files, texts); });
}

} // namespace

bool PrintOrderReceipt(QWidget* parent, const DataFolderFiles& files,
                       const OrderReceiptValues& values, Prompter& prompter,
                       const ReceiptPrintJob::PrinterChooser& chooser) {
    return printTexts(parent, files, orderReceiptTexts(values), prompter, chooser);
}

bool ReprintStoredOrder(QWidget* parent, const DataFolderFiles& files,
                        const StoredReceiptValues& values, Prompter& prompter,
                        const ReceiptPrintJob::PrinterChooser& chooser) {
    return printTexts(parent, files, storedReceiptTexts(values), prompter, chooser);
}

#include "order/OrderReceiptPrint.h"

#include "print/ReceiptDocument.h"
#include "ui/Prompter.h"

bool PrintOrderReceipt(QWidget* parent, const DataFolderFiles& files,
                       const OrderReceiptValues& values, Prompter& prompter,
                       const ReceiptPrintJob::PrinterChooser& chooser) {
    ReceiptPrintJob job(parent, prompter);
    if (chooser)
        job.setPrinterChooser(chooser);
    const ReceiptTexts texts = orderReceiptTexts(values);
    return job.run(
        [&](QPagedPaintDevice& printer) { return printReceiptOn(printer, files, texts); });
}

bool ReprintStoredOrder(QWidget* parent, const DataFolderFiles& files,
                        const StoredReceiptValues& values, Prompter& prompter,
                        const ReceiptPrintJob::PrinterChooser& chooser) {
    ReceiptPrintJob job(parent, prompter);
    if (chooser)
        job.setPrinterChooser(chooser);
    const ReceiptTexts texts = storedReceiptTexts(values);
    return job.run(
        [&](QPagedPaintDevice& printer) { return printReceiptOn(printer, files, texts); });
}

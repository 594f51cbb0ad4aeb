#include "order/OrderReceiptPrint.h"

#include "print/ReceiptDocument.h"
#include "ui/Prompter.h"

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kNoPermission = QStringLiteral("您没有权限进行这项操作，请联系管理员获取操作权限。");

} // namespace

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

bool PrintReceiptOnly(QWidget* parent, const DataFolderFiles& files, OrderReceiptValues& values,
                      bool mayPrint, const QDateTime& now, Prompter& prompter,
                      const ReceiptPrintJob::PrinterChooser& chooser) {
    if (!mayPrint) {
        prompter.inform(parent, kCaption, kNoPermission);
        return false;
    }
    values.orderTime = now;
    return PrintOrderReceipt(parent, files, values, prompter, chooser);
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

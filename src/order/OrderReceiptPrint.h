#pragma once

#include "order/OrderReceipt.h"
#include "print/ReceiptPrintJob.h"

class DataFolderFiles;
class Prompter;
class QWidget;

// The order shown on the order screen: after a save with 打印小票 ticked and
// from the button 只打印小票.
bool PrintOrderReceipt(QWidget* parent, const DataFolderFiles& files,
                       const OrderReceiptValues& values, Prompter& prompter,
                       const ReceiptPrintJob::PrinterChooser& chooser = {});

// A stored order again, from the order history (重打此单).
bool ReprintStoredOrder(QWidget* parent, const DataFolderFiles& files,
                        const StoredReceiptValues& values, Prompter& prompter,
                        const ReceiptPrintJob::PrinterChooser& chooser = {});

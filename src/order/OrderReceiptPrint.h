#pragma once

#include "order/OrderReceipt.h"
#include "print/ReceiptPrintJob.h"

#include <QDateTime>

class DataFolderFiles;
class Prompter;
class QWidget;

// The order shown on the order screen: after a save with 打印小票 ticked and
// from the button 只打印小票.
bool PrintOrderReceipt(QWidget* parent, const DataFolderFiles& files,
                       const OrderReceiptValues& values, Prompter& prompter,
                       const ReceiptPrintJob::PrinterChooser& chooser = {});

// The button 只打印小票: needs the operator's right to save orders (kd); sets
// the order time to `now` and prints. Returns whether it printed.
bool PrintReceiptOnly(QWidget* parent, const DataFolderFiles& files, OrderReceiptValues& values,
                      bool mayPrint, const QDateTime& now, Prompter& prompter,
                      const ReceiptPrintJob::PrinterChooser& chooser = {});

// A stored order again, from the order history (重打此单).
bool ReprintStoredOrder(QWidget* parent, const DataFolderFiles& files,
                        const StoredReceiptValues& values, Prompter& prompter,
                        const ReceiptPrintJob::PrinterChooser& chooser = {});

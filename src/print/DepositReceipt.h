#pragma once

#include <QString>

class DataFolderFiles;
class QPagedPaintDevice;

// One prepaid-deposit movement as the deposit screen shows it.
struct DepositReceiptValues {
    QString customerName;
    QString time; // as the history grid shows it
    QString type;
    QString amount;
    QString balance;
    QString handler;
    QString remark;
};

namespace DepositReceipt {

inline const QString kTitle = QStringLiteral("预存款交费/退费收据");
inline const QString kTitleFont = QStringLiteral("120,0,0,0,400,0,0,0,134,3,2,1,49,黑体");
inline const QString kLineFont = QStringLiteral("90,0,0,0,400,0,0,0,134,3,2,1,2,宋体");

// The seven labelled lines, in print order.
QStringList lines(const DepositReceiptValues& values);

} // namespace DepositReceipt

// The deposit receipt on a paged device: A4 portrait whatever print.ini says,
// only its margins and line spacing taken from it (the first-run values when
// the file does not exist; it is never created here). False when the device
// could not be painted on.
bool printDepositReceiptOn(QPagedPaintDevice& device, const DataFolderFiles& files,
                           const DepositReceiptValues& values);

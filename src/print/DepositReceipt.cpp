/*
 * Prints a deposit receipt: a title followed by labelled lines, on a fixed paper size. The layout
 * is built first from the stored margins and the device's resolution, then the paper is set and
 * the drawing area measured, and last the text is drawn through a ReceiptPass.
 */
#include "print/DepositReceipt.h"

#include "print/PrintSettings.h"
#include "print/ReceiptDocument.h"
#include "print/ReceiptLayout.h"
#include "print/ReceiptPass.h"
#include "store/DataStore.h"

#include <QPagedPaintDevice>
#include <QStringList>

namespace {

// Margins and spacing only: the file is read when it exists, never written.
ReceiptLayout depositLayout(const DataFolderFiles& files, int dpiX, int dpiY) {
    const ProfileFile file(files.printIni());
    // Everything not copied below, such as the stored paper size and fonts, stays at its first-run
    // value and cannot affect this receipt.
    PrintSettings settings = PrintSettingsFile::firstRun();
    if (file.exists()) {
        const PrintSettings stored = PrintSettingsFile::read(file);
        settings.left = stored.left;
        settings.right = stored.right;
        settings.top = stored.top;
        settings.bottom = stored.bottom;
        settings.lineSpacing = stored.lineSpacing;
    }
    return layoutFromSettings(settings, dpiX, dpiY);
}

} // namespace

namespace DepositReceipt {

// Values are appended as given; an empty one still prints its label, so the number of lines is
// constant.
QStringList lines(const DepositReceiptValues& v) {
    return {QStringLiteral("客户名称：") + v.customerName,
            QStringLiteral("时间：") + v.time,
            QStringLiteral("类型：") + v.type,
            QStringLiteral("金额：") + v.amount,
            QStringLiteral("预存款余额：") + v.balance,
            QStringLiteral("经手人：") + v.handler,
            QStringLiteral("备注：") + v.remark};
}

} // namespace DepositReceipt

bool printDepositReceiptOn(QPagedPaintDevice& device, const DataFolderFiles& files,
                           const DepositReceiptValues& values) {
    const ReceiptLayout layout = depositLayout(files, device.logicalDpiX(), device.logicalDpiY());
    // In tenths of a millimetre: 210 by 297 mm. This must come before the printable area is read,
    // since that area depends on the page set on the device.
    applyReceiptPaper(device, 2100, 2970, true);
    const QRect rect = receiptDrawingRect(printableAreaOf(device), layout.left, layout.top,
                                          layout.right, layout.bottom);
    return paintReceiptDocument(
        device, rect, [&](QPainter& painter, const QRect& r, std::function<void()> newPage) {
            ReceiptPass pass(painter, layout, r, ReceiptPassOptions{std::move(newPage), false});
            // A selected font holds for the elements drawn after it: 12 pt for the title, then 9
            // pt for the lines.
            pass.selectFont(DepositReceipt::kTitleFont, DepositReceipt::kTitleFont);
            pass.DrawReceiptElement(DepositReceipt::kTitle);
            pass.selectFont(DepositReceipt::kLineFont, DepositReceipt::kLineFont);
            for (const QString& line : DepositReceipt::lines(values))
                pass.DrawReceiptElement(line);
        });
}

/*
 * Prints a receipt on a paged device such as a printer or a PDF writer. The stored layout is
 * loaded for the device's resolution, its paper is set, and only then is the printable area
 * measured, because that area depends on the paper. The margins and the area give the drawing
 * rectangle, and a receipt pass draws in it between the painter's begin and end.
 */
#include "print/ReceiptDocument.h"

#include "print/ReceiptPass.h"

#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>

namespace {

// A point is 1/72 inch: 595 points at 300 dpi give 2479.17, rounded to 2479 dots.
int pointsToDots(qreal points, int dpi) {
    return qRound(points * dpi / 72.0);
}

} // namespace

// The page and its border come from the page layout in points, while the printable size is the
// device's own width and height in dots.
PrintableArea printableAreaOf(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    PrintableArea a;
    a.physicalWidth = pointsToDots(full.width(), dpiX);
    a.physicalHeight = pointsToDots(full.height(), dpiY);
    a.offsetLeft = pointsToDots(paint.left(), dpiX);
    a.offsetTop = pointsToDots(paint.top(), dpiY);
    a.printableWidth = device.width();
    a.printableHeight = device.height();
    return a;
}

// With a page 2480 wide, 2400 printable and 40 offset at the left, the right border is also 40.
// Margins of 100 give l = 60 and r = 2340; margins of 23 are raised to 40 and give the full 0 to
// 2400.
QRect receiptDrawingRect(const PrintableArea& a, int left, int top, int right, int bottom) {
    const int borderRight = a.physicalWidth - a.printableWidth - a.offsetLeft;
    const int borderBottom = a.physicalHeight - a.printableHeight - a.offsetTop;
    left = std::max(left, a.offsetLeft);
    top = std::max(top, a.offsetTop);
    right = std::max(right, borderRight);
    bottom = std::max(bottom, borderBottom);
    const int l = left - a.offsetLeft;
    const int t = top - a.offsetTop;
    const int r = a.physicalWidth - a.offsetLeft - right;
    const int b = a.physicalHeight - a.offsetTop - bottom;
    return QRect(l, t, r - l, b - t);
}

void applyReceiptPaper(QPagedPaintDevice& device, int widthTenths, int heightTenths,
                       bool portrait) {
    // At least one tenth of a millimetre each way, so the page size never has a zero or negative
    // side.
    const QSizeF size(std::max(1, widthTenths) / 10.0, std::max(1, heightTenths) / 10.0);
    device.setPageSize(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    device.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

bool paintReceiptDocument(QPagedPaintDevice& device, const QRect& drawingRect,
                          const ReceiptDrawing& drawing) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The page is started on the device while the painter stays active, so drawing goes on with
    // the same painter.
    drawing(painter, drawingRect, [&device] { device.newPage(); });
    return painter.end();
}

bool printReceiptOn(QPagedPaintDevice& device, const DataFolderFiles& files,
                    const ReceiptTexts& texts) {
    const ReceiptLayout layout =
        LoadReceiptLayout(files, device.logicalDpiX(), device.logicalDpiY());
    applyReceiptPaper(device, layout.paperWidth, layout.paperHeight, layout.portrait());
    const QRect rect = receiptDrawingRect(printableAreaOf(device), layout.left, layout.top,
                                          layout.right, layout.bottom);
    return paintReceiptDocument(
        device, rect, [&](QPainter& painter, const QRect& r, std::function<void()> newPage) {
            ReceiptPass pass(painter, layout, r, ReceiptPassOptions{std::move(newPage), false});
            pass.run(texts);
        });
}

#pragma once

#include "print/ReceiptLayout.h"

#include <QRect>

#include <functional>

class DataFolderFiles;
class QPagedPaintDevice;
class QPainter;
struct ReceiptTexts;

// The unprintable border of a paged device on each side, and its page, in
// device dots.
struct PrintableArea {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetLeft = 0; // unprintable border at the left
    int offsetTop = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// Where the device's printable area lies on its page.
PrintableArea printableAreaOf(const QPagedPaintDevice& device);

// The rectangle a receipt draws in, in the device's coordinates (origin at
// the printable area): each margin raised to the unprintable border on its
// side, then measured from the paper's edge.
QRect receiptDrawingRect(const PrintableArea& area, int left, int top, int right, int bottom);

// Sets a user-defined paper of `width` × `height` tenths of a millimetre.
void applyReceiptPaper(QPagedPaintDevice& device, int widthTenths, int heightTenths, bool portrait);

// A pass draws the receipt between begin and end of one painter; it gets the
// drawing rectangle and a function that starts the next page.
using ReceiptDrawing =
    std::function<void(QPainter& painter, const QRect& drawingRect, std::function<void()> newPage)>;

// Paints one document: begin, the pass, end. False when the device could not
// be painted on (nothing is drawn then).
bool paintReceiptDocument(QPagedPaintDevice& device, const QRect& drawingRect,
                          const ReceiptDrawing& drawing);

// The order receipt or reprint on a paged device: the layout loaded for the
// device's resolution (print.ini created when missing), its paper applied,
// the pass drawn. False when the device could not be painted on.
bool printReceiptOn(QPagedPaintDevice& device, const DataFolderFiles& files,
                    const ReceiptTexts& texts);

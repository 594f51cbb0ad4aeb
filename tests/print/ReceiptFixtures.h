#pragma once

#include "order/OrderLine.h"
#include "order/OrderReceipt.h"
#include "print/ReceiptDocument.h"
#include "print/ReceiptLayout.h"

// Small orders and layouts the receipt tests share.
namespace Fixture {

OrderLine itemLine(const QString& category, const QString& name, const QString& quantity,
                   const QString& price, const QString& subtotal);
OrderLine areaLine(const QString& material, const QString& length, const QString& width,
                   const QString& area, const QString& subtotal);

OrderReceiptValues orderValues();
StoredReceiptValues storedValues();

// The layout of the first-run settings, changed by `change`, for a device.
template <typename Change> ReceiptLayout layout(int dpiX, int dpiY, Change change) {
    PrintSettings s = PrintSettingsFile::firstRun();
    change(s);
    return layoutFromSettings(s, dpiX, dpiY);
}
inline ReceiptLayout layout(int dpiX, int dpiY) {
    return layout(dpiX, dpiY, [](PrintSettings&) {});
}

// The drawing rectangle on a page without unprintable border.
QRect drawingRect(const ReceiptLayout& layout);

} // namespace Fixture

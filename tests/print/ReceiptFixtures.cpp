/*
 * Supplies fixed receipt data whose figures agree with each other, so a test can compare printed
 * text with known values. The order holds one line sold by piece and one sold by area, and the
 * stored form is copied from it field by field, so both describe the same sale. A helper also
 * turns a layout into the rectangle a borderless page would give.
 */
#include "ReceiptFixtures.h"

namespace Fixture {

// Sets just the five fields of a line sold by piece; material, size and fees keep their defaults.
OrderLine itemLine(const QString& category, const QString& name, const QString& quantity,
                   const QString& price, const QString& subtotal) {
    OrderLine l;
    l.at(OrderLine::Category) = category;
    l.at(OrderLine::Business) = name;
    l.at(OrderLine::Quantity) = quantity;
    l.at(OrderLine::Price) = price;
    l.at(OrderLine::Subtotal) = subtotal;
    return l;
}

// Price, fees, quantity and remark are fixed, so the caller's area and subtotal have to fit them:
// 0.5400 × 45.00 + 10.00 = 34.30.
OrderLine areaLine(const QString& material, const QString& length, const QString& width,
                   const QString& area, const QString& subtotal) {
    OrderLine l;
    l.at(OrderLine::Material) = material;
    l.at(OrderLine::Length) = length;
    l.at(OrderLine::Width) = width;
    l.at(OrderLine::Quantity) = QStringLiteral("1");
    l.at(OrderLine::Area) = area;
    l.at(OrderLine::Price) = QStringLiteral("45.00");
    l.at(OrderLine::OutputFee) = QStringLiteral("10.00");
    l.at(OrderLine::MakingFee) = QStringLiteral("0");
    l.at(OrderLine::Subtotal) = subtotal;
    l.at(OrderLine::Remark) = QStringLiteral("覆膜");
    return l;
}

OrderReceiptValues orderValues() {
    OrderReceiptValues v;
    v.orderNumber = QStringLiteral("20250305143007");
    v.customerName = QStringLiteral("张三");
    v.phone = QStringLiteral("13800138000");
    v.remark = QStringLiteral("加急");
    // The totals follow from the lines below and must change with them: 15 + 1 = 16 pieces, 10.50
    // + 34.30 = 44.80, less 0.80 is 44.00, and 50 in cash leaves 6.00 change.
    v.totalQuantity = QStringLiteral("16");
    v.totalArea = QStringLiteral("0.5400");
    v.amount = QStringLiteral("44.80");
    v.discount = QStringLiteral("0.80");
    v.receivable = QStringLiteral("44.00");
    v.cash = QStringLiteral("50");
    v.change = QStringLiteral("6.00");
    v.depositBalance = QStringLiteral("0.00");
    v.totalDebt = QStringLiteral("0.00");
    v.previousDebt = QStringLiteral("0.00");
    v.orderDebt = QStringLiteral("0");
    // The same moment as the digits of the order number.
    v.orderTime = QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7));
    v.lines = {itemLine(QStringLiteral("数码"), QStringLiteral("5寸"), QStringLiteral("15"),
                        QStringLiteral("0.70"), QStringLiteral("10.50")),
               areaLine(QStringLiteral("写真纸"), QStringLiteral("60"), QStringLiteral("90"),
                        QStringLiteral("0.5400"), QStringLiteral("34.30"))};
    return v;
}

StoredReceiptValues storedValues() {
    const OrderReceiptValues o = orderValues();
    StoredReceiptValues v;
    v.orderNumber = o.orderNumber;
    v.customerName = o.customerName;
    v.phone = o.phone;
    // Here the time is text, so it is written out and must be kept equal to orderTime by hand.
    v.time = QStringLiteral("2025-03-05 14:30:07");
    v.amount = o.amount;
    v.remark = o.remark;
    v.discount = o.discount;
    v.cash = o.cash;
    v.totalQuantity = o.totalQuantity;
    v.totalArea = o.totalArea;
    v.lines = o.lines;
    return v;
}

QRect drawingRect(const ReceiptLayout& layout) {
    PrintableArea area;
    // Paper sizes are stored for portrait, so landscape swaps them before the conversion. The
    // resolution is not swapped: dpiX always goes with the width on the page.
    area.physicalWidth =
        toDeviceUnits(layout.portrait() ? layout.paperWidth : layout.paperHeight, layout.dpiX);
    area.physicalHeight =
        toDeviceUnits(layout.portrait() ? layout.paperHeight : layout.paperWidth, layout.dpiY);
    area.printableWidth = area.physicalWidth;
    area.printableHeight = area.physicalHeight;
    return receiptDrawingRect(area, layout.left, layout.top, layout.right, layout.bottom);
}

} // namespace Fixture

/*
 * Draws the sample receipt with the same layout pass that works on any painter, at the screen's
 * logical resolution. Each setter stores its value and asks for a repaint, and paintEvent()
 * derives the layout afresh from the settings held, so nothing computed can go stale.
 */
#include "print/ReceiptSampleCanvas.h"

#include "print/ReceiptLayout.h"
#include "print/ReceiptPass.h"

#include <QPainter>

ReceiptSampleCanvas::ReceiptSampleCanvas(QWidget* parent)
    : QWidget(parent), m_settings(PrintSettingsFile::firstRun()) {
    // Qt no longer clears the background, so paintEvent() must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReceiptSampleCanvas::setSettings(const PrintSettings& settings) {
    m_settings = settings;
    update();
}

void ReceiptSampleCanvas::setFontText(ReceiptElement element, const QString& text) {
    m_settings.fonts[static_cast<int>(element)] = text;
    update();
}

void ReceiptSampleCanvas::setPaper(int widthTenths, int heightTenths, bool portrait) {
    const int across = portrait ? widthTenths : heightTenths;
    const int down = portrait ? heightTenths : widthTenths;
    setFixedSize(std::max(1, toDeviceUnits(across, logicalDpiX())),
                 std::max(1, toDeviceUnits(down, logicalDpiY())));
    update();
}

void ReceiptSampleCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // drawRect() with a one-dot pen reaches one dot past the rectangle's size, so the frame is
    // shrunk to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const ReceiptLayout layout = layoutFromSettings(m_settings, logicalDpiX(), logicalDpiY());
    const QRect drawing(layout.left, layout.top, width() - layout.left - layout.right,
                        height() - layout.top - layout.bottom);
    ReceiptPass pass(painter, layout, drawing, ReceiptPassOptions{{}, true});
    pass.run(ReceiptTexts::sample());
}

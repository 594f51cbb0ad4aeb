/*
 * Stands in for a printer: QPainter draws on the device, its engine receives the calls, and the
 * device keeps each text and line with the current page number. The engine holds no results of its
 * own, only the last pen, which it passes on with every line. Tests then read the lists from the
 * device.
 */
#include "RecordingDevice.h"

#include <QFontMetricsF>
#include <QPaintEngineState>
#include <QStringList>
#include <QTextItem>

RecordingEngine::RecordingEngine(RecordingDevice* device)
    : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

// The pen arrives as a state change before the lines that use it, so it is kept until then. Other
// changes are ignored; a text item brings its own font.
void RecordingEngine::updateState(const QPaintEngineState& newState) {
    if (newState.state() & QPaintEngine::DirtyPen)
        m_pen = newState.pen();
}

// The point is the left end of the baseline, not the top-left corner.
void RecordingEngine::drawTextItem(const QPointF& p, const QTextItem& item) {
    m_device->recordText(item.text(), p, item.width(), item.font());
}

void RecordingEngine::drawLines(const QLineF* lines, int count) {
    for (int i = 0; i < count; ++i)
        m_device->recordLine(lines[i], m_pen);
}

void RecordingEngine::drawLines(const QLine* lines, int count) {
    for (int i = 0; i < count; ++i)
        m_device->recordLine(QLineF(lines[i]), m_pen);
}

RecordingDevice::RecordingDevice(int dpiX, int dpiY, QSize dots)
    : m_dpiX(dpiX), m_dpiY(dpiY), m_dots(dots), m_engine(std::make_unique<RecordingEngine>(this)) {}

RecordingDevice::~RecordingDevice() = default;

int RecordingDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return m_dots.width();
    case PdmHeight:
        return m_dots.height();
    case PdmWidthMM:
        // 254 tenths of a millimetre make an inch. Multiplying first keeps precision in whole
        // numbers: 800 dots at 203 dpi give 203200 / 203 = 1000, then 100 mm.
        return m_dots.width() * 254 / m_dpiX / 10;
    case PdmHeightMM:
        return m_dots.height() * 254 / m_dpiY / 10;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return m_dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return m_dpiY;
    case PdmNumColors:
        return 2;
    case PdmDepth:
        return 1;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

void RecordingDevice::recordText(const QString& text, const QPointF& baseline, qreal width,
                                 const QFont& font) {
    // Text of several scripts arrives in runs, one per font; a run that goes
    // on where the last one ended on the same baseline belongs to it.
    const qreal ascent = QFontMetricsF(font, this).ascent();
    if (!m_texts.isEmpty()) {
        RecordedText& last = m_texts.last();
        // Baselines are compared, not tops, since runs in different fonts have different ascents.
        // The entry keeps the font of its first run, so adding that font's ascent to its top gives
        // the baseline back.
        if (last.page == m_page &&
            qAbs(last.top + QFontMetricsF(last.font, this).ascent() - baseline.y()) < 0.01 &&
            qAbs(last.x + last.width - baseline.x()) < 0.01) {
            last.text += text;
            // The width must grow with the text, or a third run would not be found to join on.
            last.width += width;
            return;
        }
    }
    m_texts.append({text, baseline.x(), baseline.y() - ascent, width, font, m_page});
}

void RecordingDevice::recordLine(const QLineF& line, const QPen& pen) {
    m_lines.append({line, pen, m_page});
}

QStringList RecordingDevice::textList() const {
    QStringList list;
    for (const RecordedText& t : m_texts)
        list << t.text;
    return list;
}

// The pointer leads into the list of texts, so it holds only until more text is recorded.
const RecordedText* RecordingDevice::find(const QString& text) const {
    for (const RecordedText& t : m_texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

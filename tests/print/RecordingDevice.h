#pragma once

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QSize>
#include <QString>

#include <memory>

// A text drawn on the recording device: its top-left corner (the baseline
// less the font's ascent), its width and font, and the page it is on.
struct RecordedText {
    QString text;
    qreal x = 0;
    qreal top = 0;
    qreal width = 0;
    QFont font;
    int page = 1;
    int left() const { return qRound(x); }
    int topDot() const { return qRound(top); }
};

struct RecordedLine {
    QLineF line;
    QPen pen;
    int page = 1;
};

class RecordingDevice;

class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(RecordingDevice* device);
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& newState) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawLines(const QLine* lines, int count) override;
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

private:
    RecordingDevice* m_device;
    QPen m_pen;
};

// A paint device of a chosen resolution and size that records every text and
// line drawn on it; a receipt pass's page breaks are counted with newPage().
class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int dpiX, int dpiY, QSize dots);
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override { return m_engine.get(); }
    void newPage() { ++m_page; }

    int page() const { return m_page; }
    const QList<RecordedText>& texts() const { return m_texts; }
    const QList<RecordedLine>& lines() const { return m_lines; }
    QStringList textList() const;
    // The first recorded text equal to `text`, or nullptr.
    const RecordedText* find(const QString& text) const;

    void recordText(const QString& text, const QPointF& baseline, qreal width, const QFont& font);
    void recordLine(const QLineF& line, const QPen& pen);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_dpiX;
    int m_dpiY;
    QSize m_dots;
    int m_page = 1;
    std::unique_ptr<RecordingEngine> m_engine;
    QList<RecordedText> m_texts;
    QList<RecordedLine> m_lines;
};

#pragma once

#include "print/ReceiptLayout.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QPainter;

using ReceiptRow = std::array<QString, kReceiptColumnCount>;

// Everything a receipt prints, as the texts that print.
struct ReceiptTexts {
    QString orderNumber;  // "单号:…"
    QString customerName; // "客户名称:…"
    QString phone;        // "电话:…"
    QList<ReceiptRow> rows;
    QString totals;
    QString amounts;
    QString payment;
    std::optional<QString> deposit; // none: never printed, whatever the switch
    std::optional<QString> debt;
    QString time;
    QString remark;

    // The three labelled texts of the header.
    static ReceiptTexts withHeader(const QString& number, const QString& customer,
                                   const QString& phone);
    // The fixed texts of the settings dialog's sample.
    static ReceiptTexts sample();
};

struct ReceiptPassOptions {
    // Ends the page and starts the next; without it nothing breaks.
    std::function<void()> newPage;
    // The sample draws separators as dashes instead of dotted lines.
    bool separatorsAsText = false;
};

// One layout pass over a painter in device dots: a cursor that measures,
// breaks pages and draws every element of a receipt.
class ReceiptPass {
public:
    static constexpr int kHeaderGap = 20; // dots between texts of the header line

    ReceiptPass(QPainter& painter, const ReceiptLayout& layout, const QRect& drawingRect,
                ReceiptPassOptions options = {});

    // The order receipt's elements in their fixed order; switched-off ones
    // take no space.
    void run(const ReceiptTexts& texts);

    // Makes the font of a font text current (the fallback when it does not
    // parse).
    void selectFont(const QString& fontText, const QString& fallbackText);
    void selectFont(ReceiptElement element);

    // Measures the text at the cursor, breaks the page when it would pass the
    // bottom, draws it and, with `advance`, moves to the next line.
    void DrawReceiptElement(const QString& text, bool advance = true);

    int x() const { return m_x; }
    int y() const { return m_y; }
    int pageNumber() const { return m_page; }
    const QRect& measured() const { return m_measured; }

private:
    void header(const ReceiptTexts& texts);
    void oneLineHeader(const ReceiptTexts& texts);
    void separateHeader(const ReceiptTexts& texts);
    void separator(ReceiptElement element);
    void row(const ReceiptRow& cells);
    void line(ReceiptElement element, const QString& text);
    void greeting();

    void measure(const QString& text, int x, int y);
    // Returns true when the page was broken.
    bool breakPageIfNeeded();
    void drawMeasured(const QString& text);
    void advance();

    QPainter& m_painter;
    const ReceiptLayout& m_layout;
    QRect m_rect;
    ReceiptPassOptions m_options;
    QFont m_font;
    int m_fontHeight = 0;
    int m_x = 0;
    int m_y = 0;
    QRect m_measured;
    std::optional<int> m_rowTop;
    int m_page = 1;
};

/*
 * Draws one receipt from top to bottom, moving a cursor down the drawing rectangle. The elements
 * are taken in printing order; one that is switched on selects its font, is measured at the
 * cursor, may start a new page, is drawn and moves the cursor on. These steps share the cursor,
 * the current font with its height, and the last measured box. A font must therefore be selected
 * before measuring, and measuring must come before drawing and advancing. Table rows also share a
 * row top, which keeps their cells level across a page break.
 */
#include "print/ReceiptPass.h"

#include "print/FontText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cstdlib>

namespace {

// Drawn as text only with the separatorsAsText option; otherwise it is just measured, to give the
// dotted line its height.
const QString kSeparatorText = QStringLiteral("------------------------");
const QString kLineBreakMarker = QStringLiteral("[回车]");

ReceiptRow headerCells() {
    ReceiptRow cells;
    for (int i = 0; i < kReceiptColumnCount; ++i)
        cells[i] = PrintSettingsFile::columnTitle(static_cast<ReceiptColumn>(i));
    return cells;
}

} // namespace

ReceiptPass::ReceiptPass(QPainter& painter, const ReceiptLayout& layout, const QRect& drawingRect,
                         ReceiptPassOptions options)
    : m_painter(painter), m_layout(layout), m_rect(drawingRect), m_options(std::move(options)),
      m_x(drawingRect.left()), m_y(drawingRect.top()) {}

void ReceiptPass::run(const ReceiptTexts& texts) {
    if (m_layout.shows(ReceiptElement::Title)) {
        selectFont(ReceiptElement::Title);
        // Only the title is shifted by titlePos; advance() puts the cursor back at the left edge
        // for what follows.
        m_x = m_rect.left() + m_layout.titlePos;
        DrawReceiptElement(m_layout.title);
    }
    header(texts);
    separator(ReceiptElement::Separator1);
    if (m_layout.shows(ReceiptElement::TableHeader)) {
        selectFont(ReceiptElement::TableHeader);
        row(headerCells());
    }
    separator(ReceiptElement::Separator2);
    if (m_layout.shows(ReceiptElement::OrderLines)) {
        selectFont(ReceiptElement::OrderLines);
        for (const ReceiptRow& cells : texts.rows)
            row(cells);
    }
    separator(ReceiptElement::Separator3);
    line(ReceiptElement::Totals, texts.totals);
    line(ReceiptElement::Amounts, texts.amounts);
    separator(ReceiptElement::Separator4);
    line(ReceiptElement::Payment, texts.payment);
    // Deposit and debt are optional: without a value the line takes no height, even when its
    // switch is on.
    if (texts.deposit)
        line(ReceiptElement::Deposit, *texts.deposit);
    if (texts.debt)
        line(ReceiptElement::Debt, *texts.debt);
    separator(ReceiptElement::Separator5);
    line(ReceiptElement::Time, texts.time);
    line(ReceiptElement::Remark, texts.remark);
    greeting();
}

// The line height is the font's character height in dots, not the height from the font metrics;
// measure() and row() both build on it. The absolute value is taken because a LOGFONT height may
// be negative.
void ReceiptPass::selectFont(const QString& fontText, const QString& fallbackText) {
    const LogFont logFont = ParseFontText(fontText, m_layout.dpiY, fallbackText);
    m_font = receiptFont(logFont, m_painter.device());
    m_fontHeight = std::abs(logFont.height);
    m_painter.setFont(m_font);
}

void ReceiptPass::selectFont(ReceiptElement element) {
    selectFont(m_layout.font(element), PrintSettingsFile::firstRunFont(element));
}

// The page break comes between measuring and drawing because it needs the height, and it moves the
// measured box to the new page. Without advanceAfter the cursor stays on the line, so the caller
// can place more text beside this one.
void ReceiptPass::DrawReceiptElement(const QString& text, bool advanceAfter) {
    measure(text, m_x, m_y);
    breakPageIfNeeded();
    drawMeasured(text);
    if (advanceAfter)
        advance();
}

void ReceiptPass::header(const ReceiptTexts& texts) {
    if (m_layout.oneLineHeader)
        oneLineHeader(texts);
    else
        separateHeader(texts);
}

void ReceiptPass::oneLineHeader(const ReceiptTexts& texts) {
    if (m_layout.shows(ReceiptElement::OrderNumber)) {
        selectFont(ReceiptElement::OrderNumber);
        DrawReceiptElement(texts.orderNumber, false);
        // The next text starts after the width just measured plus the gap: at x = 0 with a width
        // of 300, it starts at 300 + kHeaderGap. A hidden text leaves no gap.
        m_x += m_measured.width() + kHeaderGap;
    }
    if (m_layout.shows(ReceiptElement::CustomerName)) {
        selectFont(ReceiptElement::CustomerName);
        DrawReceiptElement(texts.customerName, false);
        m_x += m_measured.width() + kHeaderGap;
    }
    if (m_layout.shows(ReceiptElement::Phone)) {
        selectFont(ReceiptElement::Phone);
        DrawReceiptElement(texts.phone, false);
    }
    // The band is as high as the text measured last, even when none of the
    // three printed.
    advance();
}

void ReceiptPass::separateHeader(const ReceiptTexts& texts) {
    line(ReceiptElement::OrderNumber, texts.orderNumber);
    const bool name = m_layout.shows(ReceiptElement::CustomerName);
    const bool phone = m_layout.shows(ReceiptElement::Phone);
    if (name) {
        selectFont(ReceiptElement::CustomerName);
        // Name and phone share a line when both are shown: the name then doesn't advance, and the
        // phone's line() call ends the line for both. With the phone hidden that call does
        // nothing, so the name has to advance by itself.
        DrawReceiptElement(texts.customerName, !phone);
        if (phone)
            m_x += m_measured.width() + kHeaderGap;
    }
    line(ReceiptElement::Phone, texts.phone);
}

void ReceiptPass::separator(ReceiptElement element) {
    if (!m_layout.shows(element))
        return;
    selectFont(element);
    if (m_options.separatorsAsText) {
        DrawReceiptElement(kSeparatorText);
        return;
    }
    measure(kSeparatorText, m_x, m_y);
    breakPageIfNeeded();
    // The line runs through the middle of a band one character high, so a separator takes as much
    // height as a text line in its font. The middle is computed after the page break, which may
    // have changed m_y.
    const int middle = m_y + m_fontHeight / 2;
    // Save and restore keep the dotted pen from reaching later drawing.
    m_painter.save();
    m_painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    m_painter.drawLine(m_x, middle, m_x + m_layout.totalWidth(), middle);
    m_painter.restore();
    advance();
}

// The caller selects the font. Columns of zero or negative width are skipped, and the first one
// left decides on the page break for the whole row. Text is neither wrapped nor clipped, so a long
// cell runs into the next column. If no column has a width, the cursor doesn't move down.
void ReceiptPass::row(const ReceiptRow& cells) {
    m_rowTop = m_y;
    m_x = m_rect.left();
    bool first = true;
    for (int i = 0; i < kReceiptColumnCount; ++i) {
        const int width = m_layout.columnWidths[i];
        if (width <= 0)
            continue;
        measure(cells[i], m_x, *m_rowTop);
        if (first) {
            breakPageIfNeeded();
            drawMeasured(cells[i]);
            // m_y already goes to the next row here, while the remaining cells are placed by
            // m_rowTop. With a row top of 100, spacing 5 and font height 40, the next row starts
            // at 145. The row top is read after the break, which may have moved it.
            m_y = *m_rowTop + m_layout.lineSpacing + m_fontHeight;
            first = false;
        } else {
            drawMeasured(cells[i]);
        }
        m_x += width;
    }
    m_x = m_rect.left();
    // Cleared so that a page break in a later element doesn't treat it as part of a row.
    m_rowTop.reset();
}

void ReceiptPass::line(ReceiptElement element, const QString& text) {
    if (!m_layout.shows(element))
        return;
    selectFont(element);
    DrawReceiptElement(text);
}

void ReceiptPass::greeting() {
    if (!m_layout.shows(ReceiptElement::Greeting))
        return;
    selectFont(ReceiptElement::Greeting);
    // Empty pieces are kept and still advance, so two markers in a row give a blank line, and an
    // empty greeting takes up one line.
    const QStringList pieces = m_layout.greeting.split(kLineBreakMarker);
    for (const QString& piece : pieces)
        DrawReceiptElement(piece);
}

void ReceiptPass::measure(const QString& text, int x, int y) {
    const QFontMetricsF metrics(m_font, m_painter.device());
    m_measured = QRect(x, y, qRound(metrics.horizontalAdvance(text)), m_fontHeight);
}

// Without a newPage function there are no breaks and everything is drawn on one surface. For a
// rectangle 3000 high, an element 40 high at y = 2980 would end at 3020 and goes to the next page;
// at 2960 it ends at exactly 3000 and stays.
bool ReceiptPass::breakPageIfNeeded() {
    if (!m_options.newPage)
        return false;
    // Compared with the height of the drawing rectangle, as the receipts have
    // always been laid out. A page on which nothing was drawn yet is never
    // left: the element would not fit on the next one either.
    if (m_y + m_measured.height() <= m_rect.height() || m_y == m_rect.top())
        return false;
    m_options.newPage();
    ++m_page;
    m_y = m_rect.top();
    // The row's first cell triggers the break, so its row top has to follow to the new page, or
    // the cells after it would be drawn at the old height.
    if (m_rowTop)
        m_rowTop = m_y;
    m_measured.moveTop(m_y);
    return true;
}

void ReceiptPass::drawMeasured(const QString& text) {
    if (text.isEmpty())
        return;
    // drawText takes the baseline, so the ascent is added to make the box's top the top of the
    // text.
    const QFontMetricsF metrics(m_font, m_painter.device());
    m_painter.drawText(QPointF(m_measured.left(), m_measured.top() + metrics.ascent()), text);
}

// Uses the height measured last, so a line of several texts in different fonts is as high as its
// last one.
void ReceiptPass::advance() {
    m_x = m_rect.left();
    m_y += m_layout.lineSpacing + m_measured.height();
}

ReceiptTexts ReceiptTexts::withHeader(const QString& number, const QString& customer,
                                      const QString& phone) {
    ReceiptTexts t;
    t.orderNumber = QStringLiteral("单号:") + number;
    t.customerName = QStringLiteral("客户名称:") + customer;
    t.phone = QStringLiteral("电话:") + phone;
    return t;
}

// Deposit and debt are filled in too, so the sample can show every element that has a switch.
ReceiptTexts ReceiptTexts::sample() {
    ReceiptTexts t = withHeader(QStringLiteral("1000001"), QStringLiteral("guest"),
                                QStringLiteral("xxxx-xxxxxx"));
    t.rows.append(ReceiptRow{QStringLiteral("数码"), QStringLiteral("数码冲印-5寸"),
                             QStringLiteral("15"), QString(), QStringLiteral("0.7"),
                             QStringLiteral("11.5"), QStringLiteral("12"), QStringLiteral("10.5"),
                             QStringLiteral("备注..")});
    t.totals = QStringLiteral("总数:15   总面积:0");
    t.amounts = QStringLiteral("金额:10.5  优惠:0  应收:10.5");
    t.payment = QStringLiteral("收现:11  找零:0.5");
    t.deposit = QStringLiteral("预存款余额:0  原欠款总额:0");
    t.debt = QStringLiteral("本次计入欠款:0  欠款合计:0");
    t.time = QStringLiteral("时间:2011-6-12");
    t.remark = QStringLiteral("备注:");
    return t;
}

#include "customers/StatementPrint.h"

#include "customers/Statement.h"
#include "print/ReceiptDocument.h"
#include "store/TextNumber.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

using TextNumber::money;

namespace {

struct Column {
    const char* title;
    bool figure;
};

const std::array<Column, 10> kColumns{{
    {"日期", false},
    {"摘要", false},
    {"单号/备注", false},
    {"金额", true},
    {"优惠", true},
    {"已付", true},
    {"本单欠款", true},
    {"预存款收支", true},
    {"预存款余额", true},
    {"累计欠款", true},
}};

// An empty cell for a figure a line does not have.
QString figure(double value, bool shown) {
    return shown ? money(value) : QString();
}

} // namespace

QStringList StatementCells(const StatementLine& line) {
    const bool order = line.kind == StatementLine::Kind::Order;
    return {line.time.isValid() ? line.time.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                : QString(),
            line.what,
            line.reference,
            figure(line.amount, order),
            figure(line.discount, order),
            figure(line.paid, order),
            figure(line.owed, order),
            figure(line.moved, !order),
            money(line.depositBalance),
            money(line.debt)};
}

QStringList StatementColumnTitles() {
    QStringList titles;
    for (const Column& c : kColumns)
        titles.append(QString::fromUtf8(c.title));
    return titles;
}

bool StatementColumnIsFigure(int column) {
    return column >= 0 && column < int(kColumns.size()) && kColumns[column].figure;
}

QStringList StatementSummary(const Statement& s) {
    return {
        QStringLiteral("本期订单 %1 单：金额 %2，优惠 %3，已付 %4，欠款 %5")
            .arg(s.orders)
            .arg(money(s.amount), money(s.discount), money(s.paid), money(s.owed)),
        QStringLiteral("期末预存款余额：%1    期末欠款：%2    结余（预存款＋欠款）：%3")
            .arg(money(s.closingDeposit), money(s.closingDebt), money(s.netPosition())),
        QStringLiteral("本期预存款：存入 %1，支出 %2；本期欠款核销 %3")
            .arg(money(s.paidIn), money(s.takenOut), money(s.writtenOff)),
    };
}

namespace {

class StatementPainter {
public:
    StatementPainter(QPainter& painter, const QRect& area, std::function<void()> newPage)
        : m_painter(painter), m_area(area), m_newPage(std::move(newPage)) {
        m_body = QFont(QStringLiteral("宋体"));
        m_body.setPointSizeF(8);
        m_bold = m_body;
        m_bold.setBold(true);
        m_title = m_body;
        m_title.setPointSizeF(15);
        m_title.setBold(true);
        m_painter.setFont(m_body);
        m_rowHeight = m_painter.fontMetrics().height() * 14 / 10;
        m_y = m_area.top();
    }

    // Each column as wide as its widest cell; the room left is shared out
    // evenly, and a page too narrow for them all narrows each alike.
    void fitColumns(const Statement& s) {
        QList<int> widths;
        m_painter.setFont(m_bold);
        for (const Column& c : kColumns)
            widths.append(m_painter.fontMetrics().horizontalAdvance(QString::fromUtf8(c.title)));
        m_painter.setFont(m_body);
        for (const StatementLine& line : s.lines) {
            const QStringList cells = StatementCells(line);
            for (int i = 0; i < cells.size(); ++i)
                widths[i] =
                    std::max(widths[i], m_painter.fontMetrics().horizontalAdvance(cells.at(i)));
        }
        const int pad = m_rowHeight / 3;
        int needed = 0;
        for (int& width : widths) {
            width += pad;
            needed += width;
        }
        const int room = m_area.width() - needed;
        int x = m_area.left();
        for (int width : widths) {
            width = room >= 0 ? width + room / int(widths.size())
                              : int(qint64(width) * m_area.width() / needed);
            m_columns.append({x, width});
            x += width;
        }
    }

    void heading(const Statement& s) {
        m_painter.setFont(m_title);
        const int height = m_painter.fontMetrics().height() * 3 / 2;
        m_painter.drawText(QRect(m_area.left(), m_y, m_area.width(), height), Qt::AlignCenter,
                           QStringLiteral("客户对账单"));
        m_y += height;
        text(QStringLiteral("客户：%1").arg(s.customer), m_bold);
        text(QStringLiteral("期间：%1        账龄计算日：%2")
                 .arg(s.periodText(), s.asOf.toString(QStringLiteral("yyyy-MM-dd"))),
             m_body);
        text(QStringLiteral("期初预存款余额：%1    期初欠款：%2")
                 .arg(money(s.openingDeposit), money(s.openingDebt)),
             m_body);
        m_y += m_rowHeight / 2;
    }

    void table(const Statement& s) {
        columnTitles();
        for (const StatementLine& line : s.lines) {
            if (m_y + m_rowHeight > bottom()) {
                nextPage();
                columnTitles();
            }
            row(StatementCells(line), m_body);
        }
        keepRoom(m_rowHeight);
        m_painter.drawLine(m_area.left(), m_y, m_area.right(), m_y);
        m_y += m_rowHeight / 2;
    }

    void closing(const Statement& s) {
        const QStringList lines = StatementSummary(s);
        for (const QString& line : lines)
            text(line, m_body);
        m_y += m_rowHeight / 2;
        keepRoom(m_rowHeight * 3);
        text(QStringLiteral("欠款账龄（按订单日期）："), m_bold);
        QStringList names;
        QStringList figures;
        for (int band = 0; band < DebtByAge::kBands; ++band) {
            names.append(DebtByAge::bandName(band));
            figures.append(money(s.debtByAge.owed[band]));
        }
        names.append(QStringLiteral("合计"));
        figures.append(money(s.debtByAge.total()));
        band(names, m_bold);
        band(figures, m_body);
    }

    void finish() { footer(); }

private:
    int bottom() const { return m_area.bottom() - m_rowHeight * 2; }

    void keepRoom(int height) {
        if (m_y + height > bottom())
            nextPage();
    }

    void nextPage() {
        footer();
        m_newPage();
        ++m_page;
        m_y = m_area.top();
    }

    void footer() {
        m_painter.setFont(m_body);
        m_painter.drawText(
            QRect(m_area.left(), m_area.bottom() - m_rowHeight, m_area.width(), m_rowHeight),
            Qt::AlignCenter, QStringLiteral("第 %1 页").arg(m_page));
    }

    void text(const QString& line, const QFont& font) {
        keepRoom(m_rowHeight);
        m_painter.setFont(font);
        m_painter.drawText(QRect(m_area.left(), m_y, m_area.width(), m_rowHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, line);
        m_y += m_rowHeight;
    }

    void columnTitles() {
        const QStringList titles = StatementColumnTitles();
        m_painter.drawLine(m_area.left(), m_y, m_area.right(), m_y);
        row(titles, m_bold, true);
        m_painter.drawLine(m_area.left(), m_y, m_area.right(), m_y);
    }

    void row(const QStringList& cells, const QFont& font, bool titles = false) {
        m_painter.setFont(font);
        const int pad = m_rowHeight / 6;
        for (int i = 0; i < cells.size() && i < int(m_columns.size()); ++i) {
            const auto [x, width] = m_columns.at(i);
            const Qt::Alignment align =
                (kColumns[i].figure && !titles ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const QRect cell(x + pad, m_y, width - 2 * pad, m_rowHeight);
            m_painter.drawText(
                cell, align,
                m_painter.fontMetrics().elidedText(cells.at(i), Qt::ElideRight, cell.width()));
        }
        m_y += m_rowHeight;
    }

    // Five equal cells across the page.
    void band(const QStringList& cells, const QFont& font) {
        keepRoom(m_rowHeight);
        m_painter.setFont(font);
        const int width = m_area.width() / 5;
        for (int i = 0; i < cells.size(); ++i)
            m_painter.drawText(QRect(m_area.left() + i * width, m_y, width, m_rowHeight),
                               Qt::AlignCenter, cells.at(i));
        m_y += m_rowHeight;
    }

    QPainter& m_painter;
    QRect m_area;
    std::function<void()> m_newPage;
    QFont m_body;
    QFont m_bold;
    QFont m_title;
    int m_rowHeight = 0;
    int m_y = 0;
    int m_page = 1;
    QList<QPair<int, int>> m_columns;
};

} // namespace

bool printStatementOn(QPagedPaintDevice& device, const Statement& statement) {
    applyReceiptPaper(device, 2100, 2970, true);
    // 15 mm on every side, or the unprintable border where it is wider.
    const int marginX = device.logicalDpiX() * 15 * 10 / 254;
    const int marginY = device.logicalDpiY() * 15 * 10 / 254;
    const QRect rect =
        receiptDrawingRect(printableAreaOf(device), marginX, marginY, marginX, marginY);
    return paintReceiptDocument(
        device, rect, [&](QPainter& painter, const QRect& area, std::function<void()> newPage) {
            StatementPainter page(painter, area, std::move(newPage));
            page.fitColumns(statement);
            page.heading(statement);
            page.table(statement);
            page.closing(statement);
            page.finish();
        });
}

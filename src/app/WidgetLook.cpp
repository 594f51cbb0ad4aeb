/*
 * Draws the program's icon and banner and gives buttons, labels and number boxes their shared look
 * and behaviour. Buttons carry their number in the ctrlId property, and dialogButtons() builds its
 * pair through commandButton(). The two input rules share one handler that filters a box whenever
 * its text changes.
 */
#include "app/WidgetLook.h"

#include "order/OrderMath.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace WidgetLook {

QIcon appIcon() {
    QPixmap pixmap(64, 64);
    // A new pixmap holds undefined pixels; without this fill they would show in the corners
    // outside the rounded square.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 96, 170));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("P"));
    return QIcon(pixmap);
}

QPixmap banner(const QString& title, const QSize& size) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(30, 96, 170));
    gradient.setColorAt(1, QColor(120, 180, 230));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // The letters take a third of the height: a banner 90 pixels high gets 30-pixel text.
    font.setPixelSize(size.height() / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, title);
    return pixmap;
}

QPushButton* commandButton(const QString& text, int ctrlId, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("ctrlId", ctrlId);
    button->setAutoDefault(false);
    return button;
}

// The row has no parent yet, so the caller must put it into a layout. commandButton() turns
// autoDefault off, and only OK is then made the default button for Enter.
DialogButtons dialogButtons(const QString& okText, QWidget* dialog) {
    DialogButtons buttons{commandButton(okText, 1, dialog),
                          commandButton(QStringLiteral("取消"), 2, dialog), new QHBoxLayout};
    buttons.ok->setDefault(true);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

void setLabelLook(QLabel* label, const QColor& colour, int pointSize, bool bold) {
    // Changes copies of the label's own font and palette, so the font family and the other colours
    // stay as they were.
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

namespace {

void applyInputRule(QLineEdit* box, int decimals) {
    QObject::connect(box, &QLineEdit::textChanged, box, [box, decimals](const QString& text) {
        const QString clean = OrderMath::cleanMoneyInput(text, decimals);
        if (clean == text)
            return;
        // setText() emits textChanged again; the nested call finds nothing left to clean and
        // returns, which ends the recursion.
        box->setText(clean);
        box->setCursorPosition(int(clean.size()));
    });
}

} // namespace

void applyMoneyRule(QLineEdit* box) {
    applyInputRule(box, OrderMath::kCents);
}

void applyPriceRule(QLineEdit* box) {
    applyInputRule(box, -1);
}

} // namespace WidgetLook

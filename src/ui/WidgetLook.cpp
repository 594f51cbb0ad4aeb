/*
 * Draws the icon and banner, builds buttons and label styles, cleans money fields as they change,
 * and gives input boxes accessible names taken from their labels. Both input rules go through
 * applyInputRule(), which ties a field to MoneyInput::clean(). Naming starts from an event filter
 * that hands a window being shown to nameBoxesByTheirLabels(); that function prefers a label's
 * buddy link and falls back on labelBefore(), which reads the layout.
 */
#include "ui/WidgetLook.h"

#include "core/MoneyInput.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace WidgetLook {

QIcon appIcon() {
    QPixmap pixmap(64, 64);
    // A new pixmap has undefined content, and the corners outside the rounded square are not
    // painted over, so they must be cleared first.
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
    // The title scales with the banner: a height of 60 gives letters of 20 pixels.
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

// The buttons belong to `dialog`, but the row has no parent yet: the caller must add it to the
// dialog's layout.
DialogButtons dialogButtons(const QString& okText, QWidget* dialog) {
    DialogButtons buttons{commandButton(okText, 1, dialog),
                          commandButton(QStringLiteral("取消"), 2, dialog), new QHBoxLayout};
    // commandButton() turns autoDefault off, so Enter reaches this button through the explicit
    // default alone.
    buttons.ok->setDefault(true);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

void setLabelLook(QLabel* label, const QColor& colour, int pointSize, bool bold) {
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
    // Passing `box` as the context ends the connection together with the field.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, decimals](const QString& text) {
        const QString clean = MoneyInput::clean(text, decimals);
        // setText() below fires textChanged again, so this lambda runs nested until clean() leaves
        // the text as it is. clean() must therefore settle on a fixed text, or the recursion would
        // not end.
        if (clean == text)
            return;
        box->setText(clean);
        box->setCursorPosition(int(clean.size()));
    });
}

} // namespace

void applyMoneyRule(QLineEdit* box) {
    applyInputRule(box, MoneyInput::kCents);
}

void applyPriceRule(QLineEdit* box) {
    applyInputRule(box, -1);
}

} // namespace WidgetLook

namespace {

// Drops the mnemonic marks and then the colons at the end, of either width: "&Name：" gives "Name".
// A label of colons alone gives an empty name, which the caller skips.
QString labelName(const QLabel* label) {
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    while (text.endsWith(u'：') || text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// The label laid just before `widget` in the layout that holds it.
const QLabel* labelBefore(const QLayout* layout, const QWidget* widget) {
    // Null comes in both from a parent without a layout and from the recursion, where an item that
    // is a widget or a spacer has no layout of its own.
    if (!layout)
        return nullptr;
    const int index = layout->indexOf(widget);
    // indexOf() knows direct items only, so a box inside a nested row is looked for in the inner
    // layouts. Its label must then stand in that same inner layout.
    if (index < 0) {
        for (int i = 0; i < layout->count(); ++i) {
            if (const QLabel* label = labelBefore(layout->itemAt(i)->layout(), widget))
                return label;
        }
        return nullptr;
    }
    QLayoutItem* before = nullptr;
    // In a form only a field has a label beside it; a widget spanning the row, or one in the label
    // column, gets none.
    if (const auto* form = qobject_cast<const QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        if (role == QFormLayout::FieldRole)
            before = form->itemAt(row, QFormLayout::LabelRole);
    } else if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // The cell to the left in the box's first row; in column 0 there is none, and an empty
        // cell gives null.
        if (column > 0)
            before = grid->itemAtPosition(row, column - 1);
    } else if (index > 0) {
        before = layout->itemAt(index - 1);
    }
    return before ? qobject_cast<const QLabel*>(before->widget()) : nullptr;
}

// Sits on the application object and so sees the events of every object; it acts on the Show event
// of top-level widgets only. Returning false lets the event go on to its receiver.
class BoxNamer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            WidgetLook::nameBoxesByTheirLabels(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void WidgetLook::nameBoxesByTheirLabels(QWidget* root) {
    // Buddies are collected before any box is named, so that a buddy link wins over the place in
    // the layout. If two labels share a buddy, the later one found replaces the earlier.
    QHash<const QWidget*, const QLabel*> buddies;
    const auto labels = root->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy())
            buddies.insert(label->buddy(), label);
    }
    QList<QWidget*> boxes;
    for (QComboBox* box : root->findChildren<QComboBox*>())
        boxes.append(box);
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        boxes.append(box);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        // The edit field inside a combo or spin box speaks for the box.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            boxes.append(edit);
    }
    for (QWidget* box : std::as_const(boxes)) {
        // A name already there stays, which also makes it possible to run this again each time the
        // window is shown.
        if (!box->accessibleName().isEmpty())
            continue;
        const QLabel* label = buddies.value(box);
        if (!label && box->parentWidget())
            label = labelBefore(box->parentWidget()->layout(), box);
        if (label && !labelName(label).isEmpty())
            box->setAccessibleName(labelName(label));
    }
}

void WidgetLook::nameBoxesOfEveryWindow(QObject* application) {
    // The filter is a child of the application and is destroyed with it.
    application->installEventFilter(new BoxNamer(application));
}

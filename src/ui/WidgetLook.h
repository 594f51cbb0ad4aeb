#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small helpers for the looks the screens share.
namespace WidgetLook {

// The program's icon, drawn rather than shipped as a file.
QIcon appIcon();
// A banner with the program's name, for the top of the login dialog.
QPixmap banner(const QString& title, const QSize& size);

// A push button carrying its command number as "ctrlId". It never reacts to
// Enter on its own, so a screen's Enter does only what the screen says.
QPushButton* commandButton(const QString& text, int ctrlId, QWidget* parent);

// The OK (1, the default) and cancel (2) buttons of a small dialog, at the
// right of their row.
struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
DialogButtons dialogButtons(const QString& okText, QWidget* dialog);

void setLabelLook(QLabel* label, const QColor& colour, int pointSize, bool bold);

// Money boxes take digits and one point only, nine digits at most before
// it: after every change the first offending character goes at once and the
// caret moves to the end, so a pasted text is cleaned as it arrives. Money
// that moves (cash, discount, deposits, write-offs) is whole cents: a third
// decimal is cut like any other offending character. Prices keep the
// decimals they are given.
void applyMoneyRule(QLineEdit* box);
void applyPriceRule(QLineEdit* box);

// Gives every combo box and edit under `root` that has no accessible name
// the text of its label: the label whose buddy it is, else the label just
// before it in its layout ("业务类别", "支付方式：" -> "支付方式").
void nameBoxesByTheirLabels(QWidget* root);
// Does so for every window of the program as it is shown.
void nameBoxesOfEveryWindow(QObject* application);

} // namespace WidgetLook

#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;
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

void setLabelLook(QLabel* label, const QColor& colour, int pointSize, bool bold);

} // namespace WidgetLook

#pragma once

#include "core/Operator.h"

#include <QDateTime>
#include <QString>

struct AppContext;
class CGridCtrl;
class QColor;
class QLabel;
class QLineEdit;
class QWidget;

// Looks and small rules shared by the customer screens.
namespace AccountWidgets {

// The customer's name at the top of a per-customer screen: blue, bold, 18 px.
QLabel* customerNameLabel(const QString& name, QWidget* parent);
// Colour and a font size in pixels, as the screens' figures are drawn.
void setLook(QLabel* label, const QColor& colour, int pixels, bool bold);
// A caption that gives `buddy` its name.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent);

// Tests the operator's flag; a refusal is shown and false returned.
bool permitted(AppContext& context, Permission permission, QWidget* parent);

// The row of the grid's focused cell, or 0 when no data row has the focus.
int focusedDataRow(const CGridCtrl* grid);

// A stored time as the history grids show it.
QString gridTime(const QDateTime& time);

// The caption of the program's own success messages.
QString programCaption();

// True when the typed amount holds at least one digit; a lone point is no
// amount at all.
bool hasAmount(const QString& typed);

} // namespace AccountWidgets

#pragma once

#include <QString>
#include <QStringList>

struct AppContext;
class CGridCtrl;
class QAbstractItemModel;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Pieces the price dialogs share.
namespace PriceDialogParts {

inline QString chooseEntry() {
    return QStringLiteral("请选择...");
}
inline QString tickMark() {
    return QStringLiteral("√");
}

// The four business types as radio buttons numbered 1003, 1000, 1001, 1002,
// added to `row`; the group's ids are the control numbers.
QButtonGroup* businessTypeRadios(QWidget* parent, QHBoxLayout* row);
// The control number of a business type's radio button.
int typeRadioId(const QString& type);

// A label for `control` in the grid layout at (row, column), with the control
// beside it; screen readers find the control by that label.
QLabel* addLabelled(QGridLayout* layout, int row, int column, const QString& text,
                    QWidget* control);

// A list grid showing `rows`: column widths from the number column on,
// whole-row selection, no editing.
void setUpListGrid(CGridCtrl* grid, QAbstractItemModel* rows, const QList<int>& widths);

// A failed database step, shown with the engine's own text.
void showDatabaseError(AppContext& context, QWidget* parent, const QString& text);
// A success message under the program's title.
void showDone(AppContext& context, QWidget* parent, const QString& text);

} // namespace PriceDialogParts

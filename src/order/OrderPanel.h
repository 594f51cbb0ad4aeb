#pragma once

#include <QList>
#include <QWidget>

class CGridCtrl;
class QCheckBox;
class QComboBox;

// The order lines of the cashier screen: the order grid with its buttons and
// the in-grid choice editors laid over its cells.
class OrderPanel : public QWidget {
    Q_OBJECT
public:
    explicit OrderPanel(QWidget* parent = nullptr);

    CGridCtrl* orderGrid() const { return m_grid; }
    QCheckBox* mergeBox() const { return m_merge; }
    // The hidden in-grid editors 1111, 1113 and 1114.
    QComboBox* gridEditor(int ctrlId) const;

    // Widths of columns 1 to 13; column 0 stays 40.
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int>& widths);

private:
    void setUpOrderGrid();
    QWidget* buildButtonRow();

    CGridCtrl* m_grid;
    QCheckBox* m_merge = nullptr;
    QList<QComboBox*> m_editors;
};

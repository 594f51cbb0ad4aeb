#pragma once

#include <QObject>

class CGridCtrl;
class Order;

// Shows an Order in the order grid and hands the operator's in-place edits
// back to it: the grid is a view, the Order holds the lines.
class OrderGridBinder : public QObject {
    Q_OBJECT
public:
    OrderGridBinder(Order& order, CGridCtrl* grid, QObject* parent = nullptr);

Q_SIGNALS:
    // An in-place edit changed a line; the line has been recomputed.
    void lineEdited(int row);
    // An edit would have put a figure out of bounds into the line; the line
    // keeps its old texts.
    void editRefused(int row);

private:
    void fillRow(int row);
    void rebuild();
    void appendNewLines();
    void onCellEdited(int gridRow, int column);

    Order& m_order;
    CGridCtrl* m_grid;
    int m_removing = -1;
};

/*
 * Keeps the order grid and the Order in step in both directions. Signals from the Order add,
 * refill or delete grid rows, and a cell edited in the grid goes back through editCell, whose
 * verdict is passed on as lineEdited or editRefused. Row 0 of the grid is the header, so order
 * line n stands in grid row n + 1.
 */
#include "order/OrderGridBinder.h"

#include "order/Order.h"
#include "ui/CGridCtrl.h"

OrderGridBinder::OrderGridBinder(Order& order, CGridCtrl* grid, QObject* parent)
    : QObject(parent), m_order(order), m_grid(grid) {
    m_grid->setSortable(false); // grid rows stand for the order's lines in order
    connect(&m_order, &Order::inserted, this, &OrderGridBinder::appendNewLines);
    connect(&m_order, &Order::reset, this, &OrderGridBinder::rebuild);
    // The row is noted before the removal because the removed signal is handled here without an
    // index.
    connect(&m_order, &Order::aboutToRemove, this, [this](int row) { m_removing = row; });
    connect(&m_order, &Order::removed, this, [this] {
        m_grid->deleteRow(m_removing + 1);
        m_removing = -1;
    });
    connect(&m_order, &Order::lineChanged, this, &OrderGridBinder::fillRow);
    connect(m_grid, &CGridCtrl::cellEdited, this, &OrderGridBinder::onCellEdited);
    rebuild();
}

void OrderGridBinder::fillRow(int row) {
    const OrderLine& line = m_order.line(row);
    for (int c = OrderLine::Material; c < OrderLine::ColumnCount; ++c)
        m_grid->setText(row + 1, c, line.cells[c]);
}

void OrderGridBinder::appendNewLines() {
    for (int row = m_grid->dataRowCount(); row < m_order.lineCount(); ++row) {
        const int gridRow = m_grid->insertRow(QString::number(m_order.line(row).number));
        m_grid->setRowHeight(gridRow, 18);
        fillRow(row);
    }
}

void OrderGridBinder::rebuild() {
    m_grid->deleteNonFixedRows();
    appendNewLines();
}

void OrderGridBinder::onCellEdited(int gridRow, int column) {
    const int row = gridRow - 1;
    if (row < 0 || row >= m_order.lineCount() || column < OrderLine::Material ||
        column >= OrderLine::ColumnCount)
        return;
    switch (m_order.editCell(row, OrderLine::Column(column), m_grid->text(gridRow, column))) {
    case Order::Edit::Changed:
        Q_EMIT lineEdited(row);
        break;
    case Order::Edit::Refused:
        Q_EMIT editRefused(row);
        break;
    case Order::Edit::Unchanged:
        break;
    }
}

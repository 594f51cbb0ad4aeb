#pragma once

#include <QAbstractTableModel>

class Order;

// The order grid's rows: the lines of an Order itself, one row a line and one
// column each from 加工类型 (OrderLine::Material) on; the number column shows
// each line's number. An edit in the grid goes to Order::editCell, so the
// line is recomputed or the edit refused where the line is kept.
class OrderTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OrderTableModel(Order& order, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The order goes before the grid does: from now on the grid is empty.
    void forgetOrder();

Q_SIGNALS:
    // An in-place edit changed a line; the line has been recomputed.
    void lineEdited(int row);
    // An edit would have put a figure out of bounds into the line; the line
    // keeps its old texts.
    void editRefused(int row);

private:
    Order* m_order;
};

#pragma once

#include "customers/CustomerRepository.h"
#include "ui/TextOrder.h"

// A list of customers for a CGridCtrl to show, one column per field in the
// lists' column order and the number column holding each row's number as it
// came in. The texts stay in the list's compact table until the view asks
// for one, so the records of thousands of customers open at once; dialogs
// read customers back from here, never from the grid's cells.
class CustomerListModel : public ReorderableTableModel {
public:
    // `titles`: one per column of CustomerList.
    CustomerListModel(const QStringList& titles, QObject* parent = nullptr);

    int size() const { return int(m_list.size()); }
    bool contains(int index) const { return index >= 0 && index < size(); }
    // `index` counts from 0; the grid's row is index + 1. An empty customer
    // outside the list.
    Customer at(int index) const { return m_list.value(index); }
    QString nameAt(int index) const;

    void setList(CustomerList&& list);
    void append(const Customer& customer);
    void replace(int index, const Customer& customer);
    void remove(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QStringList m_titles;
    CustomerList m_list;
    QList<int> m_numbers;
};

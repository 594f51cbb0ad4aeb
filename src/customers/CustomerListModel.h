#pragma once

#include "customers/CustomerRepository.h"
#include "ui/TextListModel.h"

// A list of customers for a CGridCtrl to show, one column per field in the
// lists' column order.
class CustomerListModel : public TextListModel<CustomerList> {
public:
    using TextListModel::TextListModel;

    // An empty customer outside the list.
    Customer at(int index) const { return list().value(index); }
    QString nameAt(int index) const { return text(index, CustomerList::Name); }

    void append(const Customer& customer) { appendTexts(CustomerList::rowOf(customer)); }
    void replace(int index, const Customer& customer) {
        setTexts(index, CustomerList::rowOf(customer));
    }
};

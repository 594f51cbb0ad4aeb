#pragma once

#include <QString>

// One row of custominfo. The name is the customer's identity everywhere.
struct Customer {
    QString name;          // kh
    QString telephone;     // tel
    QString address;       // dz
    QString person;        // fzr (负责人)
    QString qq;            // QQ
    QString mnemonic;      // zjm
    QString creditLimit{}; // xyed: the most it may owe, empty for no limit
};
Q_DECLARE_TYPEINFO(Customer, Q_RELOCATABLE_TYPE);

// The owner of the default price rows, and the walk-in customer.
inline QString defaultPriceOwner() {
    return QStringLiteral("系统默认");
}
inline QString walkInCustomer() {
    return QStringLiteral("guest");
}

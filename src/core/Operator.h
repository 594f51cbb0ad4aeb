#pragma once

#include <QString>

#include <array>

// The permission flags of an operator, in the column order of czqx: the
// seventeen of the table's first form, then the ones added since.
enum class Permission {
    Admin,           // gly
    BusinessPrices,  // ywdj
    SqmPrices,       // pmj
    PrintSettings,   // dysz
    Customers,       // khgl
    AddCustomer,     // xzkh
    ChangeCustomer,  // xgkh
    DeleteCustomer,  // sckh
    CustomerPrices,  // dldj
    Deposits,        // yck
    DebtWriteOff,    // qkhx
    SaveOrder,       // kd
    Statistics,      // tjcx
    ReprintOrder,    // cdlsdj
    ExportOrders,    // dclsdj
    DeleteOrder,     // sclsdj
    BackupRestore,   // bfhy
    OverCreditLimit, // cesz: may save an order on credit beyond the customer's limit
};

constexpr int kPermissionCount = 18;

struct Operator {
    qint64 id = 0;        // bh
    QString login;        // logo
    QString fullName;     // zsxm
    QString telephone;    // tel
    QString passwordHash; // psw: a hash, or empty for the empty password
    std::array<bool, kPermissionCount> flags{};

    bool has(Permission p) const { return flags[static_cast<int>(p)]; }
    void set(Permission p, bool on) { flags[static_cast<int>(p)] = on; }
};

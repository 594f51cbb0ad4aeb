#pragma once

#include "DialogDriver.h"
#include "RunningCounter.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "app/COrderEntryDlg.h"
#include "customers/CustomerRepository.h"
#include "customers/DepositLedger.h"
#include "order/OrderRepository.h"
#include "pricing/PriceRepository.h"
#include "ui/AppContext.h"

#include <QSqlQuery>

#include <memory>

inline const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 30, 0));

// Two default business rows and one material row, and the customer 张三 with
// its copies.
inline void seedPricesAndCustomer(Database& db) {
    PriceRepository prices(db);
    prices.addDefaultBusiness("制作", "相册", "10寸", "本", "60");
    prices.addDefaultBusiness("数码", "冲印", "6寸", "张", "1.50");
    prices.addDefaultMaterial("相纸", "35");
    CustomerRepository(db).add(Customer{"张三", "13800000000", "东街1号", "张先生", "", "zs", {}});
}

// Stores orders of the customer owing the given amounts, oldest first, with
// the numbers "1", "2", ...
inline void storeDebts(Database& db, const QString& customer, const QStringList& owed) {
    OrderRepository orders(db);
    int n = 0;
    for (const QString& amount : owed) {
        StoredOrder o;
        o.number = QString::number(++n);
        o.customer = customer;
        o.total = amount;
        o.discount = "0";
        o.cash = "0";
        o.time = kNow.addDays(-10 + n);
        orders.store(o, {}, std::nullopt);
    }
}

inline QStringList column(Database& db, const QString& sql) {
    QStringList list;
    Rows q = db.rows(sql);
    while (q.next())
        list.append(q.text(0));
    return list;
}

inline int count(Database& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

inline Operator operatorWith(bool allRights) {
    Operator op;
    op.login = "小李";
    op.flags.fill(allRights);
    return op;
}

// The dialogs on their own, on a fresh database, for an operator with every
// right unless a test takes some away.
struct Shop {
    Shop() : clock(kNow), context(data.folder.files(), data.db, prompter, clock) {
        context.runModal = dialogs.runner();
        context.session = OperatorSession::from(operatorWith(true));
        seedPricesAndCustomer(data.db);
    }
    void withoutRight(Permission permission) {
        Operator op = operatorWith(true);
        op.set(permission, false);
        context.session = OperatorSession::from(op);
    }
    Database& db() { return data.db; }

    FreshDatabase data;
    ScriptedPrompter prompter;
    FixedClock clock;
    DialogDriver dialogs;
    AppContext context;
};

struct Counter : RunningCounter {
    Counter() : RunningCounter(kNow, seedPricesAndCustomer) { start(); }
};

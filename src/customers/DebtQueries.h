#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

class Database;

// The SQL of debts. An order's d = xs − (je − yh), each text read as its
// leading number (0 when there is none), is owed when it is below zero once
// rounded to the cent; a customer's debt is the sum of its owed orders' d.
class DebtQueries {
public:
    explicit DebtQueries(Database& db) : m_db(db) {}

    // One customer's debt: zero or negative.
    double debtOf(const QString& customer);
    // The debt of every customer that owes, counting the orders whose time
    // lies between the two bound values when they are given (the values of
    // "sj between ? and ?").
    QHash<QString, double> debtsByCustomer(const QVariantList& timeBounds = {});

    // The SQL expression of an lsdj row's d. Every query of debts uses it.
    static QString orderBalanceSql(const Database& db);
    // Whether d is owed, in SQL, on the SQL expression `d`.
    static QString owesSql(const Database& db, const QString& d);

private:
    Database& m_db;
};

#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <array>

class Database;

// A debt split by the age of the orders it is owed on, in days on the day
// it is looked at: 0–30, 31–60, 61–90 and over 90. Each part is zero or
// negative, like the debt; together they are the debt.
struct DebtByAge {
    static constexpr int kBands = 4;
    std::array<double, kBands> owed{};
    double total() const { return owed[0] + owed[1] + owed[2] + owed[3]; }
    // "0-30天", "31-60天", "61-90天", "90天以上".
    static QString bandName(int band);
    // The band of an order of `day` on `asOf`; an order without a valid day
    // counts as the oldest.
    static int bandOf(const QDate& day, const QDate& asOf);
};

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
    // The debt of one customer (every customer when `customer` is empty) by
    // the age of its orders on `asOf`, counting the orders between the two
    // bound values when they are given, as debtsByCustomer does.
    DebtByAge debtByAge(const QDate& asOf, const QString& customer = {},
                        const QVariantList& timeBounds = {});

    // The SQL expression of an lsdj row's d. Every query of debts uses it.
    static QString orderBalanceSql(const Database& db);
    // Whether d is owed, in SQL, on the SQL expression `d`.
    static QString owesSql(const Database& db, const QString& d);

private:
    Database& m_db;
};

#pragma once

#include "customers/Customer.h"

#include <QList>
#include <QStringList>
#include <optional>

class Database;

// All SQL of the customers table (custominfo) and of a customer's copies of
// the price lists.
class CustomerRepository {
public:
    explicit CustomerRepository(Database& db) : m_db(db) {}

    QList<Customer> all();
    QStringList names();
    std::optional<Customer> find(const QString& name);
    bool exists(const QString& name);

    // Adds the customer together with its copy of every default price row, in
    // one transaction.
    void add(const Customer& customer);

private:
    Database& m_db;
};

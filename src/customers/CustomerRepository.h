#pragma once

#include "customers/Customer.h"
#include "store/TextTable.h"

#include <optional>
#include <QList>
#include <QStringList>

class Database;

// Customers as the lists show them, one row each, read straight into one
// table: a list of thousands of customers makes no string per field.
class CustomerList {
public:
    // The columns of the customer lists, in their order.
    enum Column { Name, Telephone, Person, Address, QQ, Mnemonic, ColumnCount };

    qsizetype size() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // An empty customer outside the list.
    Customer value(qsizetype index) const;
    // A customer's texts in the lists' column order.
    static QStringList rowOf(const Customer& customer);
    void remove(qsizetype index) { m_rows.removeRows(index); }

    const TextTable& rows() const { return m_rows; }
    TextTable& rows() { return m_rows; }

private:
    TextTable m_rows{ColumnCount};
};

// All SQL of the customers table (custominfo) and of what a customer owns
// under its name.
class CustomerRepository {
public:
    explicit CustomerRepository(Database& db) : m_db(db) {}

    CustomerList all();
    QStringList names();
    std::optional<Customer> find(const QString& name);
    bool exists(const QString& name);

    // Adds the customer together with its copy of every default price row, in
    // one transaction.
    void add(const Customer& customer);
    // The same for many customers, in one transaction, each statement
    // prepared once for all of them.
    void addMany(const QList<Customer>& customers);

    // Deletes the customer with its price rows, in one transaction. Its orders,
    // deposit movements and write-offs stay under the name.
    void remove(const QString& name);

    // Stores the new values of the customer now named `oldName`, its credit
    // limit among them. A new name is
    // carried, in the same transaction, to its price rows, deposit movements,
    // write-offs and orders, so nothing it owns or owes is left behind.
    // Throws DbError when another customer already has the new name.
    void change(const QString& oldName, const Customer& customer);

    // Customers whose fields contain every non-empty text of `pattern`
    // (name, phone, person, address, QQ, mnemonic), in table order.
    CustomerList findMatching(const Customer& pattern);

    enum class Field { Mnemonic, Name, Telephone, Person, Address, QQ };
    // Customers whose one field contains the text; all when it is empty.
    CustomerList search(Field field, const QString& text);

private:
    CustomerList select(const QString& where, const QVariantList& values);
    // The audit trail's row of a deletion, inside its transaction.
    void recordRemoval(const QString& name);
    Database& m_db;
};

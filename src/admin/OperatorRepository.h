#pragma once

#include "core/Operator.h"

#include <optional>
#include <QList>

class Database;

// All SQL of the operators table (czqx).
class OperatorRepository {
public:
    explicit OperatorRepository(Database& db) : m_db(db) {}

    // Every operator in entry order.
    QList<Operator> all();
    // The operator with this login name; with two rows of one name the last
    // one read wins.
    std::optional<Operator> findByLogin(const QString& login);

    qint64 add(const Operator& op);
    void update(const Operator& op);
    void remove(qint64 id);
    // Stores the hash of the new password.
    void setPassword(qint64 id, const QString& password);

    // The same, for every row of a login name.
    void updateLogin(const QString& login, const Operator& op);
    void removeLogin(const QString& login);
    void setPasswordOfLogin(const QString& login, const QString& password);

private:
    Database& m_db;
};

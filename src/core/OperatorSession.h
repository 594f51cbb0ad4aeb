#pragma once

#include "core/Operator.h"

#include <QString>

#include <array>

// The operator logged in for this run: the login name and the
// permission flags as they were at login. The stored password is not kept.
class OperatorSession {
public:
    OperatorSession() = default;
    static OperatorSession from(const Operator& op) {
        OperatorSession session;
        session.m_name = op.login;
        session.m_flags = op.flags;
        return session;
    }

    const QString& name() const { return m_name; }
    bool isLoggedIn() const { return !m_name.isEmpty(); }
    bool has(Permission p) const { return m_flags[static_cast<int>(p)]; }

private:
    QString m_name;
    std::array<bool, kPermissionCount> m_flags{};
};

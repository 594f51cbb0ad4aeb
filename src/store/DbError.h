#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the data store. It carries the database engine's own
// text, which callers show as the feature asks.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& engineText)
        : std::runtime_error(engineText.toStdString()), m_text(engineText) {}

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

// The one error type of the data store. It carries the database engine's own
// text, which callers show as the feature asks.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& engineText)
        : std::runtime_error(engineText.toStdString()), m_text(engineText) {}

    // An engine failure by its result code: for the failures a shop can act
    // on (file locked, disk full, read-only, damaged ...) a Chinese sentence
    // that says so comes first, the engine's own text after it.
    static DbError fromEngine(int resultCode, const QString& engineText);
    // The last failure of an SQLite connection.
    static DbError fromConnection(sqlite3* connection);

    // The Chinese sentence for a result code; empty for codes without one.
    static QString sentenceFor(int resultCode);

    const QString& text() const { return m_text; }
    // SQLite's primary result code, 0 when the error did not come from it.
    int resultCode() const { return m_resultCode; }

private:
    QString m_text;
    int m_resultCode = 0;
};

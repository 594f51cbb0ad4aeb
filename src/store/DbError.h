#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

// The one error type of the data store. Its text is what the operator reads:
// a Chinese sentence first, the engine's own words (English) only after it.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

    // An engine failure by its SQLite result code (0 when the engine gave
    // none): the Chinese sentence for the code, then the file's path when the
    // failure concerns the file and the path is known, then the engine's
    // own text in brackets.
    static DbError fromEngine(int resultCode, const QString& engineText,
                              const QString& filePath = QString());
    // A failure reported by a PostgreSQL server, by its five-character
    // SQLSTATE: the Chinese sentence for it, then the server's own text.
    static DbError fromServer(const QString& sqlState, const QString& serverText);
    // The last failure of an SQLite connection; the path defaults to the
    // file the connection has open.
    static DbError fromConnection(sqlite3* connection, const QString& filePath = QString());

    // The Chinese sentence for a result code: one that says what to do for
    // the failures a shop can act on (file locked, disk full, read-only,
    // damaged ...), a general one for the rest.
    static QString sentenceFor(int resultCode);
    // Whether a failure with this code is about the database file itself
    // (opening, reading, writing, locking it), so that its path helps.
    static bool concernsFile(int resultCode);

    const QString& text() const { return m_text; }
    // SQLite's primary result code, 0 when the error did not come from it.
    int resultCode() const { return m_resultCode; }
    // The server's SQLSTATE, empty when the error did not come from a server.
    const QString& sqlState() const { return m_sqlState; }
    // A server that gave up a transaction for another one's sake (a
    // deadlock, a serialization failure): the same work may succeed again.
    bool isWorthRetrying() const;
    // A row that would break a unique index.
    bool isDuplicateKey() const;

private:
    QString m_text;
    int m_resultCode = 0;
    QString m_sqlState;
};

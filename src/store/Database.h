#pragma once

#include "store/DbError.h"
#include "store/Rows.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlError;
struct sqlite3;
struct sqlite3_stmt;

// Owns the one connection to the shop's database. Every statement is prepared
// and takes its values bound: a quote in a customer name is just a character.
class Database {
public:
    static constexpr const char* kFileName = "mydb.mdb";

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (or creates) the SQLite file and checks that it really is a
    // database. Throws DbError with the engine's text otherwise.
    void openFile(const QString& path);
    // Opens an existing file for reading only, as a second connection
    // beside the program's own (a list read on a thread of its own). Never
    // creates the file. Throws DbError as openFile does.
    void openForReading(const QString& path);
    void close();
    bool isOpen() const;
    // True when the engine could open the file for reading only.
    bool isReadOnly();
    QString filePath() const { return m_path; }

    bool isSqlite() const;
    // " order by rowid": the order rows were added in, for tables without a key
    // of their own (an index could otherwise hand them back sorted).
    QString insertionOrder() const;
    // The column that numbers a table's rows where the engine keeps one
    // ("rowid"); "0" elsewhere.
    QString rowIdColumn() const;
    QSqlDatabase& connection() { return m_db; }
    // Whether a commit waits until the file is safely on the disk (the
    // default). Only for a new file that holds nothing to lose yet: a crash
    // may then leave it damaged.
    void setSyncOnCommit(bool on);
    // The engine's own handle of this connection, nullptr when closed.
    sqlite3* sqliteHandle();

    // The rows of one query with bound values: the one way to read. Fast on
    // SQLite's own handle, through the QtSql driver on any other engine.
    // Throws DbError on failure.
    Rows rows(const QString& sql, const QVariantList& values = {});
    // Reads through the QtSql driver even on SQLite, as every other engine
    // is read: both ways must give the same rows.
    void setReadThroughDriver(bool on) { m_readThroughDriver = on; }

    // Runs one statement with bound values and returns the active query.
    // Throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});

    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // The value to bind for a date-time column: ISO text "YYYY-MM-DD HH:MM:SS"
    // in SQLite (sortable and comparable as text), a timestamp elsewhere.
    QVariant dateTimeValue(const QDateTime& moment) const;
    static QString dateTimeText(const QDateTime& moment);

    // Runs `work` in one transaction: commits when it returns, rolls back and
    // rethrows when it throws. Nested calls join the outer transaction.
    void inTransaction(const std::function<void()>& work);

    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    friend class Rows;
    void openConnection(const QString& path, bool readOnly);
    // Statements Rows prepared on this connection, kept for the next use of
    // the same text: the screens ask the same few questions again and again,
    // and parsing one costs as much as answering it. A taken statement is the
    // caller's until it gives it back, reset; nullptr when none is kept.
    sqlite3_stmt* takeStatement(const QByteArray& sql);
    void keepStatement(const QByteArray& sql, sqlite3_stmt* statement);
    void finalizeStatements();
    // A failure reported by the driver, as the operator reads it.
    DbError driverError(const QSqlError& error) const;

    struct StatementCache;
    QString m_connectionName;
    QString m_path;
    QSqlDatabase m_db;
    int m_depth = 0;
    bool m_readThroughDriver = false;
    bool m_readOnly = false; // opened by openForReading
    std::unique_ptr<StatementCache> m_statements;
};

// Scope guard for work that writes more than one row: call commit() at the
// end; leaving the scope any other way (an early return, an exception) rolls
// everything back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

// One statement prepared once and run many times with new values: bulk
// writes skip parsing the statement again for every row.
class PreparedStatement {
public:
    // Throws DbError when the statement cannot be prepared.
    PreparedStatement(Database& db, const QString& sql);

    // Throws DbError on failure.
    void run(const QVariantList& values);

private:
    Database& m_db;
    QSqlQuery m_query;
};

// A date-time column as stored: ISO text in SQLite, a timestamp elsewhere.
QDateTime readDateTime(const QVariant& value);
// Whether the text is the stored form "YYYY-MM-DD HH:MM:SS" of a real moment.
bool isStoredTimeText(QByteArrayView utf8);

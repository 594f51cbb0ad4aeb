#pragma once

#include "store/DatabaseLocation.h"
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
    // Connects to a database on a PostgreSQL server. The password comes from
    // the server's client itself (password file, service file, PGPASSWORD).
    // Throws DbError with the server's text when it cannot connect.
    void openServer(const DatabaseLocation& location);
    // Opens the database at `location`: its file or its server.
    void open(const DatabaseLocation& location);
    // Opens an existing database for reading only, as a second connection
    // beside the program's own (a list read on a thread of its own). Never
    // creates a file. Throws DbError as open does.
    void openForReading(const DatabaseLocation& location);
    void close();
    bool isOpen() const;
    // True when the engine could open the file for reading only.
    bool isReadOnly();
    QString filePath() const { return m_location.file; }
    const DatabaseLocation& location() const { return m_location; }

    bool isSqlite() const;
    bool isServer() const;

    // --- what differs between the engines, written once --------------------

    // The leading number of a text column as a real, 0 when there is none:
    // the same reading the screens give the stored texts.
    QString numberOf(const QString& column) const;
    // An expression rounded to the cent.
    QString roundedToCents(const QString& expression) const;
    // " like ? escape '\\'" with a pattern made by likePattern: letters
    // match in either case (ASCII), as SQLite has always matched them.
    QString likeCondition() const;
    // "%text%" with the pattern characters of `text` taken as they are.
    static QString likePattern(const QString& text);
    // " for update" where the engine locks the rows a select reads; SQLite
    // locks the whole file for the writer anyway.
    QString forUpdate() const;

    // Locks, until the transaction ends, the deposit and debt of each of the
    // customers (one at a time, in a fixed order so that two counters never
    // wait on each other): every change that reads a balance and writes a
    // movement holds it. A no-op on SQLite, where one writer has the file.
    void lockCustomers(QStringList customers);
    // Locks the order numbers until the transaction ends: the check that a
    // number is free and its use are then one step on every counter.
    void lockOrderNumbers();
    // Locks the creation and upgrade of the tables until the transaction ends.
    void lockSchema();
    // " order by rowid": the order rows were added in, for tables without a key
    // of their own (an index could otherwise hand them back sorted).
    QString insertionOrder() const;
    // The column that numbers the rows of a table without a key of its own,
    // in the order they were added.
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
    // (in SQLite sortable and comparable as text; the server reads it as its
    // timestamp, the local wall time).
    QVariant dateTimeValue(const QDateTime& moment) const;
    static QString dateTimeText(const QDateTime& moment);

    // Runs `work` in one transaction: commits when it returns, rolls back and
    // rethrows when it throws. Nested calls join the outer transaction.
    void inTransaction(const std::function<void()>& work);
    // As inTransaction, and runs `work` again, a few times, when the server
    // gave up the transaction for another counter's (a deadlock, a
    // serialization failure): `work` must read everything it relies on
    // itself. Then reports the failure. Inside an outer transaction it runs
    // once; the outer one decides.
    void inRetriedTransaction(const std::function<void()>& work);
    // How many transactions were run again since the connection opened.
    int retriesMade() const { return m_retries; }

    // Who works on this connection, as the audit trail records it: the
    // operator logged in at this counter (a tool names itself and the system
    // user), and the computer's name.
    void setActingOperator(const QString& name) { m_actingOperator = name; }
    const QString& actingOperator() const { return m_actingOperator; }
    const QString& hostName() const { return m_hostName; }

    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    friend class Rows;
    void openConnection(const QString& path, bool readOnly);
    void openServerConnection(const DatabaseLocation& location, bool readOnly);
    // Takes one of the advisory locks that last until the transaction ends.
    void takeLock(int kind, const QVariant& key);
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
    DatabaseLocation m_location;
    QSqlDatabase m_db;
    int m_depth = 0;
    int m_retries = 0;
    bool m_readThroughDriver = false;
    bool m_readOnly = false; // opened by openForReading
    QString m_actingOperator;
    QString m_hostName;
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

#include "store/Database.h"

#include "store/OwnerOnly.h"

#include <sqlite3.h>

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSysInfo>
#include <QThread>

namespace {

// The server's words without the severity before them and the code after.
QString serverText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression kSeverity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    static const QRegularExpression kCode(QStringLiteral("\\s*\\((?:[0-9A-Z]{5})?\\)$"));
    text.remove(kSeverity);
    text.remove(kCode);
    return text;
}

DbError engineError(const QSqlError& error, const Database& db) {
    if (db.isServer())
        return DbError::fromServer(error.nativeErrorCode(), serverText(error));
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (text.isEmpty())
        text = error.driverText();
    // Only SQLite's native codes are its result codes; another driver's
    // failure gets the general sentence.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return DbError::fromEngine(numeric && db.isSqlite() ? code : 0, text, db.filePath());
}

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("pavo-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Database::Database()
    : m_connectionName(nextConnectionName()), m_hostName(QSysInfo::machineHostName()) {}

Database::~Database() {
    close();
}

void Database::openFile(const QString& path) {
    close();
    // A new file is made for its owner only before the engine fills it; an
    // older one is tightened (its journal files take its rights).
    if (!OwnerOnly::createFile(path))
        OwnerOnly::restrictFile(path);
    openConnection(path, false);
}

void Database::openServer(const DatabaseLocation& location) {
    close();
    openServerConnection(location, false);
}

void Database::open(const DatabaseLocation& location) {
    if (location.isServer())
        openServer(location);
    else
        openFile(location.file);
}

void Database::openForReading(const DatabaseLocation& location) {
    close();
    if (location.isServer())
        openServerConnection(location, true);
    else
        openConnection(location.file, true);
}

namespace {

// Connection options as the server's client takes them, "key=value;...".
QString connectOptions(const DatabaseLocation& location) {
    // A server or a network that stops answering must not hang the counter:
    // TCP keepalives (and the limit on unanswered data) notice a dead peer
    // within about a minute, and the server ends any one statement after
    // ten minutes (a whole-history report takes seconds; a backup runs in
    // its own program).
    QStringList options{QStringLiteral("connect_timeout=10"),
                        QStringLiteral("application_name=pavotill"),
                        QStringLiteral("keepalives=1"),
                        QStringLiteral("keepalives_idle=30"),
                        QStringLiteral("keepalives_interval=10"),
                        QStringLiteral("keepalives_count=3"),
                        QStringLiteral("tcp_user_timeout=60000"),
                        QStringLiteral("options='-c statement_timeout=600000'")};
    if (!location.service.isEmpty())
        options.append(QStringLiteral("service=") + location.service);
    return options.join(u';');
}

} // namespace

void Database::openServerConnection(const DatabaseLocation& location, bool readOnly) {
    m_location = location;
    m_readOnly = readOnly;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    if (!m_db.isValid()) {
        close();
        throw DbError(QStringLiteral("缺少连接 PostgreSQL 数据库服务器的驱动（QPSQL），"
                                     "请安装 libqt6sql6-psql。"));
    }
    m_db.setHostName(location.host);
    if (location.port > 0)
        m_db.setPort(location.port);
    m_db.setDatabaseName(location.name);
    m_db.setUserName(location.user);
    m_db.setConnectOptions(connectOptions(location));
    if (!m_db.open()) {
        QSqlError failure = m_db.lastError();
        close();
        QString text = serverText(failure);
        throw DbError(QStringLiteral("无法连接数据库服务器 %1。请检查服务器是否运行、地址、"
                                     "用户名和密码文件。\n（%2）")
                          .arg(location.url(), text));
    }
    // A counter never waits for ever on a lock another one holds: it
    // reports the wait instead. The server's notices are not the shop's.
    exec(QStringLiteral("set lock_timeout = '20s'"));
    exec(QStringLiteral("set client_min_messages = warning"));
    if (readOnly)
        exec(QStringLiteral("set default_transaction_read_only = on"));
}

void Database::openConnection(const QString& path, bool readOnly) {
    m_location = DatabaseLocation{};
    m_location.file = path;
    m_readOnly = readOnly;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    if (readOnly)
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!m_db.open()) {
        const DbError error = engineError(m_db.lastError(), *this);
        close();
        throw error;
    }
    // SQLite opens any file lazily; reading the schema proves it is a database.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const DbError error = engineError(probe.lastError(), *this);
        probe = QSqlQuery();
        close();
        throw error;
    }
    probe = QSqlQuery();
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    // 32 MB of page cache instead of 2: copying a price row to every
    // customer touches thousands of index pages, which then stay in memory
    // until the commit instead of spilling to the file half-way. A reader
    // walks a list once and keeps the engine's small default.
    if (!readOnly)
        exec(QStringLiteral("PRAGMA cache_size = -32768"));
}

struct Database::StatementCache {
    static constexpr int kCapacity = 64;
    QHash<QByteArray, sqlite3_stmt*> statements;
};

sqlite3_stmt* Database::takeStatement(const QByteArray& sql) {
    if (!m_statements)
        return nullptr;
    return m_statements->statements.take(sql);
}

void Database::keepStatement(const QByteArray& sql, sqlite3_stmt* statement) {
    if (!statement)
        return;
    if (!m_statements)
        m_statements = std::make_unique<StatementCache>();
    auto& kept = m_statements->statements;
    // One of each text is enough (a second one was in use at the same time);
    // past the capacity new texts are not kept.
    if (kept.contains(sql) || kept.size() >= StatementCache::kCapacity) {
        sqlite3_finalize(statement);
        return;
    }
    kept.insert(sql, statement);
}

void Database::finalizeStatements() {
    if (!m_statements)
        return;
    for (sqlite3_stmt* statement : std::as_const(m_statements->statements))
        sqlite3_finalize(statement);
    m_statements.reset();
}

void Database::close() {
    // The engine does not close a connection with statements still prepared.
    finalizeStatements();
    if (m_db.isValid()) {
        if (m_db.isOpen()) {
            // Refreshes the engine's row statistics where the queries of
            // this run would have profited, as the shop's data grows.
            if (isSqlite() && !m_readOnly)
                QSqlQuery(m_db).exec(QStringLiteral("PRAGMA optimize"));
            m_db.close();
        }
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_depth = 0;
}

bool Database::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

bool Database::isReadOnly() {
    sqlite3* handle = sqliteHandle();
    return handle && sqlite3_db_readonly(handle, "main") == 1;
}

bool Database::isSqlite() const {
    return m_db.driverName() == QLatin1String("QSQLITE");
}

bool Database::isServer() const {
    return m_db.driverName() == QLatin1String("QPSQL");
}

QString Database::numberOf(const QString& column) const {
    // SQLite's cast takes the leading number of a text; the server's would
    // refuse the text, so the schema gives it a function that reads alike.
    if (isServer())
        return QStringLiteral("pavo_number(%1)").arg(column);
    return QStringLiteral("cast(coalesce(%1,'') as real)").arg(column);
}

QString Database::roundedToCents(const QString& expression) const {
    if (isServer())
        return QStringLiteral("round(cast(%1 as numeric), 2)").arg(expression);
    return QStringLiteral("round(%1, 2)").arg(expression);
}

QString Database::likeCondition() const {
    return isServer() ? QStringLiteral(" ilike ? escape '\\'")
                      : QStringLiteral(" like ? escape '\\'");
}

QString Database::likePattern(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString Database::forUpdate() const {
    return isServer() ? QStringLiteral(" for update") : QString();
}

namespace {

// The first key of the server's two-key advisory locks, one per kind of
// lock, so that no other program's locks get in the way.
constexpr int kCustomerLocks = 0x50415601;
constexpr int kOrderNumberLock = 0x50415602;
constexpr int kSchemaLock = 0x50415603;

} // namespace

void Database::takeLock(int kind, const QVariant& key) {
    if (!isServer())
        return;
    if (m_depth == 0)
        throw DbError(QStringLiteral("锁只能在事务中使用"));
    exec(QStringLiteral("select pg_advisory_xact_lock(?, %1)")
             .arg(key.typeId() == QMetaType::QString ? QStringLiteral("hashtext(?)")
                                                     : QStringLiteral("?")),
         {kind, key});
}

void Database::lockCustomers(QStringList customers) {
    customers.removeDuplicates();
    customers.sort();
    for (const QString& customer : std::as_const(customers))
        takeLock(kCustomerLocks, customer);
}

void Database::lockOrderNumbers() {
    takeLock(kOrderNumberLock, 0);
}

void Database::lockSchema() {
    takeLock(kSchemaLock, 0);
}

QString Database::insertionOrder() const {
    return QStringLiteral(" order by ") + rowIdColumn();
}

void Database::setSyncOnCommit(bool on) {
    if (isSqlite())
        exec(on ? QStringLiteral("PRAGMA synchronous = FULL")
                : QStringLiteral("PRAGMA synchronous = OFF"));
}

QString Database::rowIdColumn() const {
    // SQLite numbers every row; the server's tables without a key of their
    // own have a column of that name (see Schema).
    return QStringLiteral("rowid");
}

sqlite3* Database::sqliteHandle() {
    if (!m_db.isOpen())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) {
    if (!isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The server prepares only queries and row changes; a statement without
    // values (a table, a function, a setting) goes as it is.
    if (values.isEmpty() && isServer()) {
        if (!query.exec(sql))
            throw engineError(query.lastError(), *this);
        return query;
    }
    if (!query.prepare(sql))
        throw engineError(query.lastError(), *this);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw engineError(query.lastError(), *this);
    return query;
}

Rows Database::rows(const QString& sql, const QVariantList& values) {
    sqlite3* handle = m_readThroughDriver ? nullptr : sqliteHandle();
    if (handle)
        return Rows(*this, handle, sql, values);
    return Rows(*this, exec(sql, values));
}

DbError Database::driverError(const QSqlError& error) const {
    return engineError(error, *this);
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    Rows row = rows(sql, values);
    return row.next() ? row.value(0) : QVariant();
}

QString Database::dateTimeText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant Database::dateTimeValue(const QDateTime& moment) const {
    // Bound as text on the server too: its driver would turn a QDateTime
    // into universal time, and the shop's times are its local wall time.
    return dateTimeText(moment);
}

void Database::beginTransaction() {
    if (m_depth == 0 && !m_db.transaction())
        throw engineError(m_db.lastError(), *this);
    ++m_depth;
}

void Database::commit() {
    if (m_depth <= 0) // an inner failure already rolled everything back
        throw DbError(QStringLiteral("事务已回滚，没有保存任何内容"));
    if (m_depth == 1 && !m_db.commit()) {
        const DbError error = engineError(m_db.lastError(), *this);
        m_db.rollback();
        m_depth = 0;
        throw error;
    }
    --m_depth;
}

void Database::rollback() {
    if (m_depth <= 0)
        return;
    // An inner failure dooms the whole outer transaction: roll it all back.
    m_db.rollback();
    m_depth = 0;
}

void Database::inTransaction(const std::function<void()>& work) {
    Transaction transaction(*this);
    work();
    transaction.commit();
}

void Database::inRetriedTransaction(const std::function<void()>& work) {
    constexpr int kAttempts = 5;
    if (m_depth > 0 || !isServer()) {
        inTransaction(work);
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            inTransaction(work);
            return;
        } catch (const DbError& e) {
            if (!e.isWorthRetrying() || attempt == kAttempts)
                throw;
        }
        ++m_retries;
        // A short, random pause, longer each time, so that the two counters
        // do not meet again at once.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 30) * attempt);
    }
}

Transaction::Transaction(Database& db) : m_db(db) {
    m_db.beginTransaction();
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit() {
    m_done = true;
    m_db.commit();
}

PreparedStatement::PreparedStatement(Database& db, const QString& sql)
    : m_db(db), m_query(db.connection()) {
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw engineError(m_query.lastError(), m_db);
}

void PreparedStatement::run(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    if (!m_query.exec())
        throw engineError(m_query.lastError(), m_db);
}

namespace {

// The stored form "YYYY-MM-DD HH:MM:SS", read by position: the general
// format parser costs more than all the rest of a history row. Works on
// UTF-16 and on UTF-8 alike (the form is ASCII).
int unitOf(QChar c) {
    return c.unicode();
}
int unitOf(char c) {
    return static_cast<unsigned char>(c);
}

// The fields of the stored form "YYYY-MM-DD HH:MM:SS" of a real moment
// (year, month, day, hour, minute, second); false for any other text. Told
// without building a date: a list of a million orders asks for each one.
template <typename View> bool storedFields(View text, int* fields) {
    static constexpr char kShape[] = "0000-00-00 00:00:00";
    const auto at = [&text](qsizetype i) { return unitOf(text[i]); };
    if (text.size() != qsizetype(sizeof(kShape) - 1))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = at(i) >= '0' && at(i) <= '9';
        if (kShape[i] == '0' ? !digit : at(i) != kShape[i])
            return false;
    }
    const auto field = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (at(i) - '0');
        return value;
    };
    static constexpr int kFrom[] = {0, 5, 8, 11, 14, 17};
    for (int f = 0; f < 6; ++f)
        fields[f] = field(kFrom[f], f == 0 ? 4 : 2);
    const int year = fields[0], month = fields[1], day = fields[2];
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days && fields[3] < 24 && fields[4] < 60 && fields[5] < 60;
}

template <typename View> bool storedForm(View text, QDate* day, QTime* time) {
    int f[6];
    if (!storedFields(text, f))
        return false;
    *day = QDate(f[0], f[1], f[2]);
    *time = QTime(f[3], f[4], f[5]);
    return day->isValid() && time->isValid();
}

QDateTime fromStoredText(QStringView text) {
    QDate day;
    QTime time;
    return storedForm(text, &day, &time) ? QDateTime(day, time) : QDateTime();
}

} // namespace

bool isStoredTimeText(QByteArrayView utf8) {
    int fields[6];
    return storedFields(utf8, fields);
}

QDateTime readDateTime(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString();
    QDateTime moment = fromStoredText(text);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return moment;
}

#include "store/Rows.h"

#include "store/Database.h"
#include "store/TextTable.h"

#include <sqlite3.h>

#include <QVarLengthArray>

namespace {

void bind(sqlite3_stmt* statement, int position, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(statement, position);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, position, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, position, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                            SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text64(statement, position, text.constData(), sqlite3_uint64(text.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

sqlite3* openConnection(Database& db) {
    sqlite3* connection = db.sqliteHandle();
    if (!connection)
        throw DbError(QStringLiteral("数据库未打开"));
    return connection;
}

} // namespace

Rows::Lock::Lock(sqlite3_mutex* m) : mutex(m) {
    sqlite3_mutex_enter(mutex); // no lock at all in single-thread builds of the engine
}

Rows::Lock::~Lock() {
    sqlite3_mutex_leave(mutex);
}

Rows::Rows(Database& db, const QString& sql, const QVariantList& values)
    : m_lock(sqlite3_db_mutex(openConnection(db))), m_db(db), m_sql(sql.toUtf8()) {
    m_statement = db.takeStatement(m_sql);
    if (!m_statement) {
        sqlite3* connection = db.sqliteHandle();
        if (sqlite3_prepare_v2(connection, m_sql.constData(), int(m_sql.size()), &m_statement,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            throw DbError::fromConnection(connection);
        }
    }
    for (int i = 0; i < values.size(); ++i)
        bind(m_statement, i + 1, values.at(i));
}

Rows::~Rows() {
    if (!m_statement)
        return;
    // Back to the connection for the next use, holding no rows and no values.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_db.keepStatement(m_sql, m_statement);
}

bool Rows::next() {
    const int step = sqlite3_step(m_statement);
    if (step == SQLITE_ROW)
        return true;
    if (step != SQLITE_DONE)
        fail();
    return false;
}

void Rows::fail() const {
    throw DbError::fromConnection(sqlite3_db_handle(m_statement));
}

QString Rows::text(int column) const {
    const QByteArrayView bytes = utf8(column);
    return bytes.isNull() ? QString() : QString::fromUtf8(bytes);
}

QByteArrayView Rows::utf8(int column) const {
    // The column's value as the statement holds it; with the connection's lock
    // held it is read directly, one call into the engine instead of two.
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    const auto* bytes = sqlite3_value_text(value);
    if (!bytes)
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(bytes), sqlite3_value_bytes(value));
}

void Rows::appendTo(TextTable& table, int columns) const {
    QVarLengthArray<QByteArrayView, 16> cells(columns);
    for (int c = 0; c < columns; ++c)
        cells[c] = utf8(c);
    table.appendRow(cells.constData(), columns);
}

qint64 Rows::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

QVariant Rows::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(integer(column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    default:
        return text(column);
    }
}

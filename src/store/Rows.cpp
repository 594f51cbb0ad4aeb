#include "store/Rows.h"

#include "store/Database.h"
#include "store/TextTable.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>

#include <cmath>
#include <cstdlib>
#include <limits>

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

// A driver's value as the engine's own reader types it.
QVariant storedValue(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return qlonglong(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime:
        // In the stored form, as SQLite holds it: every reader takes both.
        return Database::dateTimeText(value.toDateTime());
    default:
        return value.toString();
    }
}

// A real as SQLite writes it as text: fifteen digits, always with a point.
QByteArray realText(double value) {
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("Inf") : QByteArrayLiteral("-Inf");
    QByteArray text = QByteArray::number(value, 'g', 15);
    if (!text.contains('.')) {
        const qsizetype exponent = text.indexOf('e');
        text.insert(exponent < 0 ? text.size() : exponent, ".0");
    }
    return text;
}

QByteArray textOf(const QVariant& stored) {
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::LongLong:
        return QByteArray::number(stored.toLongLong());
    case QMetaType::Double:
        return realText(stored.toDouble());
    default:
        return stored.toString().toUtf8();
    }
}

} // namespace

// The current row of a query run by the driver, kept as the engine's own
// reader would give it: typed values and their texts.
struct Rows::DriverRows {
    explicit DriverRows(QSqlQuery&& q) : query(std::move(q)), columns(query.record().count()) {
        values.resize(columns);
        texts.resize(columns);
    }

    bool contains(int column) const { return column >= 0 && column < columns; }

    QSqlQuery query;
    int columns;
    QVariantList values;
    QList<QByteArray> texts;
};

Rows::Lock::Lock(sqlite3_mutex* m) : mutex(m) {
    // Without a mutex (read through the driver, or a single-thread build of
    // the engine) this takes no lock at all.
    sqlite3_mutex_enter(mutex);
}

Rows::Lock::~Lock() {
    sqlite3_mutex_leave(mutex);
}

Rows::Rows(Database& db, sqlite3* connection, const QString& sql, const QVariantList& values)
    : m_lock(sqlite3_db_mutex(connection)), m_db(db), m_sql(sql.toUtf8()) {
    m_statement = db.takeStatement(m_sql);
    if (!m_statement) {
        if (sqlite3_prepare_v2(connection, m_sql.constData(), int(m_sql.size()), &m_statement,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            throw DbError::fromConnection(connection);
        }
    }
    for (int i = 0; i < values.size(); ++i)
        bind(m_statement, i + 1, values.at(i));
}

Rows::Rows(Database& db, QSqlQuery&& query)
    : m_lock(nullptr), m_db(db), m_driver(std::make_unique<DriverRows>(std::move(query))) {}

Rows::~Rows() {
    if (!m_statement)
        return;
    // Back to the connection for the next use, holding no rows and no values.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_db.keepStatement(m_sql, m_statement);
}

bool Rows::next() {
    if (m_driver) {
        DriverRows& d = *m_driver;
        if (!d.query.next()) {
            if (d.query.lastError().isValid())
                throw m_db.driverError(d.query.lastError());
            return false;
        }
        for (int c = 0; c < d.columns; ++c) {
            d.values[c] = storedValue(d.query.value(c));
            d.texts[c] = textOf(d.values.at(c));
        }
        return true;
    }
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
    if (m_driver) {
        if (!m_driver->contains(column) || !m_driver->values.at(column).isValid())
            return {};
        const QByteArray& bytes = m_driver->texts.at(column);
        return bytes.isEmpty() ? QByteArrayView("", 0) : QByteArrayView(bytes);
    }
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
    if (m_driver) {
        if (!m_driver->contains(column))
            return 0;
        const QVariant& v = m_driver->values.at(column);
        if (v.typeId() == QMetaType::LongLong)
            return v.toLongLong();
        if (v.typeId() == QMetaType::Double) {
            // Truncated toward zero, as the engine reads a real as an integer.
            const double d = v.toDouble();
            constexpr double kLimit = 9223372036854775807.0;
            if (d >= kLimit)
                return std::numeric_limits<qint64>::max();
            if (d <= -kLimit)
                return std::numeric_limits<qint64>::min();
            return qint64(d);
        }
        // A text's leading integer, 0 when there is none.
        return std::strtoll(m_driver->texts.at(column).constData(), nullptr, 10);
    }
    return sqlite3_column_int64(m_statement, column);
}

QVariant Rows::value(int column) const {
    if (m_driver)
        return m_driver->contains(column) ? m_driver->values.at(column) : QVariant();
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

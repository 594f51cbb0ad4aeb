#include "admin/DatabaseCopy.h"

#include "store/Database.h"
#include "store/DataStore.h"
#include "store/OwnerOnly.h"
#include "store/Schema.h"
#include "store/TextNumber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace DatabaseCopy {
namespace {

// Rows read in one query: a server hands over a whole result at once, and
// a table of millions of rows would otherwise have to fit in memory.
constexpr int kRowsPerRead = 10000;
// Values bound in one insert of several rows: one round trip to the server
// for many rows instead of one for each.
constexpr int kValuesPerInsert = 2000;

// The column that orders a table's rows: its own key, else the number of
// the row in the order rows were added.
QString keyOf(const Database& db, const QString& table) {
    if (table == QLatin1String("lsdj"))
        return QStringLiteral("编号");
    if (table == QLatin1String("yck") || table == QLatin1String("hxjl") ||
        table == QLatin1String("czqx") || table == Schema::auditTable())
        return QStringLiteral("bh");
    return db.rowIdColumn();
}

// The columns holding money, quantities and sizes, which the check adds up.
QStringList figuresOf(const QString& table) {
    static const QHash<QString, QStringList> kFigures{
        {QStringLiteral("ywkd"), {QStringLiteral("dj"), QStringLiteral("tsj")}},
        {QStringLiteral("pmj"), {QStringLiteral("jg"), QStringLiteral("tsj")}},
        {QStringLiteral("lsdj"),
         {QStringLiteral("je"), QStringLiteral("yh"), QStringLiteral("xs"), QStringLiteral("qk")}},
        {QStringLiteral("djmx"),
         {QStringLiteral("cd"), QStringLiteral("hd"), QStringLiteral("dj"), QStringLiteral("sl"),
          QStringLiteral("mj"), QStringLiteral("xj"), QStringLiteral("shuchufei"),
          QStringLiteral("xiangcefei")}},
        {QStringLiteral("yck"), {QStringLiteral("je"), QStringLiteral("ye")}},
        {QStringLiteral("hxjl"), {QStringLiteral("je"), QStringLiteral("sje")}},
    };
    return kFigures.value(table);
}

// The columns of a table in their order, none when there is no such table.
QStringList columnsOf(Database& db, const QString& table) {
    const QString sql =
        db.isServer() ? QStringLiteral("select column_name from information_schema.columns "
                                       "where table_schema = current_schema() and table_name = ? "
                                       "order by ordinal_position")
                      : QStringLiteral("select name from pragma_table_info(?) order by cid");
    QStringList columns;
    Rows rows = db.rows(sql, {table});
    while (rows.next())
        columns.append(rows.text(0));
    return columns;
}

// The server folds the names of columns to lower case ("QQ" is "qq"
// there); SQLite takes them in either case.
qsizetype positionOf(const QStringList& columns, const QString& name) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// How one table is copied: its key and the source's columns, named as the
// source names them, which the target takes in any case.
struct TablePlan {
    QString table;
    QString key;
    bool inSource = false;
    QStringList columns;       // the key first
    QList<int> figures;        // positions in `columns` of the columns added up
    QStringList figureColumns; // their names
};

TablePlan planFor(Database& from, Database& to, const QString& table) {
    TablePlan plan;
    plan.table = table;
    plan.key = keyOf(to, table);
    plan.columns.append(plan.key);
    const QStringList source = columnsOf(from, table);
    const QStringList target = columnsOf(to, table);
    plan.inSource = !source.isEmpty();
    for (const QString& column : source) {
        if (column.compare(plan.key, Qt::CaseInsensitive) == 0)
            continue;
        // A column the target lacks would lose its values without a word.
        if (positionOf(target, column) < 0)
            throw DbError(
                QStringLiteral("目标数据库的表 %1 没有列 %2，无法照原样复制。").arg(table, column));
        plan.columns.append(column);
    }
    for (const QString& figure : figuresOf(table)) {
        const qsizetype at = positionOf(plan.columns, figure);
        if (at < 0)
            continue; // an older source without the column: nothing to add up
        plan.figures.append(int(at));
        plan.figureColumns.append(figure);
    }
    return plan;
}

// The rows of a table and the whole cents of each of its figure columns.
struct Tally {
    explicit Tally(const TablePlan& plan) : cents(plan.figures.size(), 0) {}
    qint64 rows = 0;
    QList<qint64> cents;
};

// The same reading of a row on either side.
void count(const Rows& row, const TablePlan& plan, Tally* tally) {
    ++tally->rows;
    for (qsizetype i = 0; i < plan.figures.size(); ++i)
        tally->cents[i] +=
            TextNumber::cents(TextNumber::leadingDouble(row.utf8(plan.figures.at(i))));
}

// Hands every row of the table to `each`, in key order, a part at a time.
void readInKeyOrder(Database& db, const TablePlan& plan,
                    const std::function<void(const Rows&)>& each) {
    const QString select =
        QStringLiteral("select %1 from %2").arg(plan.columns.join(u','), plan.table);
    const QString order = QStringLiteral(" order by %1 limit %2").arg(plan.key).arg(kRowsPerRead);
    const QString first = select + order;
    const QString after = select + QStringLiteral(" where %1 > ?").arg(plan.key) + order;
    std::optional<qint64> last;
    for (;;) {
        Rows rows = last ? db.rows(after, {*last}) : db.rows(first);
        int read = 0;
        while (rows.next()) {
            each(rows);
            last = rows.integer(0);
            ++read;
        }
        if (read < kRowsPerRead)
            return;
    }
}

// Inserts rows with their keys, many to a statement.
class RowWriter {
public:
    RowWriter(Database& db, const TablePlan& plan)
        : m_db(db), m_plan(plan),
          m_rowsPerInsert(std::max(1, kValuesPerInsert / int(plan.columns.size()))) {}

    void add(const Rows& row) {
        for (int c = 0; c < m_plan.columns.size(); ++c)
            m_values.append(row.value(c));
        if (++m_rows < m_rowsPerInsert)
            return;
        if (!m_full)
            m_full.emplace(m_db, insertFor(m_rows));
        run(*m_full);
    }

    void finish() {
        if (m_rows == 0)
            return;
        PreparedStatement rest(m_db, insertFor(m_rows));
        run(rest);
    }

private:
    QString insertFor(int rows) const {
        const QString one =
            u'(' + QStringList(m_plan.columns.size(), QStringLiteral("?")).join(u',') + u')';
        return QStringLiteral("insert into %1(%2) values %3")
            .arg(m_plan.table, m_plan.columns.join(u','), QStringList(rows, one).join(u','));
    }

    void run(PreparedStatement& statement) {
        statement.run(m_values);
        m_values.clear();
        m_rows = 0;
    }

    Database& m_db;
    const TablePlan& m_plan;
    const int m_rowsPerInsert;
    std::optional<PreparedStatement> m_full;
    QVariantList m_values;
    int m_rows = 0;
};

Tally copyTable(Database& from, Database& to, const TablePlan& plan) {
    // The target's own rows (the first operator a new database gets) give
    // way to the source's.
    to.exec(QStringLiteral("delete from %1").arg(plan.table));
    Tally tally(plan);
    if (!plan.inSource)
        return tally;
    if (plan.table == QLatin1String("lsdj") && Schema::holdsRepeatedOrderNumbers(from))
        Schema::allowRepeatedOrderNumbers(to);
    RowWriter writer(to, plan);
    readInKeyOrder(from, plan, [&](const Rows& row) {
        count(row, plan, &tally);
        writer.add(row);
    });
    writer.finish();
    return tally;
}

Tally tallyOf(Database& db, const TablePlan& plan) {
    Tally tally(plan);
    readInKeyOrder(db, plan, [&](const Rows& row) { count(row, plan, &tally); });
    return tally;
}

// New rows on the server take their keys from counters of their own, which
// the explicit keys of the copy did not move; SQLite's follow them by
// themselves.
void moveKeyCounters(Database& to, const TablePlan& plan) {
    if (!to.isServer())
        return;
    to.exec(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 1), "
                           "max(%1) is not null) from %2")
                .arg(plan.key, plan.table),
            {plan.table, plan.key});
}

TableReport checked(const TablePlan& plan, const Tally& source, const Tally& target) {
    if (source.rows != target.rows)
        throw DbError(QStringLiteral("核对不符：表 %1 复制前有 %2 行，复制后有 %3 行。已全部撤销。")
                          .arg(plan.table)
                          .arg(source.rows)
                          .arg(target.rows));
    TableReport report;
    report.table = plan.table;
    report.rows = source.rows;
    for (qsizetype i = 0; i < plan.figureColumns.size(); ++i) {
        if (source.cents.at(i) != target.cents.at(i))
            throw DbError(QStringLiteral("核对不符：表 %1 的列 %2 复制前合计 %3，复制后合计 %4。"
                                         "已全部撤销。")
                              .arg(plan.table, plan.figureColumns.at(i),
                                   centsText(source.cents.at(i)), centsText(target.cents.at(i))));
        report.sums.append({plan.figureColumns.at(i), source.cents.at(i)});
    }
    return report;
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The file a copy into a data folder is written to, under a name no start
// takes for a database, removed unless it is kept.
struct PartFile {
    explicit PartFile(const DataFolderFiles& folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = folder.file(
                QStringLiteral("mydb-%1.part")
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (OwnerOnly::createFile(path))
                return;
        }
        throw DbError(QStringLiteral("无法在 %1 中写入。").arg(nativePath(folder.folder())));
    }
    ~PartFile() {
        if (!kept)
            QFile::remove(path);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    QString path;
    bool kept = false;
};

} // namespace

Report copy(Database& from, Database& to, const QString& initialPassword,
            const TableCopied& progress) {
    QElapsedTimer timer;
    timer.start();
    Report report;
    report.from = from.location().url();
    report.to = to.location().url();

    // One snapshot of the source, however long the copy takes, even while
    // counters go on working on it.
    Transaction snapshot(from);
    if (from.isServer())
        from.exec(QStringLiteral("set transaction isolation level repeatable read"));

    Transaction transaction(to);
    to.lockSchema();
    if (DataStore::holdsTables(to))
        throw DbError(
            QStringLiteral("目标数据库 %1 中已有数据表：只能复制到空数据库。没有做任何改动。")
                .arg(report.to));
    const QStringList messages = DataStore::prepare(to, initialPassword);
    if (!messages.isEmpty())
        throw DbError(messages.join(u'\n'));

    QList<TablePlan> plans;
    QList<Tally> copied;
    for (const QString& table : Schema::ownTables()) {
        try {
            plans.append(planFor(from, to, table));
            copied.append(copyTable(from, to, plans.last()));
            moveKeyCounters(to, plans.last());
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("复制表 %1 时出错，已全部撤销：%2").arg(table, e.text()));
        }
        if (progress)
            progress(table, copied.last().rows);
    }
    for (qsizetype i = 0; i < plans.size(); ++i)
        report.tables.append(checked(plans.at(i), copied.at(i), tallyOf(to, plans.at(i))));
    // The row counts the engine planned its queries by were taken on empty tables.
    to.exec(QStringLiteral("analyze"));
    transaction.commit();
    report.milliseconds = timer.elapsed();
    return report;
}

Report toServer(const DataFolderFiles& source, const DatabaseLocation& server,
                const TableCopied& progress) {
    DatabaseLocation file;
    file.file = source.databasePath();
    if (!QFileInfo::exists(file.file))
        throw DbError(QStringLiteral("找不到数据库 %1").arg(nativePath(file.file)));
    Database from;
    from.openForReading(file);
    Database to;
    to.openServer(server);
    return copy(from, to, DataStore::initialPassword(source), progress);
}

Report toFolder(const DatabaseLocation& server, const DataFolderFiles& target,
                const TableCopied& progress) {
    const QString file = target.databasePath();
    if (QFileInfo::exists(file))
        throw DbError(
            QStringLiteral("%1 已经存在：只能复制到还没有数据库的数据文件夹。没有做任何改动。")
                .arg(nativePath(file)));
    Database from;
    from.openForReading(server);
    if (!OwnerOnly::makeFolder(target.folder()))
        throw DbError(QStringLiteral("无法创建文件夹 %1").arg(nativePath(target.folder())));
    PartFile part(target);
    Report report;
    {
        Database to;
        to.openFile(part.path);
        report = copy(from, to, DataStore::initialPassword(target), progress);
    }
    // A rename never replaces a file: a database that appeared meanwhile is
    // refused as the first look refused it.
    if (!QFile::rename(part.path, file))
        throw DbError(QStringLiteral("无法把复制好的数据库改名为 %1。没有做任何改动。")
                          .arg(nativePath(file)));
    part.kept = true;
    report.to = nativePath(file);
    return report;
}

QString centsText(qint64 cents) {
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace DatabaseCopy

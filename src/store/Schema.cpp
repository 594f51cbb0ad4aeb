#include "store/Schema.h"

#include "store/Database.h"
#include "store/PasswordHash.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Schema {
namespace {

// Column types differ per engine; the statements below name them through these.
QString autoKey(Database& db) {
    return db.isSqlite() ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                         : QStringLiteral("SERIAL PRIMARY KEY");
}

QString dateTimeType(Database& db) {
    return db.isSqlite() ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP");
}

bool canRead(Database& db, const QString& table) {
    try {
        db.exec(QStringLiteral("select * from %1 where 1=0").arg(table));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool hasColumn(Database& db, const QString& table, const QString& column) {
    QSqlQuery query = db.exec(QStringLiteral("select * from %1 where 1=0").arg(table));
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i) == column) // exact, case counts
            return true;
    }
    return false;
}

void tryExec(Database& db, const QString& sql, QStringList* messages) {
    try {
        db.exec(sql);
    } catch (const DbError& e) {
        messages->append(e.text());
    }
}

QString createYck(Database& db) {
    return QStringLiteral("CREATE TABLE yck(bh %1,kh varchar(40),sj %2,lx varchar(40),"
                          "je varchar(30),ye varchar(30),jsr varchar(30),bz varchar(100))")
        .arg(autoKey(db), dateTimeType(db));
}

QString createHxjl(Database& db) {
    return QStringLiteral("CREATE TABLE hxjl(bh %1,kh varchar(40),sj %2,je varchar(30),"
                          "sje varchar(30),jsr varchar(30),bz varchar(100))")
        .arg(autoKey(db), dateTimeType(db));
}

// psw holds a password hash, longer than the old varchar(30).
QString createCzqx(Database& db) {
    return QStringLiteral(
               "CREATE TABLE czqx(bh %1,logo varchar(40),zsxm varchar(30),tel varchar(20),"
               "psw varchar(255),gly varchar(1),ywdj varchar(1),pmj varchar(1),dysz varchar(1),"
               "khgl varchar(1),xzkh varchar(1),xgkh varchar(1),sckh varchar(1),dldj varchar(1),"
               "yck varchar(1),qkhx varchar(1),kd varchar(1),tjcx varchar(1),cdlsdj varchar(1),"
               "dclsdj varchar(1),sclsdj varchar(1),bfhy varchar(1))")
        .arg(autoKey(db));
}

void insertFirstOperator(Database& db, const QString& passwordHash) {
    QVariantList values{QStringLiteral("管理员"), QStringLiteral("管理员"), QStringLiteral("010"),
                        passwordHash};
    for (int i = 0; i < 17; ++i)
        values.append(QStringLiteral("1"));
    db.exec(QStringLiteral("insert into czqx(logo,zsxm,tel,psw,gly,ywdj,pmj,dysz,khgl,xzkh,"
                           "xgkh,sckh,dldj,yck,qkhx,kd,tjcx,cdlsdj,dclsdj,sclsdj,bfhy) "
                           "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values);
}

// The table and its first operator appear together or not at all: a start
// killed in between would otherwise leave a table that no start fills again.
// The hash is slow, so it is made before the transaction begins.
void createOperatorTable(Database& db, const QString& initialPassword, QStringList* messages) {
    try {
        const QString hash = PasswordHash::hash(initialPassword);
        db.inTransaction([&] {
            db.exec(createCzqx(db));
            insertFirstOperator(db, hash);
        });
    } catch (const DbError& e) {
        messages->append(e.text());
    }
}

// An operator table without a single row locks every operator out, and the
// program has no other way in. Earlier versions left such a table when a
// first start was killed; whoever could empty it could also write any row.
void refillEmptyOperatorTable(Database& db, const QString& initialPassword, QStringList* messages) {
    try {
        if (db.scalar(QStringLiteral("select count(*) from czqx")).toInt() > 0)
            return;
        const QString hash = PasswordHash::hash(initialPassword);
        db.inTransaction([&] { insertFirstOperator(db, hash); });
    } catch (const DbError& e) {
        messages->append(e.text());
    }
}

// Several columns in one ALTER is not portable; add them one at a time, together.
void addColumns(Database& db, const QString& table, const QStringList& columns,
                QStringList* messages) {
    try {
        db.inTransaction([&] {
            for (const QString& column : columns)
                db.exec(QStringLiteral("alter table %1 add %2 varchar(50)").arg(table, column));
        });
    } catch (const DbError& e) {
        messages->append(e.text());
    }
}

// --- numbered steps of our own ---------------------------------------------

struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
};

const IndexDef kLookupIndexes[] = {
    {"ix_lsdj_khmc", "lsdj", "khmc"},
    {"ix_djmx_dh", "djmx", "dh"},
    {"ix_yck_kh_bh", "yck", "kh, bh"},
    {"ix_hxjl_kh", "hxjl", "kh"},
    {"ix_ywkd_owner", "ywkd", "kh, ywlx, ywlb"},
    {"ix_pmj_owner", "pmj", "kh, jglx"},
    {"ix_custominfo_kh", "custominfo", "kh"},
    {"ix_czqx_logo", "czqx", "logo"},
};

// A shop of ten years holds a million orders: the history by date, the
// debts of all customers and the sales figures read covering indexes
// instead of walking the tables (the statistics read nothing else).
const IndexDef kReportIndexes[] = {
    {"ix_lsdj_sj", "lsdj", "sj"},
    {"ix_lsdj_debt", "lsdj", "khmc, xs, je, yh"},
    {"ix_djmx_items", "djmx", "ywlb, ywmc, sl, xj"},
    {"ix_djmx_areas", "djmx", "ywlx, mj, xj"},
};

const IndexDef kOrderNumberIndex{"ix_lsdj_dh", "lsdj", "dh"};

void createIndex(Database& db, const IndexDef& index, bool unique = false) {
    db.exec(QStringLiteral("create %1index if not exists %2 on %3(%4)")
                .arg(unique ? QStringLiteral("unique ") : QString(),
                     QString::fromLatin1(index.name), QString::fromLatin1(index.table),
                     QString::fromLatin1(index.columns)));
}

void stepIndexes(Database& db) {
    // An old database may already hold one order number twice; it keeps its
    // rows and gets a plain index, the screens still check before saving.
    const bool duplicateNumbers =
        db.scalar(QStringLiteral("select count(*) from (select dh from lsdj group by dh "
                                 "having count(*) > 1) d"))
            .toInt() > 0;
    createIndex(db, kOrderNumberIndex, !duplicateNumbers);
    for (const IndexDef& index : kLookupIndexes)
        createIndex(db, index);
}

void stepHashPasswords(Database& db) {
    QList<QPair<QVariant, QString>> clear;
    QSqlQuery query = db.exec(QStringLiteral("select bh, psw from czqx"));
    while (query.next()) {
        const QString stored = query.value(1).toString();
        if (!PasswordHash::isHashed(stored))
            clear.append({query.value(0), stored});
    }
    query = QSqlQuery();
    for (const auto& [bh, password] : std::as_const(clear))
        db.exec(QStringLiteral("update czqx set psw=? where bh=?"),
                {PasswordHash::hash(password), bh});
}

void stepReportIndexes(Database& db) {
    for (const IndexDef& index : kReportIndexes)
        createIndex(db, index);
    // Row counts per key let the engine skip ahead over repeated names.
    db.exec(QStringLiteral("analyze"));
}

struct Step {
    int number;
    void (*apply)(Database&);
};

const Step kSteps[] = {
    {1, stepIndexes},
    {2, stepHashPasswords},
    {3, stepReportIndexes},
};

void ensureVersionTable(Database& db) {
    db.exec(QStringLiteral("create table if not exists pavo_schema(step integer primary key, "
                           "applied varchar(30))"));
}

void runOwnSteps(Database& db, QStringList* messages) {
    ensureVersionTable(db);
    const int done = appliedStep(db);
    for (const Step& step : kSteps) {
        if (step.number <= done)
            continue;
        try {
            db.inTransaction([&] {
                step.apply(db);
                db.exec(QStringLiteral("insert into pavo_schema(step, applied) values(?, ?)"),
                        {step.number, Database::dateTimeText(QDateTime::currentDateTime())});
            });
        } catch (const DbError& e) {
            messages->append(e.text());
            return; // later steps may rely on this one
        }
    }
}

// A clear-text password may come back at any time, with a restored backup of
// an old version or a row written by hand: every start hashes what it finds.
void hashClearTextPasswords(Database& db, QStringList* messages) {
    try {
        db.inTransaction([&] { stepHashPasswords(db); });
    } catch (const DbError& e) {
        messages->append(e.text());
    }
}

} // namespace

void createBaseTables(Database& db) {
    db.inTransaction([&] {
        db.exec(QStringLiteral("create table custominfo(kh text, tel text, dz text)"));
        db.exec(QStringLiteral(
            "create table ywkd(kh text, ywlx text, ywlb text, yw text, dw text, dj text, tsj text)"));
        db.exec(QStringLiteral("create table pmj(kh text, jglx text, jg text, tsj text, by1 text)"));
        db.exec(QStringLiteral("create table lsdj(编号 %1, dh text, khmc text, lxdh text, sj %2, "
                               "je text, yh text, xs text, bz text, qk text)")
                    .arg(autoKey(db), dateTimeType(db)));
        db.exec(QStringLiteral("create table djmx(dh text, ywlx text, ywlb text, ywmc text, "
                               "dw text, cd text, hd text, dj text, sl text, mj text, xj text, "
                               "bz text)"));
    });
}

QStringList upgrade(Database& db, const QString& initialPassword) {
    QStringList messages;
    if (!canRead(db, QStringLiteral("yck")))
        tryExec(db, createYck(db), &messages);
    if (!canRead(db, QStringLiteral("hxjl")))
        tryExec(db, createHxjl(db), &messages);
    try {
        if (!hasColumn(db, QStringLiteral("custominfo"), QStringLiteral("QQ")))
            addColumns(db, QStringLiteral("custominfo"),
                       {QStringLiteral("fzr"), QStringLiteral("QQ"), QStringLiteral("zjm")},
                       &messages);
    } catch (const DbError& e) {
        messages.append(e.text());
    }
    try {
        if (!hasColumn(db, QStringLiteral("djmx"), QStringLiteral("shuchufei")))
            addColumns(db, QStringLiteral("djmx"),
                       {QStringLiteral("shuchufei"), QStringLiteral("xiangcefei")}, &messages);
    } catch (const DbError& e) {
        messages.append(e.text());
    }
    if (!canRead(db, QStringLiteral("czqx")))
        createOperatorTable(db, initialPassword, &messages);
    else
        refillEmptyOperatorTable(db, initialPassword, &messages);
    runOwnSteps(db, &messages);
    hashClearTextPasswords(db, &messages);
    return messages;
}

QStringList ownTables() {
    return {QStringLiteral("custominfo"), QStringLiteral("ywkd"), QStringLiteral("pmj"),
            QStringLiteral("lsdj"),       QStringLiteral("djmx"), QStringLiteral("yck"),
            QStringLiteral("hxjl"),       QStringLiteral("czqx")};
}

QString versionTable() {
    return QStringLiteral("pavo_schema");
}

QHash<QString, QString> ownIndexes() {
    QHash<QString, QString> indexes;
    const auto add = [&](const IndexDef& index) {
        indexes.insert(QString::fromLatin1(index.name), QString::fromLatin1(index.table));
    };
    add(kOrderNumberIndex);
    for (const IndexDef& index : kLookupIndexes)
        add(index);
    for (const IndexDef& index : kReportIndexes)
        add(index);
    return indexes;
}

int appliedStep(Database& db) {
    try {
        return db.scalar(QStringLiteral("select max(step) from pavo_schema")).toInt();
    } catch (const DbError&) {
        return 0;
    }
}

} // namespace Schema

/*
 * Checks what opening a data folder does to a new, old, half-made, damaged or locked database, and
 * how the layer above the engine binds values, reads rows, reports errors and rolls back. Most
 * tests build a state with FreshDatabase, or with TempDataFolder and makeOldDatabase, then look at
 * the result through repositories, plain queries or sqlite_master. Old states are written through
 * Database::openFile, which leaves the schema alone, while DataStore::open brings it up to date.
 * The test class has no fields, so each test sets up what it needs.
 */
#include "admin/OperatorRepository.h"
#include "customers/CustomerRepository.h"
#include "store/PasswordHash.h"
#include "store/ProfileFile.h"
#include "store/Schema.h"
#include "store/TextTable.h"
#include "TestData.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The condition 1=0 yields no rows, but the result still describes its columns, in table order.
// The table name is pasted into the statement because SQL cannot bind a name as a parameter, so
// pass only names fixed in the tests.
QStringList columns(Database& db, const QString& table) {
    QSqlQuery q = db.exec(QStringLiteral("select * from %1 where 1=0").arg(table));
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names.append(q.record().fieldName(i));
    return names;
}

// Gives one text per table, index or trigger, as type|name|sql. Sorting by name makes two dumps
// comparable as lists, whatever order the objects were created in.
QStringList schemaDump(Database& db) {
    QStringList rows;
    QSqlQuery q =
        db.exec(QStringLiteral("select type, name, sql from sqlite_master order by name"));
    while (q.next())
        rows.append(q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                    q.value(2).toString());
    return rows;
}

int count(Database& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

// An old shop database: the five installed tables as they came, plus czqx
// holding one operator with a clear-text password.
void makeOldDatabase(const DataFolderFiles& files, bool withQQ, bool withCzqx) {
    // openFile creates no tables itself; otherwise the plain create statements below would fail on
    // tables that exist already. withQQ decides which way the upgrade of custominfo goes, since QQ
    // is its marker column.
    Database db;
    db.openFile(files.databasePath());
    db.exec("create table custominfo(kh text, tel text, dz text)");
    if (withQQ)
        db.exec("alter table custominfo add QQ varchar(50)");
    db.exec(
        "create table ywkd(kh text, ywlx text, ywlb text, yw text, dw text, dj text, tsj text)");
    db.exec("create table pmj(kh text, jglx text, jg text, tsj text, by1 text)");
    // dh has no unique constraint here, which lets duplicateOrderNumbersKeepTheirRows store the
    // same number twice.
    db.exec("create table lsdj(编号 integer primary key autoincrement, dh text, khmc text, "
            "lxdh text, sj datetime, je text, yh text, xs text, bz text, qk text)");
    db.exec("create table djmx(dh text, ywlx text, ywlb text, ywmc text, dw text, cd text, "
            "hd text, dj text, sl text, mj text, xj text, bz text)");
    if (withCzqx) {
        // These are 22 columns, one fewer than the 23 that newDatabase expects in a database made
        // from scratch.
        db.exec("create table czqx(bh integer primary key autoincrement, logo text, zsxm text, "
                "tel text, psw text, gly text, ywdj text, pmj text, dysz text, khgl text, "
                "xzkh text, xgkh text, sckh text, dldj text, yck text, qkhx text, kd text, "
                "tjcx text, cdlsdj text, dclsdj text, sclsdj text, bfhy text)");
        // Only three columns are given, so the other rights of this operator stay NULL.
        db.exec("insert into czqx(logo, psw, gly) values('小王', 'abc', '1')");
    }
}

} // namespace

// Qt Test finds the tests as private slots. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, reading its values with QFETCH. The column
// names in both must match.
class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newDatabase();
    void oldDatabaseGainsMissingTables();
    void columnsAddedOnlyWhenMarkerColumnMissing();
    void secondStartChangesNothing();
    void emptyOperatorTableGetsTheFirstOperatorAgain();
    void clearTextPasswordsAreHashedAtEveryStart();
    void initialPasswordComesFromSetting();
    void notADatabaseIsRefused();
    void openFailuresSayWhy_data();
    void openFailuresSayWhy();
    void engineFailuresGetASentence_data();
    void engineFailuresGetASentence();
    void failingStatementsStartWithASentence_data();
    void failingStatementsStartWithASentence();
    void duplicateOrderNumbersKeepTheirRows();
    void quoteInNameIsJustACharacter();
    void transactionRollsBackEverything();
    void reportQueriesReadTheirIndexes_data();
    void reportQueriesReadTheirIndexes();
    void preparedStatementRunsAgainWithNewValues();
    void rowsReadWhatTheDriverReads();
    void bothReadPathsGiveTheSameRows();
    void keptStatementsStartAfresh();
    void storedTimesAreRead_data();
    void storedTimesAreRead();
};

void SchemaTest::newDatabase() {
    FreshDatabase f;
    QVERIFY2(f.upgradeMessages.isEmpty(), qPrintable(f.upgradeMessages.join('\n')));
    Database& db = f.db;
    // The comparisons cover the order as well as the names, so a column added in another place
    // fails here too.
    QCOMPARE(columns(db, "custominfo"),
             QStringList({"kh", "tel", "dz", "fzr", "QQ", "zjm", "xyed"}));
    QCOMPARE(columns(db, "djmx"), QStringList({"dh", "ywlx", "ywlb", "ywmc", "dw", "cd", "hd", "dj",
                                               "sl", "mj", "xj", "bz", "shuchufei", "xiangcefei"}));
    QCOMPARE(columns(db, "lsdj").first(), QString("编号"));
    QCOMPARE(columns(db, "yck"), QStringList({"bh", "kh", "sj", "lx", "je", "ye", "jsr", "bz"}));
    QCOMPARE(columns(db, "hxjl"), QStringList({"bh", "kh", "sj", "je", "sje", "jsr", "bz"}));
    QCOMPARE(columns(db, "czqx").size(), 23);
    QCOMPARE(columns(db, "czrz"), QStringList({"bh", "sj", "czy", "zj", "lx", "gjz", "nr"}));

    OperatorRepository operators(db);
    const QList<Operator> all = operators.all();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].login, QString("管理员"));
    QCOMPARE(all[0].fullName, QString("管理员"));
    QCOMPARE(all[0].telephone, QString("010"));
    QVERIFY(all[0].passwordHash.startsWith("$argon2id$"));
    // An argon2id hash contains a random salt, so it cannot be compared with a fixed text. verify
    // is asked twice, the second time with one digit changed, so that a verify accepting
    // everything would fail.
    QVERIFY(PasswordHash::verify(all[0].passwordHash, "835"));
    QVERIFY(!PasswordHash::verify(all[0].passwordHash, "836"));
    // The first operator must hold every right, or nobody could grant the missing ones.
    for (bool flag : all[0].flags)
        QVERIFY(flag);

    // Each index is looked up by name and must be there exactly once; a missing one gives a count
    // of 0.
    for (const char* index :
         {"ix_lsdj_dh", "ix_lsdj_khmc", "ix_djmx_dh", "ix_yck_kh_bh", "ix_hxjl_kh", "ix_ywkd_owner",
          "ix_pmj_owner", "ix_custominfo_kh", "ix_czqx_logo", "ix_lsdj_sj", "ix_lsdj_debt",
          "ix_djmx_items", "ix_djmx_areas"})
        QCOMPARE(count(db, QString("select count(*) from sqlite_master where name='%1'")
                               .arg(QLatin1String(index))),
                 1);
    // The same number is the row count of pavo_schema in secondStartChangesNothing. Both change
    // when a schema step is added.
    QCOMPARE(Schema::appliedStep(db), 4);

    // The order number is unique and the entry number counts up by itself.
    db.exec("insert into lsdj(dh, khmc, sj) values(?, ?, ?)",
            {"20250305101010", "guest",
             Database::dateTimeText(QDateTime(QDate(2025, 3, 5), QTime(10, 10, 10)))});
    // The refused insert must leave the table with its one row; the two queries below rely on
    // that, as they have no where clause.
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into lsdj(dh) values('20250305101010')"));
    QCOMPARE(db.scalar("select sj from lsdj").toString(), QString("2025-03-05 10:10:10"));
    QCOMPARE(db.scalar("select 编号 from lsdj").toInt(), 1);
}

// Starts from a file without yck, hxjl and the marker column QQ. The upgrade must create both
// tables and add fzr, QQ and zjm together, then xyed, while the existing operator keeps his login
// and his password still works.
void SchemaTest::oldDatabaseGainsMissingTables() {
    TempDataFolder dir;
    makeOldDatabase(dir.files(), false, true);
    Database db;
    const QStringList messages = DataStore::open(db, dir.files());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    QCOMPARE(columns(db, "yck").size(), 8);
    QCOMPARE(columns(db, "hxjl").size(), 7);
    QCOMPARE(columns(db, "custominfo"),
             QStringList({"kh", "tel", "dz", "fzr", "QQ", "zjm", "xyed"}));
    // czqx existed: no default operator, and the clear-text password is now a hash.
    OperatorRepository operators(db);
    QCOMPARE(operators.all().size(), 1);
    const Operator op = *operators.findByLogin("小王");
    // The right added later goes to the administrator alone.
    QVERIFY(!op.has(Permission::OverCreditLimit));
    QVERIFY(op.passwordHash.startsWith("$argon2id$"));
    // Verifying the old password shows that the stored text was hashed as it stood, so the
    // operator can log in as before.
    QVERIFY(PasswordHash::verify(op.passwordHash, "abc"));
}

void SchemaTest::columnsAddedOnlyWhenMarkerColumnMissing() {
    TempDataFolder dir;
    // With QQ present, fzr and zjm stay missing, yet xyed is still added: that column does not
    // depend on the marker.
    makeOldDatabase(dir.files(), true, true);
    Database db;
    DataStore::open(db, dir.files());
    // Only QQ is tested: a table that has it is left as it is.
    QCOMPARE(columns(db, "custominfo"), QStringList({"kh", "tel", "dz", "QQ", "xyed"}));
    // djmx is judged on its own, so it gains its columns even though custominfo was left without
    // some.
    QVERIFY(columns(db, "djmx").contains("xiangcefei"));
}

// Compares the whole schema text before and after a second open. The two counts catch what the
// schema text cannot show: a second default operator, or upgrade steps recorded twice.
void SchemaTest::secondStartChangesNothing() {
    TempDataFolder dir;
    QStringList before;
    {
        // The inner scope ends the first handle before the second one opens the same file, as two
        // starts of the program would.
        Database db;
        DataStore::open(db, dir.files());
        before = schemaDump(db);
    }
    Database db;
    QVERIFY(DataStore::open(db, dir.files()).isEmpty());
    QCOMPARE(schemaDump(db), before);
    QCOMPARE(count(db, "select count(*) from czqx"), 1);
    QCOMPARE(count(db, "select count(*) from pavo_schema"), 4);
}

// The state a first start killed between creating czqx and adding its
// operator left behind: no start may leave the shop locked out for good.
void SchemaTest::emptyOperatorTableGetsTheFirstOperatorAgain() {
    TempDataFolder dir;
    makeOldDatabase(dir.files(), false, true);
    {
        // openFile is used because DataStore::open would fill the empty table again, and the state
        // under test would be gone.
        Database db;
        db.openFile(dir.files().databasePath());
        db.exec("delete from czqx");
    }
    Database db;
    QVERIFY(DataStore::open(db, dir.files()).isEmpty());
    const QList<Operator> operators = OperatorRepository(db).all();
    QCOMPARE(operators.size(), 1);
    QCOMPARE(operators.first().login, QStringLiteral("管理员"));
    QVERIFY(PasswordHash::verify(operators.first().passwordHash, "835"));
    QVERIFY(operators.first().has(Permission::Admin));
    // One more start must find the operator just added and not add another, so the count below
    // stays at 1.
    db.close();
    Database again;
    DataStore::open(again, dir.files());
    QCOMPARE(count(again, "select count(*) from czqx"), 1);
}

void SchemaTest::clearTextPasswordsAreHashedAtEveryStart() {
    TempDataFolder dir;
    {
        Database db;
        DataStore::open(db, dir.files());
        // The row is added after the first start, when the schema steps are already recorded. The
        // next start must still hash it, so hashing cannot be tied to a schema step that runs
        // once.
        db.exec("insert into czqx(logo, psw) values('小王', 'abc')");
    }
    Database db;
    QVERIFY(DataStore::open(db, dir.files()).isEmpty());
    const Operator op = *OperatorRepository(db).findByLogin("小王");
    QVERIFY(op.passwordHash.startsWith("$argon2id$"));
    QVERIFY(PasswordHash::verify(op.passwordHash, "abc"));
}

void SchemaTest::initialPasswordComesFromSetting() {
    TempDataFolder dir;
    // The setting has to be in place before the first open, because that is when the operator and
    // its hash are created.
    ProfileFile(dir.files().bakIni()).writeString("Login", "InitialPassword", "2468");
    const QByteArray settingsBefore = dir.readFile("Bak.ini");
    Database db;
    DataStore::open(db, dir.files());
    const Operator admin = *OperatorRepository(db).findByLogin("管理员");
    QVERIFY(PasswordHash::verify(admin.passwordHash, "2468"));
    QVERIFY(!PasswordHash::verify(admin.passwordHash, "835"));
    // The file is compared byte for byte: a start reads the setting and must not rewrite, reorder
    // or remove it.
    QCOMPARE(dir.readFile("Bak.ini"), settingsBefore);

    TempDataFolder other;
    Database db2;
    DataStore::open(db2, other.files());
    QVERIFY(!QFile::exists(other.files().bakIni())); // the default is not written back
}

void SchemaTest::notADatabaseIsRefused() {
    TempDataFolder dir;
    const QByteArray junk("This is a note, not a database.\n");
    dir.writeFile("mydb.mdb", junk);
    Database db;
    QVERIFY_THROWS_EXCEPTION(DbError, DataStore::open(db, dir.files()));
    // A failed open must leave the handle closed and the file untouched, so a foreign file under
    // this name is neither used nor overwritten.
    QVERIFY(!db.isOpen());
    QCOMPARE(dir.readFile("mydb.mdb"), junk);
}

// Each row pairs a way to spoil the database with the sentence the user must see first. The kind
// is matched by the if chain in the test; a kind it does not know falls into the last branch, the
// missing folder.
void SchemaTest::openFailuresSayWhy_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a database") << "text"
                                    << "这个文件不是数据库文件。";
    QTest::newRow("damaged") << "damaged"
                             << "数据库文件已损坏，请从备份恢复。";
    QTest::newRow("locked by another program")
        << "locked"
        << "数据库正被其他程序占用，请关闭占用它的程序后再试。";
    QTest::newRow("folder missing")
        << "missing"
        << "无法打开数据库文件：文件或它所在的文件夹不存在，或者没有权限。";
}

void SchemaTest::openFailuresSayWhy() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempDataFolder dir;
    DataFolderFiles files = dir.files();
    // Declared outside the branches so that the lock taken in the locked case lasts until the open
    // below has failed.
    Database holder;
    if (kind == "text") {
        dir.writeFile("mydb.mdb", "This is a note, not a database.\n");
    } else if (kind == "damaged") {
        {
            Database db;
            DataStore::open(db, files);
        }
        // The schema's own page: nothing can be read any more.
        QByteArray bytes = dir.readFile("mydb.mdb");
        // The first 100 bytes are SQLite's file header and stay intact, so the file still passes
        // for a database and counts as damaged, not as a foreign file. Bytes 100 to 499 are
        // overwritten with the same number of bytes, so the file keeps its length.
        bytes.replace(100, 400, QByteArray(400, '\x5A'));
        dir.writeFile("mydb.mdb", bytes);
    } else if (kind == "locked") {
        DataStore::open(holder, files);
        holder.exec("PRAGMA locking_mode = EXCLUSIVE");
        // An exclusive transaction takes its lock at once, not at the first write. It is never
        // committed here, so the database stays occupied while the second handle tries to open it.
        holder.exec("begin exclusive");
        holder.exec("insert into custominfo(kh) values('x')");
    } else {
        // The folder above the database does not exist either, so the file cannot simply be
        // created.
        files = DataFolderFiles(dir.filePath("gone/deeper"));
    }
    Database db;
    try {
        // Reaching the line after this call is itself the failure, since all four kinds must
        // throw.
        DataStore::open(db, files);
        QFAIL("the database opened");
    } catch (const DbError& e) {
        QVERIFY2(e.text().startsWith(reason + QStringLiteral("\n文件：") +
                                     QDir::toNativeSeparators(files.databasePath()) + u'\n'),
                 qPrintable(e.text()));
        // The engine's own words follow.
        QVERIFY(e.text().size() > reason.size() + 3);
    }
    QVERIFY(!db.isOpen());
}

// The codes are SQLite result codes. Busy and locked share one sentence, and codes without a
// sentence of their own, 1 and 0 here, fall back to the general one.
void SchemaTest::engineFailuresGetASentence_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("busy") << 5 << "数据库正被其他程序占用，请关闭占用它的程序后再试。";
    QTest::newRow("locked") << 6 << "数据库正被其他程序占用，请关闭占用它的程序后再试。";
    QTest::newRow("read-only") << 8 << "数据库文件是只读的，无法写入。请检查文件和文件夹的权限。";
    // An extended code keeps the primary code in its low 8 bits: 10 | (3 << 8) is 778, and 778 &
    // 0xFF is 10 again, so the sentence for disk errors must be found.
    QTest::newRow("disk I/O, extended code")
        << (10 | (3 << 8)) << "读写数据库文件时出错，磁盘或网络驱动器可能有故障。";
    QTest::newRow("disk full") << 13 << "磁盘已满，数据没有保存。请腾出磁盘空间后再试。";
    QTest::newRow("constraint") << 19 << "数据与数据库中已有的记录冲突，没有保存。";
    QTest::newRow("syntax error: the general sentence") << 1 << "数据库操作失败。";
    QTest::newRow("no code (another driver)") << 0 << "数据库操作失败。";
}

void SchemaTest::engineFailuresGetASentence() {
    QFETCH(int, code);
    QFETCH(QString, sentence);
    const QString file = QStringLiteral("/shop/data/mydb.mdb");
    // The error is built from plain values, so no database has to be brought into each of these
    // states.
    const DbError error = DbError::fromEngine(code, QStringLiteral("engine words"), file);
    // The file's path only where the failure is about the file.
    const QString where = DbError::concernsFile(code)
                              ? QStringLiteral("\n文件：") + QDir::toNativeSeparators(file)
                              : QString();
    // The order is sentence, file if it matters, engine words in brackets. Which codes concern the
    // file is asked of concernsFile itself, so this test fixes the layout of the text and not that
    // choice.
    QCOMPARE(error.text(), sentence + where + QStringLiteral("\n（engine words）"));
    QCOMPARE(error.resultCode(), code & 0xFF);
}

void SchemaTest::failingStatementsStartWithASentence_data() {
    QTest::addColumn<bool>("throughRows"); // the engine's own handle, else the driver
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sentence");
    const QString general = QStringLiteral("数据库操作失败。");
    const QString conflict = QStringLiteral("数据与数据库中已有的记录冲突，没有保存。");
    // The test stores 'a' in this table beforehand, so this insert breaks the primary key. It is
    // used on both paths, which must give the same sentence.
    const QString duplicate = QStringLiteral("insert into once(k) values('a')");
    QTest::newRow("driver: syntax") << false << "selec 1" << general;
    QTest::newRow("driver: no such table") << false << "select * from nowhere" << general;
    QTest::newRow("driver: duplicate key") << false << duplicate << conflict;
    QTest::newRow("engine: syntax") << true << "selec 1" << general;
    QTest::newRow("engine: duplicate key") << true << duplicate << conflict;
}

void SchemaTest::failingStatementsStartWithASentence() {
    QFETCH(bool, throughRows);
    QFETCH(QString, sql);
    QFETCH(QString, sentence);
    FreshDatabase f;
    f.db.exec("create table once(k text primary key)");
    f.db.exec("insert into once(k) values('a')");
    try {
        // A duplicate key shows up only when the statement runs, so the path through rows has to
        // call next as well; just asking for the rows would not be enough.
        if (throughRows)
            f.db.rows(sql).next();
        else
            f.db.exec(sql);
        QFAIL("the statement ran");
    } catch (const DbError& e) {
        // The engine's English words only after the sentence, in brackets.
        QVERIFY2(e.text().startsWith(sentence + QStringLiteral("\n（")), qPrintable(e.text()));
        QVERIFY2(e.text().endsWith(u'）'), qPrintable(e.text()));
    }
}

// A shop may hold repeated order numbers from before the index existed. Opening must neither drop
// a row nor complain about them.
void SchemaTest::duplicateOrderNumbersKeepTheirRows() {
    TempDataFolder dir;
    makeOldDatabase(dir.files(), false, true);
    {
        Database db;
        db.openFile(dir.files().databasePath());
        db.exec("insert into lsdj(dh) values('1'), ('1')");
    }
    Database db;
    QVERIFY(DataStore::open(db, dir.files()).isEmpty());
    QCOMPARE(count(db, "select count(*) from lsdj"), 2);
    // The index must exist all the same. With '1' stored twice it cannot be a unique one, unlike
    // in a new database, where newDatabase sees the second insert refused.
    QCOMPARE(count(db, "select count(*) from sqlite_master where name='ix_lsdj_dh'"), 1);
}

void SchemaTest::quoteInNameIsJustACharacter() {
    FreshDatabase f;
    // A price row under the default name gives add something to copy for the new customer; the
    // last check of the test reads that copy.
    f.db.exec("insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) values(?,?,?,?,?,?,?)",
              {"系统默认", "数码", "冲印", "5寸", "张", "1.00", "1.00"});
    CustomerRepository customers(f.db);
    // Pasted into a statement, this name would end the text early and start a second statement.
    // Bound as a value it is only text, and it must come back unchanged from each query.
    const QString name = QStringLiteral("O'Brien's 影楼'; drop table lsdj; --");
    customers.add(Customer{name, "138", "", "", "", "ob"});
    QVERIFY(customers.exists(name));
    QCOMPARE(customers.find(name)->telephone, QString("138"));
    QCOMPARE(customers.names(), QStringList{name});
    QCOMPARE(count(f.db, "select count(*) from lsdj"), 0); // still there
    // The copied price is found under the full name, so the statement that copies the prices
    // handles the quotes as well.
    QCOMPARE(f.db.scalar("select tsj from ywkd where kh=?", {name}).toString(), QString("1.00"));
}

// Adding a customer writes to custominfo, ywkd and pmj. A trigger makes the last of these fail,
// and nothing of the others may remain.
void SchemaTest::transactionRollsBackEverything() {
    FreshDatabase f;
    f.db.exec("insert into pmj(kh,jglx,jg,tsj) values('系统默认','相纸','20','20')");
    // The trigger refuses every insert into pmj, so it can only be created after the default row
    // is in. That row is what add tries to copy, which sets the trigger off.
    f.db.exec("create trigger no_lines before insert on pmj begin "
              "select raise(abort, 'pmj is locked'); end");
    f.db.exec("insert into ywkd(kh,ywlx,ywlb,yw) values('系统默认','数码','冲印','5寸')");
    CustomerRepository customers(f.db);
    try {
        customers.add(Customer{"张三", "", "", "", "", "zs"});
        QFAIL("the add should fail");
    } catch (const DbError& e) {
        QVERIFY(e.text().contains("pmj is locked"));
    }
    QCOMPARE(count(f.db, "select count(*) from custominfo"), 0);
    QCOMPARE(count(f.db, "select count(*) from ywkd where kh='张三'"), 0);
    // A depth left above 0 would make later writes part of a transaction that nobody ends.
    QCOMPARE(f.db.transactionDepth(), 0);

    // An inner failure caught by outer code still cannot be committed as success.
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.inTransaction([&] {
        f.db.exec("insert into custominfo(kh) values('李四')");
        try {
            customers.add(Customer{"王五", "", "", "", "", ""});
        } catch (const DbError&) {
        }
    }));
    QCOMPARE(count(f.db, "select count(*) from custominfo"), 0);
}

// plan is a piece of the text SQLite gives for its query plan. COVERING means that the index holds
// every column the query needs, so the table itself is not read; adding a column to such a query
// can break that. The first query selects all columns, so it can only use a plain index.
void SchemaTest::reportQueriesReadTheirIndexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("plan");
    QTest::newRow("history of a period")
        << "select * from lsdj where sj between '2025-01-01 00:00:00' and '2025-01-31 23:59:59'"
        << "USING INDEX ix_lsdj_sj";
    QTest::newRow("debts of all customers")
        << "select khmc, sum(cast(xs as real) - (cast(je as real) - cast(yh as real))) from lsdj "
           "group by khmc"
        << "COVERING INDEX ix_lsdj_debt";
    QTest::newRow("debt of one customer")
        << "select sum(cast(xs as real) - cast(je as real)) from lsdj where khmc='a'"
        << "COVERING INDEX ix_lsdj_debt";
    QTest::newRow("items sold")
        << "select ywlb, ywmc, sum(cast(sl as real)), sum(cast(xj as real)) from djmx "
           "group by ywlb, ywmc"
        << "COVERING INDEX ix_djmx_items";
    QTest::newRow("areas sold")
        << "select ywlx, sum(cast(mj as real)), sum(cast(xj as real)) from djmx group by ywlx"
        << "COVERING INDEX ix_djmx_areas";
}

// Without the index each of these walks a table of millions of rows.
void SchemaTest::reportQueriesReadTheirIndexes() {
    QFETCH(QString, sql);
    QFETCH(QString, plan);
    FreshDatabase f;
    // The plan is asked for without running the query, so empty tables will do.
    QSqlQuery q = f.db.exec("explain query plan " + sql);
    QStringList steps;
    // Column 3 of the plan holds its readable text; the columns before it are numbers that link
    // the steps.
    while (q.next())
        steps.append(q.value(3).toString());
    QVERIFY2(steps.join('\n').contains(plan), qPrintable(steps.join('\n')));
}

void SchemaTest::preparedStatementRunsAgainWithNewValues() {
    FreshDatabase f;
    PreparedStatement insert(f.db, "insert into custominfo(kh, tel) values(?, ?)");
    // The quote in the value needs no doubling because it is bound; the count below writes it as a
    // literal and has to double it.
    insert.run({"a'b", "1"});
    // An invalid QVariant is stored as NULL, and the 1 bound by the run before must not linger.
    insert.run({"c", QVariant()});
    QCOMPARE(count(f.db, "select count(*) from custominfo where kh='a''b' and tel='1'"), 1);
    QVERIFY(f.db.scalar("select tel from custominfo where kh='c'").isNull());
    // The error must come from the constructor, before any run, so a caller cannot hold a
    // statement that was never prepared.
    QVERIFY_THROWS_EXCEPTION(DbError, PreparedStatement(f.db, "insert into nowhere values(?)"));
}

void SchemaTest::rowsReadWhatTheDriverReads() {
    FreshDatabase f;
    // ye gets an invalid QVariant and must be read back as NULL. je gets a number, though its
    // column stores text, and is read back as the text 12.5.
    f.db.exec(
        "insert into yck(kh,sj,je,ye) values(?,?,?,?)",
        {"甲'乙", f.db.dateTimeValue(QDateTime(QDate(2025, 3, 5), QTime(9, 0))), 12.5, QVariant()});
    f.db.exec("insert into yck(kh,je) values(?,?)", {"丙", 7});
    // Bound the way exec binds them: a text, a number, a date.
    Rows q = f.db.rows("select bh,kh,sj,je,ye from yck where kh in (?,?) and bh>=? order by bh",
                       {"甲'乙", "丙", 1});
    QVERIFY(q.next());
    QCOMPARE(q.integer(0), 1);
    QCOMPARE(q.text(1), QStringLiteral("甲'乙"));
    QCOMPARE(readDateTime(q.value(2)), QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    // Text columns hold numbers as text; NULL reads empty.
    QCOMPARE(q.text(3), QStringLiteral("12.5"));
    QVERIFY(q.text(4).isEmpty());
    // The text of a NULL and of an empty string look the same; only the invalid value tells them
    // apart.
    QVERIFY(!q.value(4).isValid());
    QVERIFY(q.next());
    QCOMPARE(q.text(3), QStringLiteral("7"));
    QVERIFY(!q.next());

    // Inside a transaction the rows written so far are seen; nothing after a rollback.
    f.db.beginTransaction();
    f.db.exec("insert into custominfo(kh) values('丁')");
    {
        // The inner scope ends this reading before the rollback, so no statement is still open on
        // the table when its rows are taken back.
        Rows inside = f.db.rows("select count(*) from custominfo where kh='丁'");
        QVERIFY(inside.next());
        QCOMPARE(inside.integer(0), 1);
    }
    f.db.rollback();
    QCOMPARE(count(f.db, "select count(*) from custominfo where kh='丁'"), 0);

    // The failure must come from rows itself, without a call to next, and a closed database must
    // throw as well rather than give an empty result.
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.rows("select * from nowhere"));
    Database closed;
    QVERIFY_THROWS_EXCEPTION(DbError, closed.rows("select 1"));
}

namespace {

// Every reading of every column of every row, as one text per row, and
// the rows as appendTo puts them into a table.
QStringList everyReading(Database& db, const QString& sql, const QVariantList& values) {
    // Must equal the number of columns in the query passed in, since every row is read up to this
    // index.
    constexpr int kColumns = 8;
    QStringList rows;
    TextTable table(kColumns);
    Rows q = db.rows(sql, values);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c) {
            // The type name is part of the text, so a number that one path gives as a text and the
            // other as a number counts as a difference.
            const QVariant v = q.value(c);
            cells.append(QStringLiteral("%1 null=%2 int=%3 %4:%5")
                             .arg(q.text(c))
                             .arg(q.utf8(c).isNull())
                             .arg(q.integer(c))
                             .arg(QString::fromLatin1(v.typeName()), v.toString()));
        }
        rows.append(cells.join(QStringLiteral(" | ")));
        q.appendTo(table, kColumns);
    }
    // The table rows follow after all the readings, so a result of n rows gives 2n entries: with 3
    // rows, 0 to 2 are readings and 3 to 5 are table rows.
    for (qsizetype r = 0; r < table.rowCount(); ++r)
        rows.append(table.rowTexts(r).join(u'|'));
    return rows;
}

} // namespace

// The engine's own handle and the driver (as any other engine is read) give
// the same texts and types: NULL reads as an empty text and 0.
void SchemaTest::bothReadPathsGiveTheSameRows() {
    FreshDatabase f;
    f.db.exec("create table mixed(t text, i integer, r real, n text, d datetime)");
    const QString insert = QStringLiteral("insert into mixed values(?,?,?,?,?)");
    f.db.exec(insert, {"甲'乙", 42, 12.5, QVariant(),
                       f.db.dateTimeValue(QDateTime(QDate(2025, 3, 5), QTime(9, 0)))});
    // An empty text is stored here, not NULL, and the two must stay distinct. The other odd values
    // are a text that starts with a number and a date column holding something that is no date.
    f.db.exec(insert, {"12.9元", -7, 3.0, "", "不是时间"});
    // 1e20 does not fit into 64 bits, so its integer reading is a case where the two paths could
    // easily differ.
    f.db.exec(insert, {QVariant(), QVariant(), 1e20, "x", QVariant()});
    // The third row has NULL in i, and NULL <> 5 would drop it; coalesce turns it into 0, so all
    // three rows pass. The computed columns have no declared type, so their type has to come from
    // the value.
    const QString sql = QStringLiteral("select t, i, r, n, d, i * 2, r / 4, t || '!' from mixed "
                                       "where coalesce(i, 0) <> ? order by rowid");
    const QStringList engine = everyReading(f.db, sql, {5});
    // From here on the same call reads through the driver; the data stay as they are, so any
    // difference comes from the reading.
    f.db.setReadThroughDriver(true);
    const QStringList driver = everyReading(f.db, sql, {5});
    QCOMPARE(driver, engine);
    // Three rows, each once as readings and once as a table row.
    QCOMPARE(engine.size(), 6);
    // A few readings spelled out, so that both paths cannot be wrong alike.
    QVERIFY2(engine.at(0).startsWith("甲'乙 null=0 int=0 QString:甲'乙 | 42 null=0 int=42 "
                                     "qlonglong:42 | 12.5 null=0 int=12 double:12.5 |  null=1 "
                                     "int=0 : | 2025-03-05 09:00:00 null=0 int=2025 QString:"),
             qPrintable(engine.at(0)));
    // 12.9 is cut to 12, not rounded. The real 3.0 keeps its decimal as text but prints as 3 from
    // the variant. The empty text shows null=0, where the NULL of the row before shows null=1.
    QVERIFY2(engine.at(1).startsWith("12.9元 null=0 int=12 QString:12.9元 | -7 null=0 int=-7 "
                                     "qlonglong:-7 | 3.0 null=0 int=3 double:3 |  null=0 int=0 "
                                     "QString: |"),
             qPrintable(engine.at(1)));
    QVERIFY2(engine.at(2).startsWith(" null=1 int=0 : | "), qPrintable(engine.at(2)));
    // Entry 3 is the first table row: 42 * 2 is 84, 12.5 / 4 is 3.125, and the NULL leaves nothing
    // between its two bars.
    QCOMPARE(engine.at(3), QStringLiteral("甲'乙|42|12.5||2025-03-05 09:00:00|84|3.125|甲'乙!"));

    QCOMPARE(f.db.scalar("select count(*) from mixed where n is null").toInt(), 1);
    QVERIFY(!f.db.scalar("select n from mixed where rowid=1").isValid());
    QVERIFY_THROWS_EXCEPTION(DbError, f.db.rows("select * from nowhere"));
}

void SchemaTest::keptStatementsStartAfresh() {
    // The same text asked again reuses its statement: each use sees only its
    // own values and the rows as they are now.
    FreshDatabase f;
    // Kept in one variable because a statement is reused only for the same text.
    const char* byName = "select kh,tel from custominfo where kh=? or tel=?";
    f.db.exec("insert into custominfo(kh,tel) values('甲','1'),('乙','2')");
    const auto names = [&](const QVariantList& values) {
        QStringList found;
        // Rows ends with each call, which frees the statement for the next use of the same text.
        Rows q = f.db.rows(byName, values);
        while (q.next())
            found.append(q.text(0));
        return found;
    };
    QCOMPARE(names({"甲", "2"}), QStringList({"甲", "乙"}));
    // Fewer values than before: the missing one is NULL, not the old "2".
    QCOMPARE(names({"甲"}), QStringList({"甲"}));
    {
        // Two at once of the same text, the first left half read.
        Rows outer = f.db.rows(byName, {"甲", "2"});
        QVERIFY(outer.next());
        QCOMPARE(names({"乙"}), QStringList({"乙"}));
        QVERIFY(outer.next());
        QCOMPARE(outer.text(0), QStringLiteral("乙"));
    }
    // Changes of rows and of the table itself are seen by a kept statement.
    f.db.exec("insert into custominfo(kh,tel) values('丙','2')");
    // The NULL for kh matches nothing, so both rows come from tel, one of them added since the
    // statement was first used.
    QCOMPARE(names({QVariant(), "2"}), QStringList({"乙", "丙"}));
    f.db.exec("alter table custominfo add column extra text");
    {
        // The new column goes to the end of the table, so tel is still at index 1.
        Rows all = f.db.rows("select * from custominfo where kh=?", {"丙"});
        QVERIFY(all.next());
        QCOMPARE(all.text(1), QStringLiteral("2"));
    }
    QCOMPARE(f.db.scalar("select count(*) from custominfo where tel=?", {"2"}).toInt(), 2);
    // A kept statement never holds the file: a write from elsewhere and a
    // clean close and reopen go through.
    const QString path = f.db.filePath();
    {
        Database other;
        other.openFile(path);
        other.exec("delete from custominfo where kh='甲'");
    }
    // Both values belonged to 甲 alone, whom the other handle has just deleted, so an empty list
    // shows that its write went through and is seen here.
    QCOMPARE(names({"甲", "1"}), QStringList());
    // A prepared statement belongs to its connection. After the file is opened again the same text
    // needs a new statement; one kept from before the close could not be used.
    f.db.close();
    f.db.openFile(path);
    QCOMPARE(names({"乙"}), QStringList({"乙"}));
}

// An invalid QDateTime as the expected value means that the text must be refused, not corrected to
// a nearby time.
void SchemaTest::storedTimesAreRead_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("stored form") << "2025-03-05 14:30:07"
                                 << QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7));
    // Midnight must be read as a valid time and not as a missing one, and February 29 exists in
    // 2024.
    QTest::newRow("midnight") << "2024-02-29 00:00:00"
                              << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("ISO with T") << "2025-03-05T14:30:07"
                                << QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7));
    // The day has to be checked against its month: 30 is in range for a day, but not in February.
    QTest::newRow("no such day") << "2025-02-30 10:00:00" << QDateTime();
    QTest::newRow("no such hour") << "2025-03-05 24:00:01" << QDateTime();
    QTest::newRow("letter in a field") << "2025-03-05 14:3x:07" << QDateTime();
    // A number conversion that allows a sign would take +3 for March, so each place has to be
    // checked for being a digit.
    QTest::newRow("sign in a field") << "2025-+3-05 14:30:07" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void SchemaTest::storedTimesAreRead() {
    QFETCH(QString, stored);
    QFETCH(QDateTime, expected);
    const QDateTime read = readDateTime(stored);
    // Validity is compared first, so that a refused text and a wrongly read one fail with
    // different messages; the times themselves matter only when one is expected.
    QCOMPARE(read.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(read, expected);
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"

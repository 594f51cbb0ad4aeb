/*
 * Writes and reads the rows of the audit table. record fills an Entry from the clock, the
 * connection and its arguments and passes it to write, which joins insertStatement with valuesOf;
 * read turns a Filter into a query and its rows back into entries. Columns and values are matched
 * by position throughout, so a change to one list must be made in its partner too.
 */
#include "store/AuditTrail.h"

#include "store/Database.h"
#include "store/Schema.h"

namespace AuditTrail {

namespace {

struct KindName {
    Kind kind;
    const char* text;
};

// These texts are stored in the rows and compared by the filter, so a reworded one no longer finds
// the rows written before. A kind without a line here would be recorded with an empty text.
const KindName kKinds[] = {
    {Kind::DeleteOrder, "删除订单"},
    {Kind::ResaveOrder, "重存订单"},
    {Kind::Deposit, "预存款"},
    {Kind::WriteOff, "欠款核销"},
    {Kind::ClearWriteOffs, "清除核销记录"},
    {Kind::PriceChange, "价格修改"},
    {Kind::RenameCustomer, "客户改名"},
    {Kind::DeleteCustomer, "删除客户"},
    {Kind::AddUser, "添加用户"},
    {Kind::DeleteUser, "删除用户"},
    {Kind::PermissionChange, "权限修改"},
    {Kind::PasswordReset, "重置密码"},
    {Kind::Restore, "数据还原"},
};

} // namespace

QString kindText(Kind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind)
            return QString::fromUtf8(k.text);
    }
    return {};
}

QStringList kindTexts() {
    QStringList texts;
    for (const KindName& k : kKinds)
        texts.append(QString::fromUtf8(k.text));
    return texts;
}

QString change(const QString& before, const QString& after) {
    return before + QStringLiteral(" → ") + after;
}

QString insertStatement() {
    return QStringLiteral("insert into %1(sj,czy,zj,lx,gjz,nr) values(?,?,?,?,?,?)")
        .arg(Schema::auditTable());
}

QVariantList valuesOf(const Database& db, const Entry& e) {
    // Six values for the six placeholders of insertStatement; the id is left out because the table
    // assigns it.
    return {db.dateTimeValue(e.time), e.operatorName, e.host, e.kind, e.key, e.content};
}

void record(Database& db, Kind kind, const QString& key, const QString& content) {
    Entry entry;
    entry.time = QDateTime::currentDateTime();
    entry.operatorName = db.actingOperator();
    entry.host = db.hostName();
    entry.kind = kindText(kind);
    entry.key = key;
    entry.content = content;
    write(db, entry);
}

void write(Database& db, const Entry& entry) {
    db.exec(insertStatement(), valuesOf(db, entry));
}

QList<Entry> read(Database& db, const Filter& filter) {
    // Conditions and values grow in step, so each placeholder meets its own value: with only from
    // and kind set, the query gets "where sj>=? and lx=?" and two values in that order.
    QStringList conditions;
    QVariantList values;
    if (filter.from) {
        conditions.append(QStringLiteral("sj>=?"));
        values.append(db.dateTimeValue(*filter.from));
    }
    if (filter.to) {
        conditions.append(QStringLiteral("sj<=?"));
        values.append(db.dateTimeValue(*filter.to));
    }
    if (!filter.operatorName.isEmpty()) {
        conditions.append(QStringLiteral("czy=?"));
        values.append(filter.operatorName);
    }
    if (!filter.kind.isEmpty()) {
        conditions.append(QStringLiteral("lx=?"));
        values.append(filter.kind);
    }
    QString sql = QStringLiteral("select bh,sj,czy,zj,lx,gjz,nr from %1").arg(Schema::auditTable());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Rows of the same moment are told apart by their id, which keeps their order the same from
    // one read to the next.
    sql += QStringLiteral(" order by sj,bh");
    QList<Entry> list;
    Rows q = db.rows(sql, values);
    while (q.next()) {
        list.append(Entry{q.integer(0), readDateTime(q.value(1)), q.text(2), q.text(3), q.text(4),
                          q.text(5), q.text(6)});
    }
    return list;
}

QStringList operators(Database& db) {
    QStringList names;
    Rows q = db.rows(QStringLiteral("select distinct czy from %1").arg(Schema::auditTable()));
    while (q.next())
        names.append(q.text(0));
    // Sorted here: the engines order Chinese names each their own way.
    names.sort();
    return names;
}

} // namespace AuditTrail

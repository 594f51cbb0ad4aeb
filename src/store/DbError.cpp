/*
 * Turns SQLite result codes and PostgreSQL SQLSTATEs into error values whose text an operator can
 * read. The factories choose a Chinese sentence, append the details they were given on further
 * lines, and store the code next to the text, so that callers decide about retries and duplicates
 * without parsing the sentence. A connection's last failure is read off its handle and goes
 * through the same path as a bare result code. The factories only return the error; throwing it is
 * left to the caller.
 */
#include "store/DbError.h"

#include <QDir>

#include <sqlite3.h>

namespace {

// Shared by both engines, so a duplicate reads the same from SQLite and from the server.
QString sentenceForConstraint() {
    return QStringLiteral("数据与数据库中已有的记录冲突，没有保存。");
}

} // namespace

QString DbError::sentenceFor(int resultCode) {
    // Extended result codes keep the primary code in their low byte: 2067
    // (SQLITE_CONSTRAINT_UNIQUE) is 0x813, and 0x13 is 19, SQLITE_CONSTRAINT.
    switch (resultCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序占用，请关闭占用它的程序后再试。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据没有保存。请腾出磁盘空间后再试。");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，无法写入。请检查文件和文件夹的权限。");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问数据库文件的权限。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错，磁盘或网络驱动器可能有故障。");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏，请从备份恢复。");
    case SQLITE_NOTADB:
        return QStringLiteral("这个文件不是数据库文件。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件：文件或它所在的文件夹不存在，或者没有权限。");
    case SQLITE_CONSTRAINT:
        return sentenceForConstraint();
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，数据库操作没有完成。请关闭其他程序后再试。");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，数据库无法保存。");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("数据库操作被中断，没有完成。");
    default:
        return QStringLiteral("数据库操作失败。");
    }
}

bool DbError::concernsFile(int resultCode) {
    switch (resultCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

DbError DbError::fromEngine(int resultCode, const QString& engineText, const QString& filePath) {
    QString text = sentenceFor(resultCode);
    if (!filePath.isEmpty() && concernsFile(resultCode))
        text += QStringLiteral("\n文件：") + QDir::toNativeSeparators(filePath);
    if (!engineText.isEmpty())
        text += QStringLiteral("\n（%1）").arg(engineText);
    DbError error(text);
    // Set after construction, since the constructor takes only the text. m_sqlState stays empty
    // here, so isWorthRetrying() is false for every SQLite failure, a busy database included.
    error.m_resultCode = resultCode & 0xFF;
    return error;
}

namespace {

QString serverSentence(const QString& state) {
    // The same two codes as in isWorthRetrying(); keep both places in step.
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return QStringLiteral("另一台电脑正在同时修改相同的数据，这次操作没有完成，请再试一次。");
    if (state == QLatin1String("55P03"))
        return QStringLiteral("数据正被另一台电脑占用，等待太久，这次操作没有完成，请稍后再试。");
    if (state == QLatin1String("57014"))
        return QStringLiteral("数据库服务器处理太久，这次操作没有完成，请稍后再试。");
    if (state == QLatin1String("23505"))
        return sentenceForConstraint();
    if (state == QLatin1String("53100"))
        return QStringLiteral("数据库服务器的磁盘已满，数据没有保存。");
    // A whole class by its prefix: 28000 and 28P01 both end here.
    if (state.startsWith(QLatin1String("28")))
        return QStringLiteral("无法登录数据库服务器：用户名或密码不对，或者没有权限。");
    if (state == QLatin1String("3D000"))
        return QStringLiteral("数据库服务器上没有这个数据库。");
    // Every failure the server reports carries a code: one without comes
    // from the client's side of the line, a connection that broke or timed out.
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) ||
        state.startsWith(QLatin1String("57P")))
        return QStringLiteral("与数据库服务器的连接断开了，这次操作没有完成。请检查网络和服务器。");
    if (state == QLatin1String("25006"))
        return QStringLiteral("数据库是只读的，无法写入。");
    return QStringLiteral("数据库操作失败。");
}

} // namespace

DbError DbError::fromServer(const QString& sqlState, const QString& serverText) {
    QString text = serverSentence(sqlState);
    if (!serverText.isEmpty())
        text += QStringLiteral("\n（%1）").arg(serverText.trimmed());
    DbError error(text);
    error.m_sqlState = sqlState;
    return error;
}

bool DbError::isWorthRetrying() const {
    return m_sqlState == QLatin1String("40001") || m_sqlState == QLatin1String("40P01");
}

bool DbError::isDuplicateKey() const {
    return m_sqlState == QLatin1String("23505") || m_resultCode == SQLITE_CONSTRAINT;
}

DbError DbError::fromConnection(sqlite3* connection, const QString& filePath) {
    // SQLite leaves the handle null when it had no memory even for the connection object, so there
    // is nothing to ask for a code.
    if (!connection)
        return fromEngine(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)), filePath);
    QString path = filePath;
    // An in-memory or temporary database has no file name; the path then stays empty and
    // fromEngine() leaves the file line out.
    if (path.isEmpty())
        path = QString::fromUtf8(sqlite3_db_filename(connection, "main"));
    // Code and message describe the connection's most recent call, so build the error before using
    // the connection again.
    return fromEngine(sqlite3_errcode(connection), QString::fromUtf8(sqlite3_errmsg(connection)),
                      path);
}

#include "store/DbError.h"

#include <QDir>

#include <sqlite3.h>

QString DbError::sentenceFor(int resultCode) {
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
        return QStringLiteral("数据与数据库中已有的记录冲突，没有保存。");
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
    error.m_resultCode = resultCode & 0xFF;
    return error;
}

DbError DbError::fromConnection(sqlite3* connection, const QString& filePath) {
    if (!connection)
        return fromEngine(SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)), filePath);
    QString path = filePath;
    if (path.isEmpty())
        path = QString::fromUtf8(sqlite3_db_filename(connection, "main"));
    return fromEngine(sqlite3_errcode(connection), QString::fromUtf8(sqlite3_errmsg(connection)),
                      path);
}

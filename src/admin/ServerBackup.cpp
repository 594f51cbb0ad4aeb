/*
 * Backs up a PostgreSQL database by running pg_dump and then pg_restore, one after the other in
 * the same QProcess. The step variable drives it: each tool's end either starts the next step or
 * ends the dump, and signals that arrive when the step is Idle or Done are ignored. The archive is
 * written to a part file, which gets its final name only after its table of contents has been
 * checked. Success and failure both end in finished(); a non-empty file() tells them apart.
 */
#include "admin/ServerBackup.h"

#include "admin/BackupFolder.h"
#include "store/DbError.h"
#include "store/Schema.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>

namespace {

// How long a killed tool may take to go.
constexpr int kKillWaitMs = 5000;

QString conninfoValue(const QString& value) {
    QString text = value;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // for a quote would itself be doubled. The value o'k becomes 'o\'k'.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

// The connection as pg_dump's --dbname takes it: the keywords of the
// program's own connection, each value quoted, so that no name is read as
// anything but itself. Parts left empty are the client's defaults, as they
// are for the program.
QString connectionString(const DatabaseLocation& location) {
    // Host db1 with port 5432 gives host='db1' port='5432' and so on. A port of 0 is left out,
    // like an empty text.
    QStringList parts;
    const auto add = [&parts](const char* keyword, const QString& value) {
        if (!value.isEmpty())
            parts.append(QLatin1String(keyword) + u'=' + conninfoValue(value));
    };
    add("host", location.host);
    if (location.port > 0)
        add("port", QString::number(location.port));
    add("dbname", location.name);
    add("user", location.user);
    add("service", location.service);
    add("connect_timeout", QStringLiteral("10"));
    add("application_name", QStringLiteral("pavotill-backup"));
    return parts.join(u' ');
}

// The shop's tables the archive's table of contents holds no data of.
QStringList tablesMissingFrom(const QString& contents) {
    QStringList missing;
    for (const QString& table : Schema::ownTables()) {
        // Matches a line such as "3021; 0 16402 TABLE DATA public czqx owner". The space after the
        // name keeps a table from being taken for a longer one that starts alike, and the
        // multiline option lets ^ match at each line.
        const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA \\S+ %1 ")
                                           .arg(QRegularExpression::escape(table)),
                                       QRegularExpression::MultilineOption);
        if (!entry.match(contents).hasMatch())
            missing.append(table);
    }
    return missing;
}

} // namespace

QString ServerBackupFileName(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".dump");
}

ServerDump::ServerDump(DatabaseLocation location, QString folder, QDateTime moment, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_folder(std::move(folder)),
      m_name(ServerBackupFileName(moment)) {
    m_timeout.setSingleShot(true);
    connect(&m_process, &QProcess::finished, this, &ServerDump::onToolFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &ServerDump::onToolError);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        abandon(QStringLiteral("%1 在 %2 分钟内没有完成，已停止。没有生成备份文件。")
                    .arg(m_process.program())
                    .arg(kStepTimeoutMinutes));
    });
}

ServerDump::~ServerDump() {
    if (m_step == Step::Idle || m_step == Step::Done)
        return;
    // Set before the kill, so that the signals raised while waiting do not make a half-destroyed
    // object emit finished(). The part is removed after the wait, when the tool should no longer
    // be writing to it.
    m_step = Step::Done;
    m_process.kill();
    m_process.waitForFinished(kKillWaitMs);
    QFile::remove(m_part);
}

void ServerDump::start() {
    // One object makes one dump: a second call does nothing, even after a failure.
    if (m_step != Step::Idle)
        return;
    try {
        m_part = BackupFolder::startPart(m_folder, m_name);
    } catch (const DbError& e) {
        // m_part is still empty here, so fail() has no file to remove.
        fail(e.text());
        return;
    }
    emit stepStarted(QStringLiteral("正在用 pg_dump 备份数据库服务器上的数据……"));
    // With --no-password the tool fails instead of waiting for input nobody can give. The
    // arguments go to the process as a list, without a shell, so the connection string needs only
    // its own quoting.
    runTool(Step::Dump, QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
             QStringLiteral("--file=") + m_part,
             QStringLiteral("--dbname=") + connectionString(m_location)});
}

void ServerDump::stop() {
    abandon(QStringLiteral("备份已停止，没有生成备份文件。"));
}

void ServerDump::runTool(Step step, const QString& program, const QStringList& arguments) {
    // Must be set before the process starts, because the handlers ignore signals while the step is
    // Idle. The timer restarts with each tool, so the check gets its full 60 minutes however long
    // the dump took.
    m_step = step;
    // Started before the tool: a tool that cannot start ends the step
    // inside start() already.
    m_timeout.start(kStepTimeoutMinutes * 60 * 1000);
    m_process.start(program, arguments);
}

void ServerDump::onToolError(QProcess::ProcessError error) {
    // Only a tool that failed to start is handled here, since no finished signal follows it. A
    // crash also raises finished, and onToolFinished() reports it with the tool's error output.
    if (error != QProcess::FailedToStart || m_step == Step::Idle || m_step == Step::Done)
        return;
    fail(QStringLiteral("无法运行 PostgreSQL 的 %1 程序，请安装 PostgreSQL 客户端"
                        "（postgresql-client）。没有生成备份文件。\n（%2）")
             .arg(m_process.program(), m_process.errorString()));
}

void ServerDump::onToolFinished(int exitCode, QProcess::ExitStatus status) {
    if (m_step == Step::Idle || m_step == Step::Done)
        return;
    m_timeout.stop();
    if (status != QProcess::NormalExit || exitCode != 0) {
        const QString said = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
        fail(QStringLiteral("%1 出错（%2），没有生成备份文件。\n%3")
                 .arg(m_process.program(),
                      status == QProcess::NormalExit ? QStringLiteral("退出码 %1").arg(exitCode)
                                                     : QStringLiteral("异常退出"),
                      said));
        return;
    }
    if (m_step == Step::Dump) {
        emit stepStarted(QStringLiteral("正在检查备份文件……"));
        runTool(Step::Check, QStringLiteral("pg_restore"), {QStringLiteral("--list"), m_part});
        return;
    }
    // Reached only after the check step, when the standard output holds pg_restore's listing.
    checkArchive();
}

void ServerDump::checkArchive() {
    const QStringList missing =
        tablesMissingFrom(QString::fromUtf8(m_process.readAllStandardOutput()));
    if (!missing.isEmpty()) {
        fail(QStringLiteral("数据库服务器上的这个数据库没有本软件的表（%1），没有生成备份文件。")
                 .arg(missing.join(QStringLiteral("、"))));
        return;
    }
    try {
        // m_file is set only if settle() returns; if it throws, the path stays empty and callers
        // see a failure.
        m_file = BackupFolder::settle(m_part, m_folder, m_name);
    } catch (const DbError& e) {
        fail(e.text());
        return;
    }
    m_step = Step::Done;
    emit finished();
}

void ServerDump::abandon(const QString& why) {
    // Stopping before the start or after the end does nothing and emits no second finished().
    if (m_step == Step::Idle || m_step == Step::Done)
        return;
    // Marked done first: the killed tool's own signals find nothing to do.
    m_step = Step::Done;
    m_process.kill();
    // Blocks for up to five seconds, so that the tool is normally gone before fail() removes its
    // part.
    m_process.waitForFinished(kKillWaitMs);
    fail(why);
}

void ServerDump::fail(const QString& why) {
    m_step = Step::Done;
    m_timeout.stop();
    if (!m_part.isEmpty())
        QFile::remove(m_part);
    // Stored before the signal, because receivers read failure() as soon as finished() arrives.
    m_failure = why;
    emit finished();
}

QString BackupServerDatabase(const DatabaseLocation& location, const QString& folder,
                             const QDateTime& moment) {
    ServerDump dump(location, folder, moment);
    QEventLoop loop;
    QObject::connect(&dump, &ServerDump::finished, &loop, &QEventLoop::quit);
    dump.start();
    // A dump that cannot start has already emitted finished() inside start(). A quit sent before
    // exec() has no effect, so entering the loop then would wait for ever.
    if (!dump.isFinished())
        loop.exec();
    if (dump.file().isEmpty())
        throw DbError(dump.failure());
    return dump.file();
}

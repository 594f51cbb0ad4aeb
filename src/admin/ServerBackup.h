#pragma once

#include "store/DatabaseLocation.h"

#include <QDateTime>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

// "yyyyMMddhhmmss.dump": the stem of BackupFileName, so that the backups of
// a shop sort by time whatever its engine, with the extension PostgreSQL's
// own documentation gives an archive of pg_dump's custom format. The name
// says at once that the file is no SQLite database: the restore page, which
// offers only ".mdb", never takes it.
QString ServerBackupFileName(const QDateTime& moment);

// One backup of a database on a PostgreSQL server into a backup folder:
// pg_dump writes the server's own archive beside the backup's name,
// `pg_restore --list` reads it back, and only then does it take its name, as
// BackupDatabase's copies do. Both tools run as processes of their own, so
// the caller's event loop goes on while the server is dumped. The server,
// port, user, database and service reach pg_dump on its command line; a
// password never does: pg_dump finds it where the program's own connection
// finds it (~/.pgpass, the service file, PGPASSWORD) and never asks for one.
class ServerDump : public QObject {
    Q_OBJECT
public:
    // How long each tool may run before it is stopped: a shop's years of
    // orders dump in minutes, but a server that stopped answering must not
    // hold the backup, or the program's exit, for ever.
    static constexpr int kStepTimeoutMinutes = 60;

    ServerDump(DatabaseLocation location, QString folder, QDateTime moment,
               QObject* parent = nullptr);
    // A dump still running is stopped and its part removed.
    ~ServerDump() override;
    ServerDump(const ServerDump&) = delete;
    ServerDump& operator=(const ServerDump&) = delete;

    // Starts the dump; finished() follows, also when it cannot even start
    // (then before start() returns).
    void start();
    // Stops a running dump; finished() follows at once, with the failure.
    void stop();
    bool isFinished() const { return m_step == Step::Done; }
    // The backup's path once finished well, empty otherwise.
    const QString& file() const { return m_file; }
    // Why no backup was made, with the tool's own words; empty when one was.
    const QString& failure() const { return m_failure; }

signals:
    // What is being done now, as the operator reads it.
    void stepStarted(const QString& text);
    void finished();

private:
    enum class Step { Idle, Dump, Check, Done };

    void runTool(Step step, const QString& program, const QStringList& arguments);
    void onToolFinished(int exitCode, QProcess::ExitStatus status);
    void onToolError(QProcess::ProcessError error);
    void checkArchive();
    // Ends a running tool, then the dump with `why`.
    void abandon(const QString& why);
    void fail(const QString& why);

    DatabaseLocation m_location;
    QString m_folder;
    QString m_name;
    QString m_part;
    QString m_file;
    QString m_failure;
    Step m_step = Step::Idle;
    QProcess m_process;
    QTimer m_timeout;
};

// Dumps the server database at `location` into `folder` with ServerDump and
// waits for the end in an event loop of its own. Returns the backup's path;
// throws DbError with the failure.
QString BackupServerDatabase(const DatabaseLocation& location, const QString& folder,
                             const QDateTime& moment);

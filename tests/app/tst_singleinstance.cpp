/*
 * Checks across real processes that a second copy of the program is refused while a first one
 * holds the lock file. The helper program PAVO_PROBE plays both parts: "hold" takes the lock and
 * waits, "start" goes through a program start with the given lock and data folder. The two process
 * tests keep lock and data in a temporary folder, so they don't disturb each other.
 */
#include "app/SingleInstanceGuard.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kRefusal = QStringLiteral("Pavo影楼冲印开单|程序已经正在运行，不能重复运行！");

// Starts a probe that takes the lock and keeps it until its input closes.
bool startHolder(QProcess& holder, const QString& lockPath) {
    holder.start(QStringLiteral(PAVO_PROBE), {QStringLiteral("hold"), lockPath});
    // The probe's line says that the lock is taken; going on before it arrives would let the
    // second process win the lock.
    if (!holder.waitForStarted() || !holder.waitForReadyRead())
        return false;
    return holder.readLine().trimmed() == "held";
}

struct Started {
    QString output;
    int exitCode = -1;
};

Started startProgram(const QString& lockPath, const QString& folder) {
    QProcess program;
    program.start(QStringLiteral(PAVO_PROBE), {QStringLiteral("start"), lockPath, folder});
    program.waitForFinished();
    return {QString::fromUtf8(program.readAllStandardOutput()), program.exitCode()};
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondProcessIsRefused();
    void crashedHolderDoesNotBlock();
    void defaultLockIsNamedAfterTheProgram();
};

void TestSingleInstance::secondProcessIsRefused() {
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("RunOnlyOnepavotill.lock");
    const QString folder = dir.filePath("data");
    QProcess holder;
    QVERIFY(startHolder(holder, lockPath));

    const Started refused = startProgram(lockPath, folder);
    QCOMPARE(refused.output.trimmed(), kRefusal);
    // A refusal exits with 0, so the printed message is what shows it.
    QCOMPARE(refused.exitCode, 0);
    // The second copy opened no file: not even the data folder was made.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(holder.state(), QProcess::Running);

    // End of input makes the holder finish, which frees the lock for the next start.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());
    QCOMPARE(holder.exitCode(), 0);
    const Started afterwards = startProgram(lockPath, folder);
    QVERIFY(!afterwards.output.contains(kRefusal));
    // The database file shows that this start got past the lock.
    QVERIFY(QFileInfo::exists(folder + "/mydb.mdb"));
}

void TestSingleInstance::crashedHolderDoesNotBlock() {
    QTemporaryDir dir;
    const QString lockPath = dir.filePath("RunOnlyOnepavotill.lock");
    QProcess holder;
    QVERIFY(startHolder(holder, lockPath));
    // A killed process cannot clean up, so its lock file stays behind, as checked below; the next
    // start must still get through.
    holder.kill();
    QVERIFY(holder.waitForFinished());
    QVERIFY(QFileInfo::exists(lockPath));
    const Started started = startProgram(lockPath, dir.filePath("data"));
    QVERIFY2(!started.output.contains(kRefusal), qPrintable(started.output));
    QVERIFY(QFileInfo::exists(dir.filePath("data/mydb.mdb")));
}

void TestSingleInstance::defaultLockIsNamedAfterTheProgram() {
    const QFileInfo lock(SingleInstanceGuard::defaultLockPath());
    QCOMPARE(lock.fileName(), QStringLiteral("RunOnlyOnepavotill.lock"));
    QVERIFY(lock.dir().exists());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

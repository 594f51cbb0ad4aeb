/*
 * Starts a program and waits without a time limit; a failed start or a crash returns the result
 * untouched, with exit code -1 and empty texts.
 */
#include "ToolRun.h"

#include <QProcess>

ToolRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

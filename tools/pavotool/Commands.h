#pragma once

#include <QStringList>
#include <QTextStream>

// One pavotool sub-command: receives its own arguments (the command name
// removed) and returns the process exit code.
struct ToolIo {
    QTextStream& out;
    QTextStream& err;
    QString database; // --database URL: the server database instead of the folder's file
};

using ToolCommand = int (*)(QStringList arguments, ToolIo io);

int runInitDb(QStringList arguments, ToolIo io);
int runReceipt(QStringList arguments, ToolIo io);
int runMeasure(QStringList arguments, ToolIo io);
int runScan(QStringList arguments, ToolIo io);
int runBusinessScan(QStringList arguments, ToolIo io);
int runBackup(QStringList arguments, ToolIo io);
int runResetPassword(QStringList arguments, ToolIo io);
int runGenDemo(QStringList arguments, ToolIo io);
int runCopyDb(QStringList arguments, ToolIo io);
int runStatement(QStringList arguments, ToolIo io);

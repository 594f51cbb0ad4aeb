#pragma once

#include <QString>
#include <QStringList>

// One finished run of a command-line program.
struct ToolRun {
    int exitCode = -1; // -1 when it did not end normally
    QString out;
    QString err;
};

// Runs `program` with `arguments` to its end.
ToolRun runProgram(const QString& program, const QStringList& arguments);

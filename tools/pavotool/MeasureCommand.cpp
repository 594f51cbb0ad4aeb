#include "Commands.h"
#include "MeasureWalk.h"

#include <QFile>

#include <cstdio>

int runMeasure(QStringList arguments, ToolIo io) {
    std::vector<std::string> localArguments;
    for (const QString& argument : arguments)
        localArguments.push_back(QFile::encodeName(argument).toStdString());
    // The walk writes to the standard streams itself; keep what went before.
    io.out.flush();
    io.err.flush();
    const int code = measurePaths(localArguments, stdout, stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}

/*
 * Copies a whole shop database between a data folder and a server, in either direction. The two
 * arguments decide the direction: the one that reads as a URL is the server, the other a folder.
 * The server URL is parsed before anything is copied, and the report is printed only once the copy
 * has returned, so a copy that throws DbError leaves standard output empty.
 */
#include "Commands.h"

#include "admin/DatabaseCopy.h"
#include "app/DataFolder.h"
#include "store/DatabaseLocation.h"
#include "store/DataStore.h"
#include "store/DbError.h"

#include <QDir>

namespace {

const char* const kUsage =
    "usage: pavotool copy-db --from DIR --to postgresql://USER@HOST:PORT/NAME\n"
    "       pavotool copy-db --from postgresql://USER@HOST:PORT/NAME --to DIR\n";

// A server is named by its URL, a data folder by its path.
bool isUrl(const QString& text) {
    // A drive path such as C:/shop has a single slash after its colon and so still counts as a
    // folder.
    return text.contains(QLatin1String("://"));
}

void printReport(QTextStream& out, const DatabaseCopy::Report& report) {
    out << "从 " << report.from << '\n' << "复制到 " << report.to << '\n';
    for (const DatabaseCopy::TableReport& table : report.tables) {
        out << "  " << table.table.leftJustified(10)
            << QString::number(table.rows).rightJustified(9) << " 行";
        for (const DatabaseCopy::ColumnSum& sum : table.sums)
            out << "  " << sum.column << " 合计 " << DatabaseCopy::centsText(sum.cents);
        out << '\n';
    }
    out << "两边的行数和金额合计一致。用时 "
        << QString::number(double(report.milliseconds) / 1000.0, 'f', 1) << " 秒\n";
}

} // namespace

int runCopyDb(QStringList arguments, ToolIo io) {
    QString error;
    const QString what = QStringLiteral("a folder or a URL");
    const QString from = DataFolder::takeValue(&arguments, QStringLiteral("--from"), what, &error);
    const QString to = DataFolder::takeValue(&arguments, QStringLiteral("--to"), what, &error);
    // Exactly one side is a server; --database would name a third database.
    if (!error.isEmpty() || !arguments.isEmpty() || from.isEmpty() || to.isEmpty() ||
        isUrl(from) == isUrl(to) || !io.database.isEmpty()) {
        // Both bad syntax and two sides of the same kind end here, with exit code 2; failures
        // after this point return 1.
        io.err << kUsage;
        return 2;
    }
    const bool toServer = isUrl(to);
    const std::optional<DatabaseLocation> server =
        DatabaseLocation::fromUrl(toServer ? to : from, &error);
    if (!server) {
        io.err << "复制失败：" << error << '\n';
        return 1;
    }
    // A relative folder is resolved against the current working directory.
    const DataFolderFiles folder(QDir(toServer ? from : to).absolutePath());
    // Progress goes to the error stream, which leaves the output stream to the final report. The
    // flush makes each table's line appear while the copy is still running.
    const auto progress = [&io](const QString& table, qint64 rows) {
        io.err << "已复制 " << table << "：" << rows << " 行\n";
        io.err.flush();
    };
    try {
        printReport(io.out, toServer ? DatabaseCopy::toServer(folder, *server, progress)
                                     : DatabaseCopy::toFolder(*server, folder, progress));
    } catch (const DbError& e) {
        io.err << "复制失败：" << e.text() << '\n';
        return 1;
    }
    return 0;
}

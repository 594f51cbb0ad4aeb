/*
 * Opens the shop's database in the chosen data folder, or at the --database URL, through
 * DataStore::open and prints its URL; messages from opening go to the error stream and fail the
 * command.
 */
#include "Commands.h"

#include "app/DataFolder.h"
#include "store/Database.h"
#include "store/DataStore.h"

int runInitDb(QStringList arguments, ToolIo io) {
    QString error;
    const QString option = DataFolder::takeOption(&arguments, &error);
    // Whatever takeOption leaves in the list is unknown to this command, so one stray word is
    // refused.
    if (!error.isEmpty() || !arguments.isEmpty()) {
        io.err << "usage: pavotool init-db [--data-dir DIR]\n";
        return 2;
    }
    DataFolderFiles files(DataFolder::resolve(option));
    files.setDatabaseUrl(io.database);
    Database db;
    try {
        const QStringList messages = DataStore::open(db, files);
        for (const QString& message : messages)
            io.err << message << '\n';
        // A script that sets up a shop must learn that a step failed.
        if (!messages.isEmpty())
            return 1;
    } catch (const DbError& e) {
        io.err << DataStore::connectionFailedText() << '\n' << e.text() << '\n';
        return 1;
    }
    io.out << db.location().url() << '\n';
    return 0;
}

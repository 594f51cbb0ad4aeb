#include "app/DataFolder.h"
#include "app/Prompter.h"
#include "store/DataStore.h"
#include "store/Database.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pavotill"));
    QApplication::setOrganizationName(QStringLiteral("Pavo"));

    QStringList arguments = QApplication::arguments();
    QString error;
    const QString folder = DataFolder::resolve(DataFolder::takeOption(&arguments, &error));
    const QString title = QStringLiteral("Pavo影楼冲印开单软件 V4.3");
    MessageBoxPrompter prompter;
    if (!error.isEmpty()) {
        prompter.inform(nullptr, title, error, true);
        return 2;
    }

    Database db;
    try {
        const QStringList messages = DataStore::open(db, DataFolderFiles(folder));
        for (const QString& message : messages)
            prompter.inform(nullptr, title, message, true);
    } catch (const DbError&) {
        prompter.inform(nullptr, title, DataStore::connectionFailedText(), true);
        return 1;
    }
    return 0;
}

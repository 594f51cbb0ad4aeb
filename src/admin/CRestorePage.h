#pragma once

#include <QWidget>

struct AppContext;
class QLineEdit;

// Restores the database from a backup file after checking it.
class CRestorePage : public QWidget {
    Q_OBJECT
public:
    explicit CRestorePage(AppContext& context, QWidget* parent = nullptr);

signals:
    // The data on disk no longer matches what the program holds in memory:
    // the program must end.
    void restored();

private:
    void chooseFile();
    void restoreNow();

    AppContext& m_context;
    QLineEdit* m_file;
};

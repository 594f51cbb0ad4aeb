#pragma once

#include <QWidget>

struct AppContext;
class QCheckBox;
class QLineEdit;

// Backs the database up now and keeps the backup folder and the automatic
// backup at exit.
class CBackupPage : public QWidget {
    Q_OBJECT
public:
    explicit CBackupPage(AppContext& context, QWidget* parent = nullptr);

private:
    void chooseFolder();
    void backUpNow();
    void saveSettings();

    AppContext& m_context;
    QLineEdit* m_folder;
    QCheckBox* m_autoBackup;
};

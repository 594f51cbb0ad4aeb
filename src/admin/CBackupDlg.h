#pragma once

#include <QDialog>

struct AppContext;
class CBackupPage;
class CRestorePage;
class QTabWidget;

// "数据备份": the backup page and the restore page on two tabs.
class CBackupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBackupDlg(AppContext& context, QWidget* parent = nullptr);

    CBackupPage* backupPage() const { return m_backupPage; }
    CRestorePage* restorePage() const { return m_restorePage; }
    QTabWidget* tabs() const { return m_tabs; }
    // True once a backup has been restored; the program must then end.
    bool restored() const { return m_restored; }

private:
    QTabWidget* m_tabs;
    CBackupPage* m_backupPage;
    CRestorePage* m_restorePage;
    bool m_restored = false;
};

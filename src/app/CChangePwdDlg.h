#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;

// Lets the logged-in operator change his own password.
class CChangePwdDlg : public QDialog {
    Q_OBJECT
public:
    explicit CChangePwdDlg(AppContext& context, QWidget* parent = nullptr);

private:
    QLineEdit* passwordEdit(int ctrlId, const QString& name);
    void change();

    AppContext& m_context;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
};

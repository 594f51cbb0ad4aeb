#pragma once

#include <QDialog>

#include <memory>

struct AppContext;
class QLineEdit;

// Lets the logged-in operator change his own password.
class CChangePwdDlg : public QDialog {
    Q_OBJECT
public:
    explicit CChangePwdDlg(AppContext& context, QWidget* parent = nullptr);

    // Right after a login with the initial password: the old password is the
    // one just typed, and the operator must choose a new one to go on.
    static std::unique_ptr<CChangePwdDlg>
    required(AppContext& context, const QString& typedPassword, QWidget* parent = nullptr);

private:
    QLineEdit* passwordEdit(int ctrlId, const QString& name);
    void change();

    AppContext& m_context;
    bool m_required = false;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
};

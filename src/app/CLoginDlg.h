#pragma once

#include <QDialog>

struct AppContext;
class QComboBox;
class QLineEdit;

// The login dialog: the list of login names (a name may also be typed) and
// the password. Its results are empty unless 确定 was pressed.
class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLoginDlg(AppContext& context, QWidget* parent = nullptr);

    const QString& loginName() const { return m_loginName; }
    const QString& password() const { return m_password; }

    static QString hintText(const QString& initialPassword);

    void accept() override;

private:
    void buildControls();
    void fillLoginNames();

    AppContext& m_context;
    QComboBox* m_names = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QString m_loginName;
    QString m_password;
};

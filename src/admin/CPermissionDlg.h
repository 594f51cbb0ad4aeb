#pragma once

#include "admin/UserAdmin.h"
#include "core/Operator.h"

#include <QDialog>

#include <functional>

struct AppContext;
class CGridCtrl;
template <typename Row> class RowListModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The administrator's list of operators and their seventeen rights. Every
// change is written at once; there is no separate save.
class CPermissionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPermissionDlg(AppContext& context, QWidget* parent = nullptr);

    CGridCtrl* userGrid() const { return m_users; }
    QTreeWidget* permissionTree() const { return m_tree; }
    // The tree item of a permission.
    QTreeWidgetItem* permissionItem(Permission permission) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildTree();
    QLineEdit* lineEdit(int ctrlId, const QString& name);
    void fillUsers();
    int focusedRow() const;
    void showUser(int row);
    void clearUser();
    void setChecks(const std::array<bool, kPermissionCount>& flags);
    std::array<bool, kPermissionCount> checkedFlags() const;
    void passwordResetToggled(bool on);
    UserAdmin::Details typedDetails() const;
    // Runs one change of the table; shows a refusal or a database error and
    // returns false for them.
    bool applied(const std::function<UserAdmin::Outcome()>& work);
    void addUser();
    void deleteUser();
    void changeUser();
    void showDatabaseError(const QString& text);

    AppContext& m_context;
    CGridCtrl* m_users = nullptr;
    RowListModel<Operator>* m_rows = nullptr; // the users the grid shows
    QTreeWidget* m_tree = nullptr;
    QLabel* m_rightsOf = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_fullName = nullptr;
    QLineEdit* m_telephone = nullptr;
    QCheckBox* m_resetPassword = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeat = nullptr;
};

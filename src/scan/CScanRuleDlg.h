#pragma once

#include "scan/ScanRules.h"

#include <QDialog>

template <typename Row> class RowListModel;

struct AppContext;
class CGridCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;

// 扫描规则 of the area scan: the quantity suffixes and the keyword table of
// processing types. Only the close box keeps the changes; Enter and Esc leave
// without writing anything.
class CScanRuleDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScanRuleDlg(AppContext& context, QWidget* parent = nullptr);

    // The rules as the table shows them now.
    QList<ScanRule> rules() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildGrid();
    void loadSettings();
    void loadTypes();
    void loadRules();
    bool acceptableKeyword(const QString& keyword);
    void addRule();
    void insertRule();
    void deleteRule();
    void clearRules();
    void moveRule(int step);
    // The index of the chosen rule; -1 when none is chosen.
    int chosenIndex() const;
    void save();

    AppContext& m_context;
    QCheckBox* m_quantityOn = nullptr;
    QLineEdit* m_suffixes = nullptr;
    QCheckBox* m_typeOn = nullptr;
    QLineEdit* m_keyword = nullptr;
    QComboBox* m_types = nullptr;
    CGridCtrl* m_grid = nullptr;
    RowListModel<ScanRule>* m_rules = nullptr; // the rules the grid shows
};

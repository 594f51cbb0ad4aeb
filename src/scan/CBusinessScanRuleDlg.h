#pragma once

#include "scan/BusinessScan.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
template <typename Row> class RowListModel;
class QCheckBox;
class QComboBox;
class QLineEdit;

// 业务扫描规则: keywords standing for businesses of the list, and the two
// quantity switches. Saved however the dialog is left.
class CBusinessScanRuleDlg : public QDialog {
    Q_OBJECT
public:
    CBusinessScanRuleDlg(AppContext& context, QList<BusinessEntry> businesses,
                         QWidget* parent = nullptr);

    QList<BusinessRule> rules() const;

public slots:
    void done(int result) override;

private:
    void buildControls();
    void loadSettings();
    void fillCategories();
    void fillNames(int categoryIndex);
    void addRule();
    void deleteRule();

    AppContext& m_context;
    BusinessScanSettings m_settings; // as read when the dialog opened
    QList<BusinessEntry> m_businesses;
    QCheckBox* m_albumQuantity = nullptr;
    QCheckBox* m_singleQuantity = nullptr;
    QLineEdit* m_keyword = nullptr;
    QComboBox* m_categories = nullptr;
    QComboBox* m_names = nullptr;
    CGridCtrl* m_grid = nullptr;
    RowListModel<BusinessRule>* m_rules = nullptr; // the rules the grid shows
};

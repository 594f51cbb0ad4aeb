#pragma once

#include "scan/BusinessScan.h"
#include "store/BackgroundTask.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
class Order;
class QCheckBox;
class QLabel;
class QLineEdit;

// 扫描业务: recognises businesses of the price list from the name of a chosen
// folder and of its direct entries, and appends them to the order on return.
class CBusinessScanDlg : public QDialog {
    Q_OBJECT
public:
    CBusinessScanDlg(AppContext& context, const QString& priceOwner, Order& order,
                     QWidget* parent = nullptr);

    const QList<BusinessEntry>& businesses() const { return m_entries; }

public slots:
    void done(int result) override;

private:
    void buildControls();
    QWidget* buildFolderRow();
    QWidget* buildTotalsRow();
    void loadBusinesses(const QString& owner);
    void storeSwitches();
    void chooseFolder();
    void scan();
    void showList();
    void deleteFocusedLine();
    void clearRecords();
    void openRules();
    void returnLines();

    AppContext& m_context;
    Order& m_order;
    QList<BusinessEntry> m_entries; // loaded once, when the dialog opens
    BusinessScanList m_list;
    // Reads the folder; a folder that never answers is left behind.
    BackgroundTask m_listing{this};
    bool m_scanning = false;
    QString m_folder;
    QLineEdit* m_folderEdit = nullptr;
    QCheckBox* m_albums = nullptr;
    QCheckBox* m_singles = nullptr;
    QCheckBox* m_subfolders = nullptr;
    CGridCtrl* m_grid = nullptr;
    QLabel* m_totalQuantity = nullptr;
    QLabel* m_totalMoney = nullptr;
    QLabel* m_status = nullptr;
};

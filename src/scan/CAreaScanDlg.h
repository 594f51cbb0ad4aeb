#pragma once

#include "scan/AreaScan.h"

#include <QDialog>
#include <QStringList>

#include <memory>

struct AppContext;
class AreaScanRun;
class CGridCtrl;
class Order;
class QCheckBox;
class ScanListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// 自动扫描面积: measures the images of a folder (or one file) into lines
// priced by the square metre, and appends them to the order on return. The
// walk runs on a thread of its own, so the window answers while it works and
// the scan can be stopped; what was measured until then stays in the list.
class CAreaScanDlg : public QDialog {
    Q_OBJECT
public:
    CAreaScanDlg(AppContext& context, const QString& customer, bool ownPrices, Order& order,
                 QWidget* parent = nullptr);
    ~CAreaScanDlg() override;

    const AreaScanList& scanList() const { return m_list; }
    bool isScanning() const { return m_run != nullptr; }

public slots:
    void done(int result) override;

Q_SIGNALS:
    // A folder scan has ended, completed or stopped.
    void scanEnded();

private:
    void buildControls();
    QWidget* buildOptionRow();
    QWidget* buildTotalsRow();
    void setUpList();
    void loadTypes(const QString& owner);
    void connectControls();

    void chooseFolder();
    void scanFolder();
    void scanSingleFile();
    void stopScan();
    void abandonScan();
    void openRules();
    void takeBatch(const QList<ScannedFile>& batch);
    void finishScan();
    void setScanning(bool on);
    ScanDefaults defaultsForScan() const;
    // Makes the type typed or chosen in 加工类型 the current one, with its
    // price; false, with the operator told, when the text names no type.
    bool takeTypedType();

    void showFigures();
    void showTotals();
    void onTypeChosen(int index);
    void onListClicked(int row, int column);
    void onChooserChosen(int index);
    // An edit typed into the list: taken when the line stays within bounds.
    bool takeEdit(int index, int column, const QString& text);
    void onLevelChosen(int index);
    void onMergeBoxToggled(QCheckBox* box, bool checked);
    void deleteFocusedLine();
    void clearRecords();
    void returnLines();

    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_context;
    Order& m_order;
    AreaScanList m_list;
    QString m_folder;
    std::unique_ptr<AreaScanRun> m_run;
    ScanRecognition m_recognition;
    ScanDefaults m_defaults;
    int m_filesDone = 0;
    QStringList m_notMeasured; // image files of this scan the measurement could not read

    QLineEdit* m_folderEdit = nullptr;
    QComboBox* m_types = nullptr;
    QLabel* m_priceLabel = nullptr;
    QCheckBox* m_mergeFolder = nullptr;
    QCheckBox* m_mergeAll = nullptr;
    QCheckBox* m_subfolders = nullptr;
    QComboBox* m_levels = nullptr;
    CGridCtrl* m_grid = nullptr;
    ScanListModel* m_lines = nullptr; // the scan's lines as the grid shows them
    QComboBox* m_chooser = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_totalQuantity = nullptr;
    QLabel* m_totalArea = nullptr;
    QLabel* m_totalMoney = nullptr;
    QCheckBox* m_summaryOnly = nullptr;
    QPushButton* m_stop = nullptr;
    QList<QWidget*> m_idleOnly; // controls that would disturb a running scan
};

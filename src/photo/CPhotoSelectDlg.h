#pragma once

#include "photo/PhotoCopy.h"
#include "photo/PhotoSelection.h"

#include <QDialog>
#include <QList>

struct AppContext;
struct BusinessPrice;
class CGridCtrl;
class PhotoLinesModel;
class CImagePreviewWnd;
class CShellFolderTree;
class Order;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class ThumbnailList;

// 选片开单: the operator and the customer browse a shoot as thumbnails,
// give each chosen photo a product and a quantity, and commit them as order
// lines; the photos can be copied out for production at the same time.
class CPhotoSelectDlg : public QDialog {
    Q_OBJECT
public:
    // `owner` is the price owner the order's customer pays; committed lines
    // are appended to `order`.
    CPhotoSelectDlg(AppContext& context, const QString& owner, Order& order,
                    QWidget* parent = nullptr);
    ~CPhotoSelectDlg() override;

    CShellFolderTree* folderTree() const { return m_tree; }
    ThumbnailList* thumbnails() const { return m_thumbnails; }
    CImagePreviewWnd* preview() const { return m_preview; }
    const PhotoSelection& selection() const { return m_selection; }
    // Lists a folder's photos, as choosing it in the tree does.
    void loadFolder(const QString& folder);

    void accept() override;
    void reject() override;

private:
    void buildControls();
    QWidget* buildBusinessPanel();
    QWidget* buildTargetPanel();
    void connectControls();

    void fillTypes();
    void onTypeChosen();
    void onCategoryChosen();
    void onBusinessChosen();
    PhotoProduct currentProduct() const;

    void onCurrentPhotoChanged(QListWidgetItem* current);
    void onLargeViewToggled(bool on);
    void addPhotos();
    void modifyLine();
    void deleteLine();
    void clearLines();
    void showLines(int scrollTo = -1);
    void showTotals();
    int focusedLine() const;

    void chooseTarget();
    void onCopySwitchClicked(bool on);
    void copyOut();
    // Copies the selection off the window's thread behind a progress window
    // whose 停止复制 stops it.
    PhotoCopy::Outcome copyWithProgress(const QString& target);
    void showDatabaseError(const QString& text);

    AppContext& m_context;
    QString m_owner;
    Order& m_order;
    PhotoSelection m_selection;
    QList<BusinessPrice> m_businesses;
    QString m_unit;
    QString m_price;
    QString m_currentName;
    QString m_currentFileName;

    CShellFolderTree* m_tree = nullptr;
    ThumbnailList* m_thumbnails = nullptr;
    PhotoLinesModel* m_lines = nullptr; // the selection as the grid shows it
    CGridCtrl* m_grid = nullptr;
    CImagePreviewWnd* m_preview = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_business = nullptr;
    QLineEdit* m_quantity = nullptr;
    QSpinBox* m_spin = nullptr;
    QCheckBox* m_wholeFolder = nullptr;
    QCheckBox* m_largeView = nullptr;
    QLabel* m_totalQuantity = nullptr;
    QLabel* m_totalAmount = nullptr;
    QLineEdit* m_target = nullptr;
    QCheckBox* m_copySwitch = nullptr;
    QPushButton* m_commit = nullptr;
};

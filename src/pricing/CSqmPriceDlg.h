#pragma once

#include <QDialog>

struct AppContext;
class CGridCtrl;
struct MaterialPrice;
template <typename Row> class RowListModel;
class QComboBox;
class QLineEdit;

// 加工类型定价: the default square-metre prices. Every change is carried at
// once to every customer's copy.
class CSqmPriceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSqmPriceDlg(AppContext& context, QWidget* parent = nullptr);

    CGridCtrl* grid() const { return m_grid; }

private:
    void buildWindow();
    QWidget* buildEntryArea();
    void load();
    // The index of the chosen row in m_rows; -1 when none is chosen.
    int chosenIndex() const;
    void onRowClicked();
    void addMaterial();
    void deleteMaterial();
    void changeMaterial();
    void refuseDuplicate();

    AppContext& m_context;
    QComboBox* m_material = nullptr;
    QLineEdit* m_price = nullptr;
    CGridCtrl* m_grid = nullptr;
    RowListModel<MaterialPrice>* m_rows = nullptr; // the materials the grid shows
};

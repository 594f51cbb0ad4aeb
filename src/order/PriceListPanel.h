#pragma once

#include <QWidget>

class CGridCtrl;
struct BusinessPrice;
template <typename Row> class RowListModel;
class QButtonGroup;
class QComboBox;
class QLabel;

// The left upper part of the cashier screen: business type, category filter
// and the price list, with the buttons of the screens that add lines.
class PriceListPanel : public QWidget {
    Q_OBJECT
public:
    explicit PriceListPanel(QWidget* parent = nullptr);

    CGridCtrl* priceGrid() const { return m_grid; }
    // The prices the grid shows.
    RowListModel<BusinessPrice>* prices() const { return m_prices; }
    QComboBox* categoryBox() const { return m_categories; }
    QButtonGroup* businessTypes() const { return m_types; }
    QLabel* hintLabel() const { return m_hint; }

    void setBusinessType(const QString& type);


signals:
    // The operator chose a business type, however: a click (also on the
    // type already checked), the keyboard, or a toggle from assistive
    // technology. Not sent for setBusinessType().
    void typeChosen(int ctrlId);

private:
    // Columns, rows, widths and list mode of the price grid.
    void setUpPriceGrid();
    QWidget* buildTypeRow();
    QWidget* buildOperationGroup();

    QButtonGroup* m_types;
    bool m_settingType = false;
    int m_pressed = 0;
    QComboBox* m_categories;
    QLabel* m_hint;
    CGridCtrl* m_grid;
    RowListModel<BusinessPrice>* m_prices = nullptr;
};

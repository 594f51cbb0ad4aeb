#pragma once

#include "scan/IrregularArea.h"

#include <QDialog>

struct AppContext;
class CGridCtrl;
struct OrderLine;
template <typename Row> class RowListModel;
class Order;
class QComboBox;
class QLabel;
class QLineEdit;

// 不规则面积: lines typed by length and width (or a standard size), priced by
// the square metre, appended to the order on 确定.
class CIrregularAreaDlg : public QDialog {
    Q_OBJECT
public:
    CIrregularAreaDlg(AppContext& context, const QString& priceOwner, Order& order,
                      QWidget* parent = nullptr);

    static QString addSizeEntry() { return QStringLiteral("添加新尺寸..."); }

private:
    void buildControls();
    QWidget* buildEntryRow();
    void loadTypes();
    void loadSizes();
    void onTypeChosen(int index);
    void onSizeChosen(int index);
    void addLine();
    void deleteLine();
    void returnLines();

    AppContext& m_context;
    QString m_owner;
    Order& m_order;
    QList<StandardSize> m_sizes;
    CGridCtrl* m_grid = nullptr;
    RowListModel<OrderLine>* m_lines = nullptr; // the lines the grid shows
    QComboBox* m_types = nullptr;
    QLabel* m_price = nullptr;
    QComboBox* m_sizeBox = nullptr;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_remark = nullptr;
};

#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>

struct AppContext;
struct BusinessPrice;
class CGridCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class SpecialPriceEditor;
template <typename Row> class RowListModel;

// 独立定价: the special prices of one customer's own copy of the business
// and square-metre price lists, adjusted by a discount on the ticked rows or
// typed into the grid. Every grid row is written back to the stored row it
// was read from, whatever order the grid shows.
class CCustomPriceDlg : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Business, Material };

    CCustomPriceDlg(AppContext& context, const QString& customer, QWidget* parent = nullptr);
    ~CCustomPriceDlg() override;

    const QString& customer() const { return m_customer; }
    Mode mode() const { return m_mode; }
    CGridCtrl* grid() const { return m_grid; }
    SpecialPriceEditor* priceEditor() const { return m_editor; }

private:
    // One row of the list shown: a business price or a material price of
    // the customer's copy, with the stored row it was read from.
    struct PricedRow {
        qint64 rowId = 0;
        bool ticked = false;
        QString type;
        QString category;
        QString name; // the business, or the material
        QString unit;
        QString base; // the walk-in price
        QString special;
    };
    using PricedRows = RowListModel<PricedRow>;

    QWidget* buildSelectors();
    void buildLists();
    // The list of the mode shown.
    PricedRows* rows() const;
    QWidget* buildAdjustArea();
    void connectControls();
    void setUpGrid();
    void loadBusinessList(const QString& type);
    void showBusinessRows(const QList<BusinessPrice>& prices);
    void startList();
    void onTypeClicked(int ctrlId);
    void onCategoryChosen(int index);
    void switchMode(Mode mode);
    void onGridClicked(int row, int column);
    void tickAll(bool on);
    void batchAdjust();
    void saveTypedPrices();
    bool store(const QList<QPair<qint64, QString>>& pricesByRow);
    void showSpecialPrices(const QList<QPair<qint64, QString>>& pricesByRow);

    int specialColumn() const { return m_mode == Mode::Business ? 7 : 4; }

    AppContext& m_context;
    QString m_customer;
    Mode m_mode = Mode::Business;
    QString m_type;
    PricedRows* m_businessRows = nullptr;
    PricedRows* m_materialRows = nullptr;

    QLabel* m_customerLabel = nullptr;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_types = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_discount = nullptr;
    QCheckBox* m_selectAll = nullptr;
    CGridCtrl* m_grid = nullptr;
    SpecialPriceEditor* m_editor = nullptr;
};

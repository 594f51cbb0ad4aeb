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
    QWidget* buildSelectors();
    QWidget* buildAdjustArea();
    void connectControls();
    void setUpGrid();
    void loadBusinessList(const QString& type);
    void showBusinessRows(const QList<BusinessPrice>& rows);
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

    int baseColumn() const { return m_mode == Mode::Business ? 6 : 3; }
    int specialColumn() const { return m_mode == Mode::Business ? 7 : 4; }
    qint64 rowIdOf(int row) const;

    AppContext& m_context;
    QString m_customer;
    Mode m_mode = Mode::Business;
    QString m_type;
    // The stored row behind each grid row, by the row's number: numbers move
    // with their rows when the grid is sorted.
    QHash<QString, qint64> m_rowIds;

    QLabel* m_customerLabel = nullptr;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_types = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_discount = nullptr;
    QCheckBox* m_selectAll = nullptr;
    CGridCtrl* m_grid = nullptr;
    SpecialPriceEditor* m_editor = nullptr;
};

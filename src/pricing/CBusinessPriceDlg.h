#pragma once

#include <QDialog>
#include <QList>

struct AppContext;
struct BusinessPrice;
class CGridCtrl;
template <typename Row> class RowListModel;
class QButtonGroup;
class QComboBox;
class QLineEdit;

// 业务定价设置: the default business price list. Every change is carried at
// once to every customer's copy.
class CBusinessPriceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBusinessPriceDlg(AppContext& context, QWidget* parent = nullptr);

    CGridCtrl* grid() const { return m_grid; }
    const QString& currentType() const { return m_type; }

private:
    struct Entry {
        QString category;
        QString name;
        QString unit;
        QString price;
        bool complete() const;
    };

    void buildWindow();
    QWidget* buildEntryArea();
    void loadType(const QString& type);
    void showRows(QList<BusinessPrice> rows);
    // The index of the chosen row in m_rows; -1 when none is chosen.
    int chosenIndex() const;
    void onTypeClicked(int ctrlId);
    void onFilterChosen(int index);
    void onRowClicked();
    Entry entry() const;
    void addBusiness();
    void deleteBusiness();
    void changeBusiness();
    void refuseDuplicate();

    AppContext& m_context;
    QString m_type;
    QButtonGroup* m_types = nullptr;
    QComboBox* m_filter = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_price = nullptr;
    CGridCtrl* m_grid = nullptr;
    RowListModel<BusinessPrice>* m_rows = nullptr; // the prices the grid shows
};

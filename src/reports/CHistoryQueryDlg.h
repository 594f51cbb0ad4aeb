#pragma once

#include "order/OrderReceipt.h"
#include "reports/OrderHistory.h"
#include "store/BackgroundTask.h"

#include <QDialog>

#include <optional>

struct AppContext;
class CGridCtrl;
template <typename Row> class RowListModel;
template <typename List> class TextListModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// 历史单据查询: stored orders by date range, number, customer and phone, with
// their lines, deletion, export and reprint.
class CHistoryQueryDlg : public QDialog {
    Q_OBJECT
public:
    // Opened for one customer from the statistics: filled in and searched at once.
    struct Preset {
        QString customer;
        std::optional<DateRange> range;
    };

    CHistoryQueryDlg(AppContext& context, QWidget* parent = nullptr,
                     std::optional<Preset> preset = std::nullopt);

    // Shows the orders read in the first moment at once; a longer list goes
    // on filling from the background while the window stays in use.
    void query();
    bool isLoading() const { return m_loading; }
    // Waits until every order found is in the list.
    void finishLoading();
    // How many orders the first moment reads at most (tests make it small).
    void setRowsReadAtOnce(qsizetype rows) { m_rowsAtOnce = rows; }
    // How many orders the background reads and shows at a time.
    void setRowsPerPart(qsizetype rows) { m_rowsPerPart = rows; }
    CGridCtrl* ordersGrid() const { return m_orders; }
    CGridCtrl* linesGrid() const { return m_lines; }
    // The chosen order as 重打此单 prints it, with its own lines read afresh;
    // none when no order is chosen.
    std::optional<StoredReceiptValues> chosenReceipt();

private:
    void buildGrids();
    void showLines(int row);
    void deleteSelected();
    void exportOrders();
    void reprint();
    void showTotals();
    void readRestInBackground(const HistoryFilter& filter, qint64 after);
    bool refuseWithout(int permission);
    void inform(const QString& text, bool warning = false);

    AppContext& m_context;
    QCheckBox* m_useRange;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_number;
    QLineEdit* m_customer;
    QLineEdit* m_phone;
    CGridCtrl* m_orders;
    CGridCtrl* m_lines;
    QLabel* m_count;
    QLabel* m_amount;
    QLabel* m_owed;
    TextListModel<HistoryList>* m_found = nullptr;   // the orders m_orders shows
    RowListModel<OrderLine>* m_orderLines = nullptr; // the lines m_lines shows
    qsizetype m_rowsAtOnce = 20000;
    qsizetype m_rowsPerPart = 25000;
    bool m_loading = false;
    BackgroundTask m_reading{this}; // last: stopped before the grids go
};

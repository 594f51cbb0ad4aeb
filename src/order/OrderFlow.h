#pragma once

#include "order/OrderRepository.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class OrderScreen;
struct StoredOrder;

// Saving the order on the cashier screen and moving between stored orders.
class OrderFlow : public QObject {
    Q_OBJECT
public:
    explicit OrderFlow(OrderScreen& screen, QObject* parent = nullptr);

    // True while the screen holds an order loaded from the database.
    bool showingStoredOrder() const { return m_stored; }

    void saveOrder();          // 保存订单
    void newOrder();           // 建立新单
    void previousOrder();      // 上一单
    void nextOrder();          // 下一单
    void findOrder();          // 查询单据
    void deleteCurrentOrder(); // 删除当前单
    void printOnly();          // 只打印小票

    // Prints the receipt of the order on screen; set by the receipt printing.
    std::function<void()> printReceipt;

private:
    void load(qint64 entry);
    void inform(const QString& text, bool warning = false);
    bool refuseWithout(int permission);

    OrderScreen& m_screen;
    bool m_stored = false;
    std::optional<qint64> m_entry; // the stored order shown
    QString m_storedNumber;        // its number as loaded
    SaveBasis m_loaded;            // it as loaded, for the check when it is saved again
};

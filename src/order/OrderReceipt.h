#pragma once

#include "order/OrderLine.h"
#include "print/ReceiptPass.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the order screen hands over when it prints the order it shows.
struct OrderReceiptValues {
    QString orderNumber;    // 单号
    QString customerName;   // 客户名称
    QString phone;          // 联系电话
    QString remark;         // 本单备注
    QString totalQuantity;  // 总数量
    QString totalArea;      // 总面积
    QString amount;         // 总金额
    QString discount;       // 输入优惠
    QString receivable;     // 应收
    QString cash;           // 现收
    QString change;         // 找零
    QString depositBalance; // 预存款余额
    QString totalDebt;      // 欠款总额, as shown now
    QString previousDebt;   // 欠款总额 captured by the last save before it stored
    QString orderDebt;      // this order's debt captured by the last save
    QDateTime orderTime;    // set by the last save or by 只打印小票
    QList<OrderLine> lines;
};

// What the order history hands over to print a stored order again: the texts
// of its row in the order list, its lines and their totals.
struct StoredReceiptValues {
    QString orderNumber;
    QString customerName;
    QString phone;
    QString time; // as the list shows it
    QString amount;
    QString remark;
    QString discount;
    QString cash;
    QString totalQuantity;
    QString totalArea;
    QList<OrderLine> lines;
};

// The cells a line prints in the nine columns: a square-metre line its
// material and its size, an item line its category and name.
ReceiptRow receiptRow(const OrderLine& line);

ReceiptTexts orderReceiptTexts(const OrderReceiptValues& values);
// The reprint: receivable and payment computed from the stored texts, no
// deposit and debt lines, the stored time without a label.
ReceiptTexts storedReceiptTexts(const StoredReceiptValues& values);

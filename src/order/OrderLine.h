#pragma once

#include <QString>

#include <array>

// One line of the order, as the order grid shows it: the number given when
// the line was added and the thirteen text columns that djmx stores.
struct OrderLine {
    enum Column {
        Number = 0,   // 序号
        Material = 1, // 加工类型 (square-metre lines)
        Category,     // 业务类别 (item lines)
        Business,     // 业务名称
        Unit,         // 单位
        Length,       // 长度 cm
        Width,        // 宽度 cm
        Price,        // 单价
        Quantity,     // 数量
        Area,         // 面积 m²
        OutputFee,    // 输出费
        MakingFee,    // 制作费
        Subtotal,     // 小计
        Remark,       // 备注
        ColumnCount
    };

    int number = 0;
    std::array<QString, ColumnCount> cells{};

    const QString& at(Column c) const { return cells[c]; }
    QString& at(Column c) { return cells[c]; }

    // An item line names a category; any other line is priced by area.
    bool isItemLine() const { return !cells[Category].isEmpty(); }
    // A square-metre line without a length carries a given area.
    bool isAreaLine() const { return !isItemLine() && cells[Length].isEmpty(); }
};

// The column headers of the order grid.
const std::array<QString, OrderLine::ColumnCount>& orderColumnHeaders();

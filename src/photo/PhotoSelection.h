#pragma once

#include "order/OrderLine.h"

#include <QList>
#include <QString>

#include <array>

// One chosen photo with its product, as the selection grid shows it.
struct PhotoLine {
    enum Column {
        Number = 0, // 序号
        Name,       // 文件名, lower case
        Category,   // 业务类别
        Business,   // 业务名称
        Unit,       // 单位
        Price,      // 单价
        Quantity,   // 数量
        Subtotal,   // 小计
        Folder,     // 路径
        ColumnCount
    };
    std::array<QString, ColumnCount> cells{};
    // The name on disk, which may differ from the shown name in case.
    QString fileName;

    const QString& at(Column c) const { return cells[c]; }
    QString& at(Column c) { return cells[c]; }
    QString sourcePath() const;
};

// The product a photo is added with.
struct PhotoProduct {
    QString category;
    QString business;
    QString unit;
    QString price;
};

// The lines of a photo selection and their arithmetic.
class PhotoSelection {
public:
    struct Totals {
        QString quantity = QStringLiteral("0"); // "%d"
        QString amount = QStringLiteral("0");   // "%.2lf" once there are lines
    };

    const QList<PhotoLine>& lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }

    // The same photo of the same folder with the same product gets one piece
    // more; otherwise a new line with `quantity`. Returns the line's row.
    int add(const QString& name, const QString& fileName, const QString& folder,
            const PhotoProduct& product, const QString& quantity);
    // Gives the line another product and quantity.
    void modify(int row, const PhotoProduct& product, const QString& quantity);
    enum class Edit { Unchanged, Changed, Refused };
    // An edit typed into the list: the line's 小计 is worked out again, as
    // in the order grid. A figure that is no number or too large for the
    // program is refused and the line keeps what it had.
    Edit editCell(int row, PhotoLine::Column column, const QString& text);
    void remove(int row);
    void clear() { m_lines.clear(); }

    Totals totals() const;

    // The order lines of the selection: the product, quantity and 小计 of each
    // line, with "<last folder>/<name>" as the remark.
    QList<OrderLine> orderLines() const;

private:
    int find(const QString& name, const QString& folder, const PhotoProduct& product) const;
    QList<PhotoLine> m_lines;
};

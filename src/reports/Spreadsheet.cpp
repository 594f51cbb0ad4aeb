#include "reports/Spreadsheet.h"

#include "order/Order.h"
#include "order/OrderRepository.h"
#include "reports/OrderHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <stdexcept>

namespace {

std::runtime_error workbookError(const QString& reason) {
    return std::runtime_error(reason.toStdString());
}

} // namespace

QString FixedExportName() {
    return QStringLiteral("test.xlsx");
}

void WriteWorkbook(const QString& path, const QList<QStringList>& rows) {
    // Written beside the target first, so a failed export never leaves a
    // half-written workbook in place of the last good one.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook* workbook = workbook_new(partialName.constData());
    if (!workbook)
        throw workbookError(QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* leftTop = workbook_add_format(workbook);
    format_set_align(leftTop, LXW_ALIGN_LEFT);
    format_set_align(leftTop, LXW_ALIGN_VERTICAL_TOP);
    lxw_error firstError = LXW_NO_ERROR;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QByteArray utf8 = row[c].toUtf8();
            const lxw_error e = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                                       utf8.constData(), leftTop);
            if (e != LXW_NO_ERROR && firstError == LXW_NO_ERROR)
                firstError = e;
        }
    }
    const lxw_error closeError = workbook_close(workbook);
    if (firstError != LXW_NO_ERROR || closeError != LXW_NO_ERROR) {
        QFile::remove(partial);
        const lxw_error e = firstError != LXW_NO_ERROR ? firstError : closeError;
        throw workbookError(QString::fromUtf8(lxw_strerror(e)));
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw workbookError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path)));
    }
}

QList<QStringList> OrderHistorySheet(Database& db, const HistoryList& orders) {
    QList<QStringList> rows{
        {QStringLiteral("序号"), QStringLiteral("单号"), QStringLiteral("客户名称"),
         QStringLiteral("时间"), QStringLiteral("加工类型"), QStringLiteral("业务类别"),
         QStringLiteral("业务名称"), QStringLiteral("单位"), QStringLiteral("长度"),
         QStringLiteral("宽度"), QStringLiteral("单价"), QStringLiteral("数量"),
         QStringLiteral("面积"), QStringLiteral("输出费"), QStringLiteral("制作费"),
         QStringLiteral("小计"), QStringLiteral("备注")}};
    OrderRepository repository(db);
    int number = 0;
    for (qsizetype o = 0; o < orders.size(); ++o) {
        const QString orderNumber = orders.text(o, HistoryList::Number);
        const QString customer = orders.text(o, HistoryList::Customer);
        const QString time = orders.text(o, HistoryList::Time);
        for (const OrderLine& line : repository.lines(orderNumber)) {
            QStringList row{QString::number(++number), orderNumber, customer, time};
            for (int c = OrderLine::Material; c <= OrderLine::Remark; ++c)
                row.append(line.cells[c]);
            rows.append(row);
        }
    }
    return rows;
}

QList<QStringList> CurrentOrderSheet(const Order& order) {
    QStringList captions;
    for (const QString& header : orderColumnHeaders())
        captions.append(header);
    captions[OrderLine::MakingFee] = QStringLiteral("相册制作费");
    QList<QStringList> rows{captions};
    for (const OrderLine& line : order.lines()) {
        QStringList row{QString::number(line.number)};
        for (int c = OrderLine::Material; c <= OrderLine::Remark; ++c)
            row.append(line.cells[c]);
        rows.append(row);
    }
    return rows;
}

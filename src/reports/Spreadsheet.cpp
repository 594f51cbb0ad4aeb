#include "reports/Spreadsheet.h"

#include "order/Order.h"
#include "order/OrderRepository.h"
#include "reports/OrderHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#ifndef Q_OS_WIN
#include <locale.h>
#endif

namespace {

// A spreadsheet keeps 15 significant digits; a figure of more stays text
// rather than be shown rounded.
constexpr int kSpreadsheetDigits = 15;

// The figure a cell text stands for, and the decimals it shows.
struct ShownFigure {
    double value;
    int decimals;
};

// A figure is taken as a number only when that number, shown with the
// text's own decimals, gives back the very text: an optional minus sign,
// whole digits without a needless leading zero, an optional point and
// fraction. "12.30" is 12.3 shown as 12.30; "1e3", "+5", "007", "12,5",
// "-0.00" and "5张" stay text, so nothing reads as a different figure or 0.
std::optional<ShownFigure> shownFigure(QStringView text) {
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype wholeStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const qsizetype wholeDigits = i - wholeStart;
    if (wholeDigits == 0 || (wholeDigits > 1 && text[wholeStart] == u'0'))
        return std::nullopt;
    int decimals = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++decimals;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    int significant = 0;
    bool leading = true;
    for (QChar c : text) {
        if (!isDigit(c) || (leading && c == u'0'))
            continue;
        leading = false;
        ++significant;
    }
    if (significant > kSpreadsheetDigits || decimals > kSpreadsheetDigits)
        return std::nullopt;
    if (significant == 0 && wholeStart == 1)
        return std::nullopt; // a spreadsheet shows no minus zero
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return ShownFigure{value, decimals};
}

// A time as the lists show it (shownTime()), read without any time zone: a
// spreadsheet holds the wall-clock time. Before 1900 a spreadsheet holds no
// date, so such a time stays text.
std::optional<lxw_datetime> shownDateTime(const QString& text) {
    if (text.size() != 19 || text[10] != u' ')
        return std::nullopt;
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd"));
    const QTime clock = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !clock.isValid() || day.year() < 1900 ||
        shownTime(QDateTime(day, clock, Qt::UTC)) != text)
        return std::nullopt;
    return lxw_datetime{day.year(),   day.month(),    day.day(),
                        clock.hour(), clock.minute(), double(clock.second())};
}

#ifndef Q_OS_WIN
// libxlsxwriter prints numbers with the C library's printf, which follows
// LC_NUMERIC, and on Unix the process takes the user's locale at start: a
// decimal comma there would spoil every number in the file. The workbook is
// written under the C numeric rules, on this thread only.
class CNumericRules {
public:
    CNumericRules() : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr))) {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericRules() {
        if (!m_c)
            return;
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumericRules(const CNumericRules&) = delete;
    CNumericRules& operator=(const CNumericRules&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = locale_t(nullptr);
};
#else
// The C runtime on Windows keeps the "C" locale unless told otherwise.
struct CNumericRules {};
#endif

// The cell formats of one workbook, all aligned left and top as the
// exported screens are.
class CellFormats {
public:
    explicit CellFormats(lxw_workbook* workbook) : m_workbook(workbook) {
        m_text = aligned(nullptr);
        m_time = aligned("yyyy/mm/dd hh:mm:ss"); // shownTime()'s form
    }
    lxw_format* text() const { return m_text; }
    lxw_format* time() const { return m_time; }
    lxw_format* figure(int decimals) {
        lxw_format*& format = m_figures[size_t(decimals)];
        if (!format) {
            const QByteArray pattern =
                decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
            format = aligned(pattern.constData());
        }
        return format;
    }

private:
    lxw_format* aligned(const char* numberFormat) {
        lxw_format* format = workbook_add_format(m_workbook);
        format_set_align(format, LXW_ALIGN_LEFT);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        if (numberFormat)
            format_set_num_format(format, numberFormat);
        return format;
    }

    lxw_workbook* m_workbook;
    lxw_format* m_text = nullptr;
    lxw_format* m_time = nullptr;
    std::array<lxw_format*, kSpreadsheetDigits + 1> m_figures{};
};

lxw_error writeCell(lxw_worksheet* sheet, CellFormats& formats, lxw_row_t row, lxw_col_t column,
                    ColumnKind kind, const QString& text) {
    if (text.isEmpty())
        return worksheet_write_blank(sheet, row, column, formats.text());
    if (kind == ColumnKind::Figure) {
        if (const std::optional<ShownFigure> f = shownFigure(text))
            return worksheet_write_number(sheet, row, column, f->value,
                                          formats.figure(f->decimals));
    } else if (kind == ColumnKind::Time) {
        if (std::optional<lxw_datetime> t = shownDateTime(text))
            return worksheet_write_datetime(sheet, row, column, &*t, formats.time());
    }
    const QByteArray utf8 = text.toUtf8();
    return worksheet_write_string(sheet, row, column, utf8.constData(), formats.text());
}

std::runtime_error writeError(const QString& path, const QString& reason) {
    return std::runtime_error(QStringLiteral("无法写入文件 %1：%2")
                                  .arg(QDir::toNativeSeparators(path), reason)
                                  .toStdString());
}

std::runtime_error writeError(const QString& path, lxw_error error) {
    return writeError(path, QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

ColumnKind KindOfColumn(const QString& caption) {
    static const QHash<QString, ColumnKind> kinds{
        {QStringLiteral("序号"), ColumnKind::Figure},
        {QStringLiteral("长度"), ColumnKind::Figure},
        {QStringLiteral("宽度"), ColumnKind::Figure},
        {QStringLiteral("单价"), ColumnKind::Figure},
        {QStringLiteral("数量"), ColumnKind::Figure},
        {QStringLiteral("面积"), ColumnKind::Figure},
        {QStringLiteral("输出费"), ColumnKind::Figure},
        {QStringLiteral("制作费"), ColumnKind::Figure},
        {QStringLiteral("相册制作费"), ColumnKind::Figure},
        {QStringLiteral("小计"), ColumnKind::Figure},
        {QStringLiteral("预存款余额"), ColumnKind::Figure},
        {QStringLiteral("欠款"), ColumnKind::Figure},
        {QStringLiteral("销售量"), ColumnKind::Figure},
        {QStringLiteral("销售面积"), ColumnKind::Figure},
        {QStringLiteral("销售金额"), ColumnKind::Figure},
        {QStringLiteral("时间"), ColumnKind::Time},
    };
    return kinds.value(caption, ColumnKind::Text);
}

QString FixedExportName() {
    return QStringLiteral("test.xlsx");
}

void WriteWorkbook(const QString& path, const QList<QStringList>& rows) {
    // Written beside the target first, so a failed export never leaves a
    // half-written workbook in place of the last good one.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    [[maybe_unused]] const CNumericRules numericRules;
    lxw_workbook* workbook = workbook_new(partialName.constData());
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
    if (!sheet) {
        if (workbook)
            workbook_close(workbook);
        QFile::remove(partial);
        throw writeError(path, LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    CellFormats formats(workbook);
    QList<ColumnKind> kinds;
    if (!rows.isEmpty()) {
        for (const QString& caption : rows.first())
            kinds.append(KindOfColumn(caption));
    }
    lxw_error firstError = LXW_NO_ERROR;
    for (qsizetype r = 0; r < rows.size() && firstError == LXW_NO_ERROR; ++r) {
        const QStringList& row = rows[r];
        for (qsizetype c = 0; c < row.size() && firstError == LXW_NO_ERROR; ++c) {
            const ColumnKind kind = r == 0 ? ColumnKind::Text : kinds.value(c, ColumnKind::Text);
            firstError = writeCell(sheet, formats, lxw_row_t(r), lxw_col_t(c), kind, row[c]);
        }
    }
    const lxw_error closeError = workbook_close(workbook);
    if (firstError != LXW_NO_ERROR || closeError != LXW_NO_ERROR) {
        QFile::remove(partial);
        throw writeError(path, firstError != LXW_NO_ERROR ? firstError : closeError);
    }
    // One step that replaces the old workbook, so that it stays whole when
    // the new one cannot take its place.
    std::error_code error;
    std::filesystem::rename(QFileInfo(partial).filesystemFilePath(),
                            QFileInfo(path).filesystemFilePath(), error);
    if (error) {
        QFile::remove(partial);
        throw writeError(path, QString::fromStdString(error.message()));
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

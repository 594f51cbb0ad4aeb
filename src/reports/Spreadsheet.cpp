#include "reports/Spreadsheet.h"

#include "order/Order.h"
#include "order/OrderRepository.h"
#include "reports/OrderHistory.h"
#include "reports/OrderHistoryQuery.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <array>
#include <filesystem>
#include <functional>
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
    // Read digit by digit: an export of a month writes thousands of times.
    static constexpr char16_t kShape[] = u"0000/00/00 00:00:00";
    if (text.size() != qsizetype(std::size(kShape) - 1))
        return std::nullopt;
    int fields[6] = {};
    int field = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (kShape[i] != u'0') {
            if (c != kShape[i])
                return std::nullopt;
            ++field;
        } else if (c < u'0' || c > u'9') {
            return std::nullopt;
        } else {
            fields[field] = fields[field] * 10 + (c - u'0');
        }
    }
    const QDate day(fields[0], fields[1], fields[2]);
    if (!day.isValid() || day.year() < 1900 || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return std::nullopt;
    return lxw_datetime{fields[0], fields[1], fields[2], fields[3], fields[4], double(fields[5])};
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

namespace {

// Writes one sheet row by row into a workbook beside the target, in the
// library's constant-memory mode: each row goes to the file as the next one
// starts, so a sheet of a hundred thousand rows takes no more memory than
// one of ten. finish() puts the workbook in place; a writer that never
// finishes leaves nothing behind.
class SheetWriter {
public:
    explicit SheetWriter(const QString& path)
        : m_path(path), m_partial(path + QStringLiteral(".part")) {
        const QByteArray partialName = QFile::encodeName(m_partial);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(partialName.constData(), &options);
        m_sheet = m_workbook ? workbook_add_worksheet(m_workbook, nullptr) : nullptr;
        if (!m_sheet) {
            discard();
            throw writeError(m_path, LXW_ERROR_MEMORY_MALLOC_FAILED);
        }
        m_formats.emplace(m_workbook);
    }
    ~SheetWriter() { discard(); }
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    // The first row holds the captions, written as text; they give each
    // column its kind.
    void addRow(const QStringList& row) {
        if (m_firstError != LXW_NO_ERROR)
            return;
        const bool captions = m_row == 0;
        for (qsizetype c = 0; c < row.size() && m_firstError == LXW_NO_ERROR; ++c) {
            if (captions)
                m_kinds.append(KindOfColumn(row[c]));
            const ColumnKind kind =
                captions ? ColumnKind::Text : m_kinds.value(c, ColumnKind::Text);
            m_firstError = writeCell(m_sheet, *m_formats, m_row, lxw_col_t(c), kind, row[c]);
        }
        ++m_row;
    }

    void finish() {
        const lxw_error closeError = workbook_close(m_workbook);
        m_workbook = nullptr;
        if (m_firstError != LXW_NO_ERROR || closeError != LXW_NO_ERROR) {
            QFile::remove(m_partial);
            throw writeError(m_path, m_firstError != LXW_NO_ERROR ? m_firstError : closeError);
        }
        // One step that replaces the old workbook, so that it stays whole
        // when the new one cannot take its place.
        std::error_code error;
        std::filesystem::rename(QFileInfo(m_partial).filesystemFilePath(),
                                QFileInfo(m_path).filesystemFilePath(), error);
        if (error) {
            QFile::remove(m_partial);
            throw writeError(m_path, QString::fromStdString(error.message()));
        }
    }

private:
    void discard() {
        if (!m_workbook)
            return;
        workbook_close(m_workbook);
        m_workbook = nullptr;
        QFile::remove(m_partial);
    }

    // libxlsxwriter writes numbers as the rows go in.
    [[maybe_unused]] CNumericRules m_numericRules;
    QString m_path;
    QString m_partial;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::optional<CellFormats> m_formats;
    QList<ColumnKind> m_kinds;
    lxw_row_t m_row = 0;
    lxw_error m_firstError = LXW_NO_ERROR;
};

const QStringList& orderHistoryCaptions() {
    static const QStringList captions{
        QStringLiteral("序号"),     QStringLiteral("单号"),     QStringLiteral("客户名称"),
        QStringLiteral("时间"),     QStringLiteral("加工类型"), QStringLiteral("业务类别"),
        QStringLiteral("业务名称"), QStringLiteral("单位"),     QStringLiteral("长度"),
        QStringLiteral("宽度"),     QStringLiteral("单价"),     QStringLiteral("数量"),
        QStringLiteral("面积"),     QStringLiteral("输出费"),   QStringLiteral("制作费"),
        QStringLiteral("小计"),     QStringLiteral("备注")};
    return captions;
}

// Hands over the sheet rows of the order history export one by one: the
// captions, then the lines of the listed orders, read in one query over the
// orders their filter finds. Orders that query finds beyond the list (added
// since) are left out; the number, customer and time are the list's.
void forEachOrderHistoryRow(Database& db, const HistoryList& orders,
                            const std::function<void(const QStringList&)>& take) {
    take(orderHistoryCaptions());
    if (orders.isEmpty())
        return;
    QHash<QByteArrayView, qsizetype> listed;
    listed.reserve(orders.size());
    for (qsizetype o = 0; o < orders.size(); ++o)
        listed.insert(orders.rows().utf8(o, HistoryList::Number), o);
    Rows q = OrderHistoryQuery(db).lines(orders.filter());
    int number = 0;
    QStringList row;
    while (q.next()) {
        const auto found = listed.constFind(q.utf8(OrderHistoryQuery::LineOrder));
        if (found == listed.cend())
            continue;
        const qsizetype o = found.value();
        row.clear();
        row.append(QString::number(++number));
        row.append(orders.text(o, HistoryList::Number));
        row.append(orders.text(o, HistoryList::Customer));
        row.append(orders.text(o, HistoryList::Time));
        for (int c = OrderLine::Material; c <= OrderLine::Remark; ++c)
            row.append(q.text(c));
        take(row);
    }
}

} // namespace

void WriteWorkbook(const QString& path, const QList<QStringList>& rows) {
    SheetWriter writer(path);
    for (const QStringList& row : rows)
        writer.addRow(row);
    writer.finish();
}

QList<QStringList> OrderHistorySheet(Database& db, const HistoryList& orders) {
    QList<QStringList> rows;
    forEachOrderHistoryRow(db, orders, [&rows](const QStringList& row) { rows.append(row); });
    return rows;
}

void WriteOrderHistory(const QString& path, Database& db, const HistoryList& orders) {
    SheetWriter writer(path);
    forEachOrderHistoryRow(db, orders, [&writer](const QStringList& row) { writer.addRow(row); });
    writer.finish();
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

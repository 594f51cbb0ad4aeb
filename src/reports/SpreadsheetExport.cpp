/*
 * Exports the current order, an order history or a grid into an .xlsx workbook and offers to open
 * the result. The first two write to a fixed file in the data folder, while a grid goes where the
 * operator chooses. All three end in writeAndOffer(), which runs the writing, turns exceptions
 * into messages and opens the file only after a write that succeeded and a yes from the operator.
 */
#include "reports/SpreadsheetExport.h"

#include "reports/OrderHistory.h"
#include "reports/Spreadsheet.h"
#include "store/Database.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace {

// The folder the operator last saved a statistics export into, kept in
// Bak.ini so that the save dialog opens there again after a restart too.
const QString kExportSection = QStringLiteral("Setting");
const QString kExportFolderKey = QStringLiteral("ExportPath");

// The stored folder counts only while it still exists as a folder; after that come the documents
// folder and, if the system names none, the home folder.
QString exportFolder(const AppContext& context) {
    const QString stored =
        ProfileFile(context.files.bakIni()).readString(kExportSection, kExportFolderKey);
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// A folder that cannot be remembered only costs the operator a few clicks
// next time; the export itself goes on.
void rememberExportFolder(const AppContext& context, const QString& chosenPath) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(chosenPath).absolutePath());
    const ProfileFile bakIni(context.files.bakIni());
    // Bak.ini is written only when the folder differs from the stored one, so repeated exports to
    // one place leave it alone.
    if (bakIni.readString(kExportSection, kExportFolderKey) != folder)
        bakIni.writeString(kExportSection, kExportFolderKey, folder);
}

// The work comes in as a function so that whatever it throws is caught here. DbError has its own
// handler ahead of the general one, which lets a database failure show its own text.
void writeAndOffer(AppContext& context, QWidget* parent, const QString& path,
                   const std::function<void()>& write) {
    try {
        write();
    } catch (const DbError& e) {
        context.prompter.warn(parent, e.text());
        return;
    } catch (const std::exception& e) {
        context.prompter.inform(
            parent, QStringLiteral("Pavo影楼冲印开单软件 V4.3"),
            QStringLiteral("无法创建Excel应用！\n%1").arg(QString::fromStdString(e.what())), true);
        return;
    }
    if (context.prompter.confirm(parent,
                                 QStringLiteral("数据已成功导出到excel表格！是否现在编辑查看？")))
        context.openUrl(QUrl::fromLocalFile(path));
}

void writeAndOffer(AppContext& context, QWidget* parent, const QString& path,
                   const QList<QStringList>& rows) {
    writeAndOffer(context, parent, path, [&] { WriteWorkbook(path, rows); });
}

} // namespace

// Gives an empty string when the operator cancels or declines to replace a file, and callers must
// then stop. The returned path ends in the suffix, compared without regard to case: with "xlsx",
// "a.XLSX" stays as it is and "a.b" becomes "a.b.xlsx".
QString ChooseExportFile(AppContext& context, QWidget* parent, const QString& name,
                         const QString& filter, const QString& suffix) {
    QString path = context.prompter.saveFileName(
        parent, QString(), QDir(exportFolder(context)).filePath(name), filter);
    if (path.isEmpty())
        return QString();
    rememberExportFolder(context, path);
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + suffix;
    // Asked after the suffix is added, since the completed name may belong to an existing file
    // other than the name picked in the dialog.
    if (QFileInfo::exists(path) &&
        !context.prompter.ask(
            parent, QStringLiteral("确认"),
            QStringLiteral("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path))))
        return QString();
    return path;
}

void ExportCurrentOrder(AppContext& context, QWidget* parent, const Order& order) {
    writeAndOffer(context, parent, context.files.file(FixedExportName()), CurrentOrderSheet(order));
}

void ExportOrderHistory(AppContext& context, QWidget* parent, const HistoryList& orders) {
    const QString path = context.files.file(FixedExportName());
    // The database is read inside the function handed over, row by row during writing, so a failed
    // query also ends as a message.
    writeAndOffer(context, parent, path, [&] { WriteOrderHistory(path, context.db, orders); });
}

void ExportGridToSpreadsheet(AppContext& context, QWidget* parent, const CGridCtrl* grid) {
    if (grid->rowCount() == 0 || grid->columnCount() == 0) {
        context.prompter.notice(parent, QStringLiteral("没有导出的数据。"));
        return;
    }
    const QString path =
        ChooseExportFile(context, parent, QStringLiteral("导出内容"),
                         QStringLiteral("Excel文件 (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // WriteWorkbook() takes the first row as captions, so the texts of grid row 0 decide which
    // columns become numbers or times: under "单价", a later "12.30" is written as a number.
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row.append(grid->text(r, c));
        rows.append(row);
    }
    writeAndOffer(context, parent, path, rows);
}

/*
 * Turns the names in a chosen folder into priced business lines and hands them to an order. The
 * price list is loaded once at construction; a scan then saves the switches, reads settings and
 * rules from their files, lists the folder through m_listing and posts the listing back, where
 * m_list matches it and the grid is refilled. m_list holds the result and the grid is a copy of
 * it, so row changes go to m_list first. The order is touched only when the operator returns the
 * lines, while the switches are saved at each scan start and whenever the dialog ends.
 */
#include "scan/CBusinessScanDlg.h"

#include "scan/CBusinessScanRuleDlg.h"
#include "store/DbError.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by the new window and clearRecords(), so an emptied list shows the same status as a fresh
// one.
const QString kReady = QStringLiteral("状态：准备就绪");
} // namespace

// The controls must exist before the stored switches are set on them, so buildControls() comes
// first. A failed price list load is reported from here, before the window is shown, and the
// dialog still opens.
CBusinessScanDlg::CBusinessScanDlg(AppContext& context, const QString& priceOwner, Order& order,
                                   QWidget* parent)
    : QDialog(parent), m_context(context), m_order(order) {
    setWindowTitle(QStringLiteral("扫描业务"));
    setProperty("ctrlId", 176);
    buildControls();
    loadBusinesses(priceOwner);
    const BusinessScanSettings settings = BusinessScanSettingsFile::read(m_context.files);
    m_albums->setChecked(settings.albums);
    m_singles->setChecked(settings.singles);
    m_subfolders->setChecked(settings.subfolders);
}

void CBusinessScanDlg::buildControls() {
    m_grid = new CGridCtrl(this);
    m_grid->setProperty("ctrlId", 1009);
    m_grid->setColumns({QStringLiteral("序号"), QStringLiteral("业务类型"),
                        QStringLiteral("业务名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                        QStringLiteral("数量"), QStringLiteral("小计"), QStringLiteral("备注")});
    m_grid->setListMode(true);
    m_grid->setSortable(false);
    // One width per column title above, in the same order; the first is the narrow number column.
    const QList<int> widths{40, 100, 200, 55, 55, 55, 80, 300};
    for (int c = 0; c < widths.size(); ++c)
        m_grid->setColumnWidth(c, widths[c]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("根据文件夹名或文件名自动匹配业务名称，并计算出金额。"), this));
    layout->addWidget(buildFolderRow());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildTotalsRow());
    resize(900, 560);
}

QWidget* CBusinessScanDlg::buildFolderRow() {
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_folderEdit = new QLineEdit(row);
    m_folderEdit->setProperty("ctrlId", 1010);
    m_folderEdit->setAccessibleName(QStringLiteral("扫描文件夹"));
    auto* choose = WidgetLook::commandButton(QStringLiteral("..."), 1005, row);
    auto* scan = WidgetLook::commandButton(QStringLiteral("开始扫描"), 1006, row);
    auto* clear = WidgetLook::commandButton(QStringLiteral("清空记录"), 1007, row);
    auto* rules = WidgetLook::commandButton(QStringLiteral("扫描规则"), 1008, row);
    connect(choose, &QPushButton::clicked, this, &CBusinessScanDlg::chooseFolder);
    connect(scan, &QPushButton::clicked, this, &CBusinessScanDlg::scan);
    connect(clear, &QPushButton::clicked, this, &CBusinessScanDlg::clearRecords);
    connect(rules, &QPushButton::clicked, this, &CBusinessScanDlg::openRules);
    m_albums = new QCheckBox(QStringLiteral("扫描相册业务(根据文件夹名)"), row);
    m_albums->setProperty("ctrlId", 1018);
    m_singles = new QCheckBox(QStringLiteral("扫描单片业务(根据文件名)"), row);
    m_singles->setProperty("ctrlId", 1019);
    // Stored for the shops' settings files; the scan never goes below the folder.
    m_subfolders = new QCheckBox(QStringLiteral("包含子文件夹"), row);
    m_subfolders->setProperty("ctrlId", 1043);
    // Hidden, yet still loaded by the constructor and written by storeSwitches(), so the stored
    // value survives a visit to this dialog instead of being reset.
    m_subfolders->hide();
    layout->addWidget(m_folderEdit, 0, 0, 1, 3);
    layout->addWidget(choose, 0, 3);
    layout->addWidget(scan, 0, 4);
    layout->addWidget(m_albums, 1, 0);
    layout->addWidget(m_singles, 1, 1);
    layout->addWidget(clear, 1, 3);
    layout->addWidget(rules, 1, 4);
    return row;
}

QWidget* CBusinessScanDlg::buildTotalsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_totalQuantity = new QLabel(QStringLiteral("0"), row);
    m_totalQuantity->setProperty("ctrlId", 1020);
    m_totalMoney = new QLabel(QStringLiteral("0"), row);
    m_totalMoney->setProperty("ctrlId", 1024);
    m_status = new QLabel(kReady, row);
    m_status->setProperty("ctrlId", 1025);
    for (auto [title, figure] : {std::pair{QStringLiteral("总数量："), m_totalQuantity},
                                 std::pair{QStringLiteral("总金额："), m_totalMoney}}) {
        auto* label = new QLabel(title, row);
        label->setBuddy(figure);
        layout->addWidget(label);
        layout->addWidget(figure);
    }
    // The status takes all the spare width, which keeps the buttons at the right edge while its
    // text changes.
    layout->addWidget(m_status, 1);
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除选中"), 1012, row);
    auto buttons = WidgetLook::dialogButtons(QStringLiteral("返回扫描结果"), this);
    layout->addWidget(remove);
    layout->addLayout(buttons.row);
    connect(remove, &QPushButton::clicked, this, &CBusinessScanDlg::deleteFocusedLine);
    connect(buttons.ok, &QPushButton::clicked, this, &CBusinessScanDlg::returnLines);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

// On a database error m_entries stays empty, since this runs once on a new dialog; a scan then has
// no businesses to match against.
void CBusinessScanDlg::loadBusinesses(const QString& owner) {
    try {
        m_entries = LoadBusinessList(m_context.db, owner);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
}

// Fills in just the three switches this dialog owns; the other fields of settings keep their
// defaults. The quantity switches belong to CBusinessScanRuleDlg, which saves them through a call
// of its own.
void CBusinessScanDlg::storeSwitches() {
    BusinessScanSettings settings;
    settings.albums = m_albums->isChecked();
    settings.singles = m_singles->isChecked();
    settings.subfolders = m_subfolders->isChecked();
    QString whyNot;
    if (!BusinessScanSettingsFile::saveScanSwitches(m_context.files, settings, &whyNot))
        informNotSaved(m_context.prompter, this, whyNot);
}

void CBusinessScanDlg::chooseFolder() {
    const QString folder =
        m_context.prompter.folderName(this, QStringLiteral("选择一个文件夹"), QString());
    // An empty name means no folder was chosen, so the former folder and its text stay as they
    // were.
    if (folder.isEmpty())
        return;
    m_folder = QDir::toNativeSeparators(folder);
    m_folderEdit->setText(m_folder);
}

// Starts a scan and returns at once; the lines appear later, when the posted step runs. m_scanning
// is set here and cleared by that step or by done(), so a second click in between does nothing.
void CBusinessScanDlg::scan() {
    if (m_scanning)
        return;
    // Saved before the read below, so the settings used for this scan include the boxes as they
    // are ticked now, together with the quantity settings this dialog does not show.
    storeSwitches();
    // The rules are read once per scan, so every name of it follows the same table.
    const BusinessScanSettings settings = BusinessScanSettingsFile::read(m_context.files);
    const QList<BusinessRule> rules = LoadBusinessRules(m_context.files.businessRuleFile());
    m_scanning = true;
    m_status->setText(QStringLiteral("状态：正在扫描……"));
    // Folder, settings and rules are captured by value, so the listing step uses no member of the
    // dialog and a folder chosen meanwhile does not affect the scan under way.
    m_listing.start([this, folder = m_folder, settings, rules](const BackgroundTask::Link& link) {
        const ScanFolderListing listing = ListScanFolder(folder);
        // Everything that touches members or widgets sits in this posted step, because Qt widgets
        // may be used only on the GUI thread. Keep slow work out of it, or the window stops
        // answering.
        link.post([this, listing, settings, rules] {
            m_scanning = false;
            m_list.scan(listing, settings, m_entries, rules);
            showList();
            m_status->setText(QStringLiteral("状态：扫描完成！"));
        });
    });
}

// Rebuilds the grid and both totals from m_list. Call it after each change to the rows, because
// deleteFocusedLine() relies on grid and list having the same order.
void CBusinessScanDlg::showList() {
    m_grid->deleteNonFixedRows();
    QList<QStringList> cells;
    // Seven texts for eight columns: the number column is not among them.
    for (const BusinessScanRow& r : m_list.rows())
        cells.append({r.category, r.name, r.unit, r.price, r.quantity, r.subtotal, r.remark});
    // Numbered 1, 2, ... like the list, being the only rows.
    m_grid->appendRows(cells);
    m_totalQuantity->setText(QString::number(m_list.totalQuantity()));
    m_totalMoney->setText(m_list.totalMoneyText());
}

void CBusinessScanDlg::deleteFocusedLine() {
    const int row = m_grid->focusCell().row;
    // Grid row 0 is the header, so data rows run from 1 to the list's size. With three lines, rows
    // 1 to 3 pass and become list indexes 0 to 2; other focus positions are ignored.
    if (row < 1 || row > m_list.rows().size())
        return;
    m_list.removeRow(row - 1);
    showList();
}

// Empties the lines but keeps the chosen folder, the switches and the loaded price list, so a new
// scan can start right away.
void CBusinessScanDlg::clearRecords() {
    m_list.clear();
    m_grid->deleteNonFixedRows();
    m_totalQuantity->setText(QStringLiteral("0"));
    m_totalMoney->setText(QStringLiteral("0"));
    m_status->setText(kReady);
}

void CBusinessScanDlg::openRules() {
    // The rules dialog saves its own changes when it ends, and scan() reads the rules from their
    // file each time, so nothing has to be carried back from here. An edit counts from the next
    // scan on.
    CBusinessScanRuleDlg dialog(m_context, m_entries, this);
    m_context.runModal(dialog);
}

void CBusinessScanDlg::returnLines() {
    // The lines must reach the order before accept(), which ends the dialog through done().
    m_list.appendToOrder(m_order);
    accept();
}

// QDialog's accept() and reject() both come through here, so the switches are saved on cancel too.
// The listing is stopped first, before the window closes.
void CBusinessScanDlg::done(int result) {
    m_listing.stop();
    m_scanning = false;
    storeSwitches();
    QDialog::done(result);
}

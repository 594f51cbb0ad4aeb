/*
 * Measures the images of a folder, or one image, into a list of priced lines and hands them to an
 * order. A folder scan runs in an AreaScanRun, whose signals bring first the file count, then
 * batches for takeBatch(), then the end for finishScan(). m_list holds the lines and m_lines shows
 * them in the grid, so a change to m_list has to be followed by the matching call on m_lines. A
 * non-null m_run means that a scan is under way; the controls in m_idleOnly are disabled for that
 * time.
 */
#include "scan/CAreaScanDlg.h"

#include "customers/Customer.h"
#include "order/OrderMath.h"
#include "pricing/PriceRepository.h"
#include "scan/AreaScanRun.h"
#include "scan/CScanRuleDlg.h"
#include "scan/MeasureImageFile.h"
#include "scan/ScanListModel.h"
#include "store/DbError.h"
#include "store/TextNumber.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The time a stopped walk gets to end by itself before the dialog ends the scan without it.
constexpr int kStuckWalkMilliseconds = 500;

// Grid columns: the number column, then the model's columns.
enum Column {
    Number,
    Type = ScanListModel::Type + 1,
    Quantity = ScanListModel::Quantity + 1,
    Area = ScanListModel::Area + 1,
    Money = ScanListModel::Money + 1,
    Remark = ScanListModel::Remark + 1,
    Level = ScanListModel::Level + 1,
    FullPath = ScanListModel::FullPath + 1,
    Folder = ScanListModel::Folder + 1,
};

// The last folder chosen in any area scan of this run.
QString& rememberedFolder() {
    // Handed out by reference, so chooseFolder() can assign to it and the next dialog starts from
    // that folder.
    static QString folder;
    return folder;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

CAreaScanDlg::CAreaScanDlg(AppContext& context, const QString& customer, bool ownPrices,
                           Order& order, QWidget* parent)
    : QDialog(parent), m_context(context), m_order(order) {
    setWindowTitle(QStringLiteral("自动扫描面积"));
    setProperty("ctrlId", 132);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The order matters: setUpList() needs the grid and loadTypes() needs both combo boxes. The
    // signals are connected after the types are loaded, so filling the boxes calls no handler.
    buildControls();
    setUpList();
    findChild<QLabel*>(QStringLiteral("customerLabel"))
        ->setText(QStringLiteral("当前客户：%1").arg(customer));
    loadTypes(ownPrices ? customer : defaultPriceOwner());
    connectControls();
    // Remarks start at level 1. Setting the index in code does not send activated, so
    // onLevelChosen() does not run here.
    m_levels->setCurrentIndex(1);
}

CAreaScanDlg::~CAreaScanDlg() {
    // Covers a dialog that is destroyed without having gone through done().
    abandonScan();
    // The grid shows the scan's lines: it goes before they do.
    delete m_grid;
}

void CAreaScanDlg::buildControls() {
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setReadOnly(true);
    m_folderEdit->setProperty("ctrlId", 1010);
    m_folderEdit->setAccessibleName(QStringLiteral("扫描文件夹"));
    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("文件夹："), m_folderEdit, this));
    top->addWidget(m_folderEdit, 1);
    auto* choose = WidgetLook::commandButton(QStringLiteral("选择"), 1005, this);
    auto* scan = WidgetLook::commandButton(QStringLiteral("扫描文件夹"), 1006, this);
    auto* single = WidgetLook::commandButton(QStringLiteral("扫描单个文件"), 1014, this);
    m_stop = WidgetLook::commandButton(QStringLiteral("停止扫描"), 1046, this);
    m_stop->setEnabled(false);
    auto* clear = WidgetLook::commandButton(QStringLiteral("清空记录"), 1007, this);
    auto* rules = WidgetLook::commandButton(QStringLiteral("扫描规则"), 1008, this);
    for (QPushButton* b : {choose, scan, single, m_stop, clear, rules})
        top->addWidget(b);
    // Assigned here and appended to by buildOptionRow() and buildTotalsRow(), so this has to run
    // before those two or their controls would be lost from the list. The stop button is left out
    // because it is enabled just while a scan runs.
    m_idleOnly = {choose, scan, single, clear, rules};

    m_grid = new CGridCtrl(this);
    m_grid->setProperty("ctrlId", 1110);
    m_grid->setObjectName(QStringLiteral("scanList"));
    // A child of the cell area, so that onListClicked() can lay it over a cell with the rectangle
    // the grid gives.
    m_chooser = new QComboBox(m_grid->cellArea());
    m_chooser->setProperty("ctrlId", 1042);
    m_chooser->setAccessibleName(QStringLiteral("加工类型"));
    m_chooser->hide();
    // eventFilter() hides the box once it loses the focus.
    m_chooser->installEventFilter(this);

    m_progress = new QProgressBar(this);
    m_progress->setProperty("ctrlId", 1102);
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("%v / %m"));
    m_status = new QLabel(QStringLiteral("就绪"), this);
    m_status->setProperty("ctrlId", 1025);
    auto* customer = new QLabel(this);
    // No member holds this label; the constructor finds it by this name to fill in the customer.
    customer->setObjectName(QStringLiteral("customerLabel"));
    customer->setProperty("ctrlId", 1030);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_progress, 1);
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(customer);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildOptionRow());
    layout->addWidget(m_grid, 1);
    layout->addLayout(statusRow);
    layout->addWidget(buildTotalsRow());
    resize(1000, 620);
}

QWidget* CAreaScanDlg::buildOptionRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_types = new QComboBox(row);
    m_types->setEditable(true);
    // Typed text must not become a new item when Enter is pressed: the items are the priced types,
    // and an added one would have no price.
    m_types->setInsertPolicy(QComboBox::NoInsert);
    m_types->setProperty("ctrlId", 1011);
    m_types->setMinimumWidth(150);
    m_priceLabel = new QLabel(QStringLiteral("0"), row);
    m_priceLabel->setProperty("ctrlId", 1020);
    m_priceLabel->setMinimumWidth(60);
    m_mergeFolder = new QCheckBox(QStringLiteral("合并相同路径"), row);
    m_mergeFolder->setProperty("ctrlId", 1018);
    m_mergeAll = new QCheckBox(QStringLiteral("合并所有"), row);
    m_mergeAll->setProperty("ctrlId", 1044);
    m_subfolders = new QCheckBox(QStringLiteral("包含子文件夹"), row);
    m_subfolders->setProperty("ctrlId", 1019);
    m_levels = new QComboBox(row);
    m_levels->setProperty("ctrlId", 1040);
    // Each item's text equals its index, so currentIndex() is used directly as the level.
    for (int level = 0; level <= 10; ++level)
        m_levels->addItem(QString::number(level));

    layout->addWidget(labelFor(QStringLiteral("加工类型："), m_types, row));
    layout->addWidget(m_types);
    layout->addWidget(labelFor(QStringLiteral("平米价："), m_priceLabel, row));
    layout->addWidget(m_priceLabel);
    layout->addWidget(new QLabel(QStringLiteral("尺寸相同合并数量："), row));
    layout->addWidget(m_mergeFolder);
    layout->addWidget(m_mergeAll);
    layout->addWidget(m_subfolders);
    layout->addWidget(labelFor(QStringLiteral("备注显示"), m_levels, row));
    layout->addWidget(m_levels);
    layout->addWidget(new QLabel(QStringLiteral("级目录"), row));
    layout->addStretch();
    m_idleOnly.append({m_mergeFolder, m_mergeAll, m_subfolders, m_types});
    return row;
}

QWidget* CAreaScanDlg::buildTotalsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes one caption with its value label, starting at 0, and returns the label so the totals
    // can be written to it later.
    const auto figure = [row, layout](const QString& title, int ctrlId) {
        auto* label = new QLabel(QStringLiteral("0"), row);
        label->setProperty("ctrlId", ctrlId);
        label->setMinimumWidth(70);
        layout->addWidget(labelFor(title, label, row));
        layout->addWidget(label);
        // A large figure grows its label; the next caption keeps its distance.
        layout->addSpacing(16);
        return label;
    };
    m_totalQuantity = figure(QStringLiteral("总数量："), 1024);
    m_totalArea = figure(QStringLiteral("总面积："), 1021);
    m_totalMoney = figure(QStringLiteral("总金额："), 1022);
    layout->addStretch();
    auto* remove = WidgetLook::commandButton(QStringLiteral("删除选中"), 1012, row);
    m_summaryOnly = new QCheckBox(QStringLiteral("只返回总面积和总数量"), row);
    m_summaryOnly->setProperty("ctrlId", 1043);
    // The ids 1 and 2 are what connectControls() looks for to reach returnLines() and reject().
    auto* ok = WidgetLook::commandButton(QStringLiteral("返回扫描结果"), 1, row);
    ok->setDefault(true);
    auto* cancel = WidgetLook::commandButton(QStringLiteral("取消"), 2, row);
    for (QWidget* w : std::initializer_list<QWidget*>{remove, m_summaryOnly, ok, cancel})
        layout->addWidget(w);
    m_idleOnly.append({remove, ok});
    return row;
}

void CAreaScanDlg::setUpList() {
    m_grid->setColumns({QStringLiteral("序号")});
    m_lines = new ScanListModel(m_list);
    // An edit in the grid goes through takeEdit(), whose result tells the model whether the new
    // text was accepted.
    m_lines->setEditor([this](int index, int column, const QString& text) {
        return takeEdit(index, column, text);
    });
    m_grid->setModel(m_lines);
    m_grid->setListMode(true);
    m_grid->setSortable(false);
    m_grid->setEditable(true);
    // The last three columns get width 0: the model has them, but they take no room in the grid.
    const QList<QPair<int, int>> widths{{Number, 40}, {Type, 150},   {Quantity, 55},
                                        {Area, 100},  {Money, 100},  {Remark, 200},
                                        {Level, 0},   {FullPath, 0}, {Folder, 0}};
    for (const auto& [column, width] : widths)
        m_grid->setColumnWidth(column, width);
}

// Fills both boxes with the same types in the same order. A database error is shown as a warning
// and the dialog stays usable without types, a case takeTypedType() allows for.
void CAreaScanDlg::loadTypes(const QString& owner) {
    try {
        const QList<MaterialPrice> types = PriceRepository(m_context.db).materials(owner);
        for (const MaterialPrice& t : types) {
            // Each type carries its square-metre price.
            m_types->addItem(t.material, t.special);
            m_chooser->addItem(t.material, t.special);
        }
        if (!types.isEmpty())
            m_priceLabel->setText(types.first().special);
    } catch (const DbError& e) {
        m_context.prompter.warn(this, e.text());
    }
    m_types->setCurrentIndex(m_types->count() > 0 ? 0 : -1);
}

void CAreaScanDlg::connectControls() {
    const auto onClick = [this](int id, void (CAreaScanDlg::*handler)()) {
        // Buttons are found by their ctrlId property, so they must all exist by now. An id that no
        // button carries connects nothing and gives no message.
        for (QPushButton* b : findChildren<QPushButton*>()) {
            if (b->property("ctrlId").toInt() == id)
                connect(b, &QPushButton::clicked, this, handler);
        }
    };
    onClick(1005, &CAreaScanDlg::chooseFolder);
    onClick(1006, &CAreaScanDlg::scanFolder);
    onClick(1014, &CAreaScanDlg::scanSingleFile);
    onClick(1046, &CAreaScanDlg::stopScan);
    onClick(1007, &CAreaScanDlg::clearRecords);
    onClick(1012, &CAreaScanDlg::deleteFocusedLine);
    onClick(1, &CAreaScanDlg::returnLines);
    onClick(2, &CAreaScanDlg::reject);
    onClick(1008, &CAreaScanDlg::openRules);
    connect(m_types, &QComboBox::activated, this, &CAreaScanDlg::onTypeChosen);
    // A type's name typed whole shows its price at once.
    connect(m_types, &QComboBox::editTextChanged, this, [this](const QString& typed) {
        const int index = m_types->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Text that matches no type leaves the last price standing; takeTypedType() settles the
        // matter before a scan.
        if (index >= 0)
            onTypeChosen(index);
    });
    // activated comes from the operator's choice alone, so the setCurrentText() in onListClicked()
    // does not change the line.
    connect(m_chooser, &QComboBox::activated, this, &CAreaScanDlg::onChooserChosen);
    connect(m_levels, &QComboBox::activated, this, &CAreaScanDlg::onLevelChosen);
    connect(m_grid, &CGridCtrl::clicked, this, &CAreaScanDlg::onListClicked);
    connect(m_mergeFolder, &QCheckBox::toggled, this,
            [this](bool on) { onMergeBoxToggled(m_mergeAll, on); });
    connect(m_mergeAll, &QCheckBox::toggled, this,
            [this](bool on) { onMergeBoxToggled(m_mergeFolder, on); });
}

void CAreaScanDlg::chooseFolder() {
    const QString folder =
        m_context.prompter.folderName(this, QStringLiteral("选择一个文件夹"), rememberedFolder());
    // An empty answer keeps the folder chosen before.
    if (folder.isEmpty())
        return;
    m_folder = QDir::toNativeSeparators(folder);
    m_folderEdit->setText(m_folder);
    rememberedFolder() = m_folder;
}

ScanDefaults CAreaScanDlg::defaultsForScan() const {
    ScanDefaults defaults;
    defaults.type = m_types->currentText();
    // The price is read from the label, so callers run takeTypedType() first to bring the label in
    // line with the type.
    defaults.price = TextNumber::leadingDouble(m_priceLabel->text());
    // The whole list of types goes along with its prices, not just the chosen type.
    for (int i = 0; i < m_types->count(); ++i)
        defaults.types.append(ScanType{m_types->itemText(i), m_types->itemData(i).toString()});
    if (m_mergeFolder->isChecked())
        defaults.merge = ScanMerge::SameFolder;
    else if (m_mergeAll->isChecked())
        defaults.merge = ScanMerge::All;
    return defaults;
}

// Tells whether a scan may go ahead with the text in the type box. A listed type is made current
// and its price shown; an empty text passes only when there are no types at all; anything else
// gets a notice and false.
bool CAreaScanDlg::takeTypedType() {
    const QString typed = m_types->currentText();
    const int index = m_types->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_types->setCurrentIndex(index);
        // Called directly, since setCurrentIndex() does not send activated.
        onTypeChosen(index);
        return true;
    }
    // A shop without square-metre prices measures without a type.
    if (typed.isEmpty() && m_types->count() == 0)
        return true;
    m_context.prompter.notice(
        this, typed.isEmpty()
                  ? QStringLiteral("请选择加工类型！")
                  : QStringLiteral("没有名为“%1”的加工类型，请从列表中选择加工类型！").arg(typed));
    return false;
}

void CAreaScanDlg::scanFolder() {
    if (m_run)
        return;
    // Read once, so that the whole scan follows the same rules.
    m_recognition = ReadScanRecognition(m_context.files);
    if (m_folderEdit->text().isEmpty()) {
        m_context.prompter.notice(this, QStringLiteral("请选择要扫描的文件夹！"));
        return;
    }
    if (!takeTypedType())
        return;
    m_status->setText(QStringLiteral("正在扫描中....."));
    // Taken once after the type is settled; every batch of this scan is applied with these same
    // defaults.
    m_defaults = defaultsForScan();
    m_filesDone = 0;
    m_notMeasured.clear();
    // A range of 0 to 0 makes the bar show a busy state until the counted signal brings the real
    // number.
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    // The run gets no parent, as the unique_ptr alone owns it.
    m_run = std::make_unique<AreaScanRun>(m_folderEdit->text(), m_subfolders->isChecked());
    connect(m_run.get(), &AreaScanRun::counted, this,
            [this](int files) { m_progress->setRange(0, files); });
    connect(m_run.get(), &AreaScanRun::scanned, this, &CAreaScanDlg::takeBatch);
    connect(m_run.get(), &AreaScanRun::finished, this, &CAreaScanDlg::finishScan);
    setScanning(true);
    // Started last, when the signals are connected and the controls locked.
    m_run->start();
}

void CAreaScanDlg::takeBatch(const QList<ScannedFile>& batch) {
    // Rows from this index on are new. With 200 lines before and 30 added, before is 200 and the
    // new lines are 200 to 229.
    const int before = int(m_list.rows().size());
    for (const ScannedFile& file : batch) {
        // A file that could not be applied is noted by name only if it looks like an image; other
        // files are passed over silently.
        if (!ApplyScannedFile(m_list, file, m_recognition, m_defaults) &&
            LooksLikeImageFile(file.path))
            m_notMeasured.append(QFileInfo(file.path).fileName());
    }
    // Only the lines this batch added or merged are worked out and shown
    // again, not the whole list.
    const QList<int> merged = m_list.takeMergedRows();
    m_list.completeRows(before, merged, m_levels->currentIndex());
    m_lines->showChangedRows(merged);
    m_lines->showNewRows();
    // Counts every file of the batch, whether or not it became a line, to match the count the
    // bar's range was set from.
    m_filesDone += int(batch.size());
    m_progress->setValue(m_filesDone);
    if (!batch.isEmpty())
        m_status->setText(QFileInfo(batch.last().path).fileName());
}

// Reached from the run's finished signal or from the timer in stopScan().
void CAreaScanDlg::finishScan() {
    // Read before the reset, since the run itself holds the flag.
    const bool stopped = m_run && m_run->isCancelled();
    m_run.reset();
    // The maximum is still 0 when the folder had no files or the stop came before the count; left
    // so, the bar would stay busy.
    if (m_progress->maximum() == 0)
        m_progress->setRange(0, 1);
    // The lines were worked out and shown batch by batch; the list is laid
    // out again only when sorting by level moved them.
    m_lines->rearrange([this] { return m_list.sortByLevel(); });
    m_list.RecalcScanTotals();
    showTotals();
    m_status->setText((stopped ? QStringLiteral("扫描已停止！") : QStringLiteral("扫描完成！")) +
                      NotMeasuredText(m_notMeasured));
    setScanning(false);
    Q_EMIT scanEnded();
}

void CAreaScanDlg::stopScan() {
    if (!m_run)
        return;
    m_run->cancel();
    // A walk stuck on a folder or file that never answers does not end by
    // itself: the scan ends without it, with what it had handed over.
    QTimer::singleShot(kStuckWalkMilliseconds, this, [this, run = m_run.get()] {
        if (m_run.get() == run)
            finishScan();
    });
}

void CAreaScanDlg::setScanning(bool on) {
    for (QWidget* w : std::as_const(m_idleOnly))
        w->setEnabled(!on);
    m_stop->setEnabled(on);
}

// Unlike finishScan(), this drops the run without sorting, totals, status text or scanEnded.
void CAreaScanDlg::abandonScan() {
    if (!m_run)
        return;
    // Nothing the walk still sends is wanted; the reset waits for its thread.
    disconnect(m_run.get(), nullptr, this, nullptr);
    m_run.reset();
    setScanning(false);
}

// Accept, reject and closing the window all come through here, so a running scan is given up
// whichever way the dialog is left.
void CAreaScanDlg::done(int result) {
    abandonScan();
    QDialog::done(result);
}

void CAreaScanDlg::scanSingleFile() {
    if (!takeTypedType())
        return;
    // Read afresh for this file; m_recognition belongs to the folder scan.
    const ScanRecognition recognition = ReadScanRecognition(m_context.files);
    const QString path =
        m_context.prompter.openFileName(this, QStringLiteral("打开"), rememberedFolder(),
                                        QStringLiteral("(*.jpg;*.jpeg;*.png;*.bmp;*tiff;*tif) "
                                                       "(*.jpg *.jpeg *.png *.bmp *.tiff *.tif)"));
    if (path.isEmpty())
        return;
    ScanDefaults defaults = defaultsForScan();
    // Without merging, the file gets a line of its own at the end, which last() below relies on.
    defaults.merge = ScanMerge::None;
    ScannedFile file;
    file.path = path;
    // Measured right here on the window's thread, not in an AreaScanRun.
    const ImageMeasurement m = MeasureImageFile(path);
    file.measured = m.success;
    file.widthCm = m.widthCm;
    file.heightCm = m.heightCm;
    if (!ApplyScannedFile(m_list, file, recognition, defaults)) {
        m_context.prompter.notice(this, QStringLiteral("无法测量此文件的尺寸，未加入列表：\n%1")
                                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A reference into the list: no line may be added or removed until its last use below.
    ScanRow& added = m_list.editRows().last();
    added.folder = added.fullPath;
    m_list.RecalcScanTotals();
    added.remark = RemarkOfPath(added.fullPath, m_levels->currentIndex());
    m_lines->showNewRows();
    showFigures();
}

// Changed rules count from the next scan on, as both kinds of scan read them when they begin.
void CAreaScanDlg::openRules() {
    CScanRuleDlg dialog(m_context, this);
    m_context.runModal(dialog);
}

void CAreaScanDlg::showFigures() {
    m_lines->showAllChanged();
    showTotals();
}

// Shows the totals as the last recalculation left them and computes nothing, so m_list has to be
// up to date first.
void CAreaScanDlg::showTotals() {
    const ScanTotals& totals = m_list.totals();
    m_totalQuantity->setText(totals.quantityText());
    m_totalArea->setText(totals.areaText());
    m_totalMoney->setText(totals.moneyText());
}

void CAreaScanDlg::onTypeChosen(int index) {
    m_priceLabel->setText(m_types->itemData(index).toString());
}

void CAreaScanDlg::onListClicked(int row, int column) {
    if (column != Type || row < 1 || row > m_list.rows().size() || m_run)
        return;
    m_chooser->setCurrentText(m_list.rows().at(row - 1).type);
    m_chooser->setGeometry(m_grid->cellRect(row, column));
    m_chooser->show();
    m_chooser->raise();
    m_chooser->setFocus();
}

void CAreaScanDlg::onChooserChosen(int index) {
    // The line is the one with the focus; a focus on the heading gives -1 and is turned away
    // below.
    const int row = m_grid->focusCell().row - 1;
    m_chooser->hide();
    if (row < 0 || row >= m_list.rows().size())
        return;
    ScanRow& line = m_list.editRows()[row];
    // Type and price change together, because the money of the line depends on the price.
    line.price = m_chooser->itemData(index).toString();
    line.type = m_chooser->itemText(index);
    m_list.RecalcScanTotals();
    showFigures();
}

bool CAreaScanDlg::takeEdit(int index, int column, const QString& text) {
    if (index < 0 || index >= m_list.rows().size())
        return false;
    // A copy, not a reference, as it must survive the change to the line.
    const ScanRow before = m_list.rows()[index];
    ScanListModel::setField(m_list.editRows()[index], column, text);
    // The line is checked after the recalculation, so the test also sees the figures worked out
    // from the new text.
    m_list.RecalcScanTotals();
    if (!IsSaneScanRow(m_list.rows()[index])) {
        // The line keeps what it had, and the operator hears why.
        m_list.editRows()[index] = before;
        // Run again so that the totals return to what they were before the refused text.
        m_list.RecalcScanTotals();
        m_context.prompter.notice(this, OrderMath::outOfBoundsText());
        return false;
    }
    showTotals();
    return true;
}

void CAreaScanDlg::onLevelChosen(int index) {
    m_list.ApplyRemarkLevel(index);
    m_lines->showAllChanged();
}

void CAreaScanDlg::onMergeBoxToggled(QCheckBox* other, bool checked) {
    // Clearing the other box sends toggled(false) to this handler, which then does nothing, so the
    // two boxes do not call each other in a loop. Both may be off.
    if (checked)
        other->setChecked(false);
}

void CAreaScanDlg::deleteFocusedLine() {
    const int row = m_grid->focusCell().row;
    if (row < 1 || row > m_list.rows().size())
        return;
    // Removed through the model and not from m_list directly, so that the grid learns of it.
    m_lines->removeLine(row - 1);
    showFigures();
}

void CAreaScanDlg::clearRecords() {
    m_progress->setValue(0);
    // The list is emptied inside the model's reset, which lets the model wrap the change for the
    // grid.
    m_lines->reset([this] { m_list.clear(); });
    for (QLabel* figure : {m_totalQuantity, m_totalArea, m_totalMoney})
        figure->setText(QStringLiteral("0"));
}

void CAreaScanDlg::returnLines() {
    // A summary carries the one type in the box, so that type must be valid; full lines each have
    // their own. The check also refreshes the price label before the summary reads it.
    if (m_summaryOnly->isChecked() && !takeTypedType())
        return;
    AreaScanList::Summary summary{m_types->currentText(), m_priceLabel->text(),
                                  m_totalQuantity->text(), m_totalArea->text(),
                                  m_totalMoney->text()};
    m_list.appendToOrder(m_order, m_summaryOnly->isChecked(), summary);
    accept();
}

bool CAreaScanDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chooser && event->type() == QEvent::FocusOut)
        m_chooser->hide();
    // The event is passed on, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

/*
 * Lets the operator pick photos from a folder, give each a product and quantity, and turn the
 * result into order lines. The current thumbnail and the product from the type, category and
 * business boxes meet in addPhotos(), which fills m_selection; the grid and the totals are then
 * refreshed from it. The order is touched in accept() alone, which may also copy the photos to the
 * target folder behind a progress dialog. Controls must be built before they are connected,
 * because buttons are looked up by their ctrlId.
 */
#include "photo/CPhotoSelectDlg.h"

#include "order/Order.h"
#include "order/OrderMath.h"
#include "photo/CImagePreviewWnd.h"
#include "photo/CShellFolderTree.h"
#include "photo/PhotoCopy.h"
#include "photo/PhotoLinesModel.h"
#include "photo/PhotoSelectSettings.h"
#include "photo/ThumbnailList.h"
#include "pricing/PriceRepository.h"
#include "store/BackgroundTask.h"
#include "store/DbError.h"
#include "store/ProfileFile.h"
#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kStartType = 3; // the fourth business type is chosen at start

// Returns the widget it was given, so that a control can be created, numbered and assigned in one
// expression.
template <typename T> T* withId(T* widget, int ctrlId, const char* objectName) {
    widget->setProperty("ctrlId", ctrlId);
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

CPhotoSelectDlg::CPhotoSelectDlg(AppContext& context, const QString& owner, Order& order,
                                 QWidget* parent)
    : QDialog(parent), m_context(context), m_owner(owner), m_order(order) {
    setWindowTitle(QStringLiteral("选片开单"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildControls();
    m_preview = new CImagePreviewWnd(this);
    connectControls();
    // Runs after the boxes exist, since it goes through the whole cascade and leaves a type,
    // category, business, unit and price chosen where the database has them.
    fillTypes();
    m_target->setText(
        PhotoCopy::defaultTargetFolder(m_context.clock.now(), PhotoCopy::defaultTargetBase()));
    // Does not write the setting back: setChecked() emits toggled(), while the saving slot listens
    // to clicked().
    m_copySwitch->setChecked(PhotoSelectSettings::copyAfterSelect(m_context.files));
    resize(1200, 760);
}

CPhotoSelectDlg::~CPhotoSelectDlg() {
    // The workers may still be reading the folder's files: stop them before
    // the lists they fill go away.
    m_thumbnails->stopThumbnails();
    m_preview->stopLoading();
    // The grid shows the selection: it goes before the selection does.
    delete m_grid;
}

void CPhotoSelectDlg::buildControls() {
    m_tree = withId(new CShellFolderTree(this), 1037, "folderTree");
    m_thumbnails = withId(new ThumbnailList(this), 1038, "thumbnailList");
    m_thumbnails->setAccessibleName(QStringLiteral("缩略图"));
    m_grid = withId(new CGridCtrl(this), 1009, "selectionGrid");
    m_grid->setColumns({"序号"});
    m_lines = new PhotoLinesModel(m_selection);
    m_grid->setModel(m_lines);
    m_grid->setListMode(true);
    // focusedLine() turns a grid row straight into a line index, so the rows must stay in the
    // order of the selection.
    m_grid->setSortable(false);
    m_grid->setEditable(true);
    m_grid->setColumnWidth(1, 145);
    m_grid->setColumnWidth(4, 45);
    m_grid->setColumnWidth(6, 45);

    auto* middle = new QSplitter(Qt::Vertical, this);
    middle->addWidget(m_thumbnails);
    middle->addWidget(m_grid);
    middle->setStretchFactor(0, 3);
    middle->setStretchFactor(1, 2);
    auto* sides = new QSplitter(Qt::Horizontal, this);
    sides->addWidget(m_tree);
    sides->addWidget(middle);
    // The middle part takes the extra width when the dialog grows; the folder tree has no stretch.
    sides->setStretchFactor(1, 1);
    sides->setSizes({260, 700});

    auto* right = new QVBoxLayout;
    right->addWidget(buildBusinessPanel());
    right->addStretch(1);
    right->addWidget(buildTargetPanel());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sides, 1);
    layout->addLayout(right);
}

QWidget* CPhotoSelectDlg::buildBusinessPanel() {
    auto* panel = new QWidget(this);
    auto* form = new QGridLayout(panel);
    m_type = withId(new QComboBox(panel), 1040, "typeBox");
    m_category = withId(new QComboBox(panel), 1012, "categoryBox");
    m_business = withId(new QComboBox(panel), 1013, "businessBox");
    m_quantity = withId(new QLineEdit(QStringLiteral("1"), panel), 1010, "quantityEdit");
    m_spin = withId(new QSpinBox(panel), 1039, "quantitySpin");
    m_spin->setRange(1, 3000);
    m_spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Just wide enough for the arrows: the number is read from m_quantity beside it, and the two
    // are kept in step in connectControls().
    m_spin->setFixedWidth(18);
    m_spin->setAccessibleName(QStringLiteral("数量"));
    auto* quantityRow = new QHBoxLayout;
    quantityRow->setSpacing(0);
    quantityRow->addWidget(m_quantity);
    quantityRow->addWidget(m_spin);

    // The label uses row and the field beside it row++, so the counter moves on once both are
    // placed.
    int row = 0;
    form->addWidget(buddyLabel(QStringLiteral("业务类型"), m_type, panel), row, 0);
    form->addWidget(m_type, row++, 1);
    form->addWidget(buddyLabel(QStringLiteral("业务类别"), m_category, panel), row, 0);
    form->addWidget(m_category, row++, 1);
    form->addWidget(buddyLabel(QStringLiteral("业务"), m_business, panel), row, 0);
    form->addWidget(m_business, row++, 1);
    form->addWidget(buddyLabel(QStringLiteral("数量"), m_quantity, panel), row, 0);
    form->addLayout(quantityRow, row++, 1);

    m_wholeFolder =
        withId(new QCheckBox(QStringLiteral("添加整个文件夹"), panel), 1018, "wholeFolderBox");
    m_largeView =
        withId(new QCheckBox(QStringLiteral("选片时显示大图"), panel), 1019, "largeViewBox");
    form->addWidget(m_wholeFolder, row++, 0, 1, 2);
    form->addWidget(m_largeView, row++, 0, 1, 2);

    auto* buttons = new QGridLayout;
    buttons->addWidget(WidgetLook::commandButton(QStringLiteral("增加"), 1005, panel), 0, 0);
    buttons->addWidget(WidgetLook::commandButton(QStringLiteral("修改"), 1006, panel), 0, 1);
    buttons->addWidget(WidgetLook::commandButton(QStringLiteral("删除"), 1007, panel), 1, 0);
    buttons->addWidget(WidgetLook::commandButton(QStringLiteral("清空"), 1008, panel), 1, 1);
    form->addLayout(buttons, row++, 0, 1, 2);

    m_totalQuantity = withId(new QLabel(QStringLiteral("0"), panel), 1020, "totalQuantity");
    m_totalAmount = withId(new QLabel(QStringLiteral("0"), panel), 1024, "totalAmount");
    form->addWidget(buddyLabel(QStringLiteral("数量："), m_totalQuantity, panel), row, 0);
    form->addWidget(m_totalQuantity, row++, 1);
    form->addWidget(buddyLabel(QStringLiteral("金额："), m_totalAmount, panel), row, 0);
    form->addWidget(m_totalAmount, row++, 1);
    return panel;
}

QWidget* CPhotoSelectDlg::buildTargetPanel() {
    auto* panel = new QWidget(this);
    auto* box = new QVBoxLayout(panel);
    m_target = withId(new QLineEdit(panel), 1015, "targetEdit");
    box->addWidget(buddyLabel(QStringLiteral("选好的图片的存放位置："), m_target, panel));
    box->addWidget(m_target);
    box->addWidget(WidgetLook::commandButton(QStringLiteral("更改目录"), 1016, panel));
    m_copySwitch = withId(new QCheckBox(QStringLiteral("选片完成复制文件到指定位置"), panel), 1043,
                          "copySwitch");
    box->addWidget(m_copySwitch);
    m_commit = withId(new QPushButton(QStringLiteral("确认提交"), panel), 1, "commitButton");
    // Enter commits the dialog unless the focused widget takes the key itself.
    m_commit->setDefault(true);
    box->addWidget(m_commit);
    panel->setMinimumWidth(260);
    return panel;
}

void CPhotoSelectDlg::connectControls() {
    // Connects the push buttons that carry the given ctrlId. The search is limited to QPushButton
    // because numbers repeat across kinds of control: 1008 is a button here, but 1020 is a label.
    // A number without a button connects nothing, silently.
    const auto onClick = [this](int ctrlId, void (CPhotoSelectDlg::*handler)()) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->property("ctrlId").toInt() == ctrlId)
                connect(button, &QPushButton::clicked, this, handler);
        }
    };
    onClick(1005, &CPhotoSelectDlg::addPhotos);
    onClick(1006, &CPhotoSelectDlg::modifyLine);
    onClick(1007, &CPhotoSelectDlg::deleteLine);
    onClick(1008, &CPhotoSelectDlg::clearLines);
    onClick(1016, &CPhotoSelectDlg::chooseTarget);
    onClick(1, &CPhotoSelectDlg::accept);

    connect(m_tree, &CShellFolderTree::folderChosen, this, &CPhotoSelectDlg::loadFolder);
    connect(m_thumbnails, &QListWidget::currentItemChanged, this,
            &CPhotoSelectDlg::onCurrentPhotoChanged);
    // The first click of a double click has already made the item current, so addPhotos() takes
    // that photo. With the whole-folder box ticked, a double click adds the whole folder.
    connect(m_thumbnails, &QListWidget::itemDoubleClicked, this, &CPhotoSelectDlg::addPhotos);
    // activated() comes from the operator's choice, not from clear(), addItems() or
    // setCurrentIndex(). The handlers can therefore refill the boxes without setting each other
    // off, and must call the next step themselves.
    connect(m_type, &QComboBox::activated, this, &CPhotoSelectDlg::onTypeChosen);
    connect(m_category, &QComboBox::activated, this, &CPhotoSelectDlg::onCategoryChosen);
    connect(m_business, &QComboBox::activated, this, &CPhotoSelectDlg::onBusinessChosen);
    connect(m_spin, &QSpinBox::valueChanged, this,
            [this](int value) { m_quantity->setText(QString::number(value)); });
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Without the blocker the spin box would write its own value over the typing: 5000 is
        // limited to 3000, and letters count as 0 and become 1. In the other direction no guard is
        // needed, since setText() does not emit textEdited().
        const QSignalBlocker quiet(m_spin);
        m_spin->setValue(text.toInt());
    });
    connect(m_largeView, &QCheckBox::toggled, this, &CPhotoSelectDlg::onLargeViewToggled);
    // Unticking the box runs onLargeViewToggled(), whose hide() does nothing more to a window
    // already hidden.
    connect(m_preview, &CImagePreviewWnd::closedByOperator, this,
            [this] { m_largeView->setChecked(false); });
    connect(m_copySwitch, &QCheckBox::clicked, this, &CPhotoSelectDlg::onCopySwitchClicked);
    connect(m_lines, &PhotoLinesModel::lineEdited, this, &CPhotoSelectDlg::showTotals);
    connect(m_lines, &PhotoLinesModel::editRefused, this,
            [this] { m_context.prompter.notice(this, OrderMath::outOfBoundsText()); });
}

// --- the business cascade ---

void CPhotoSelectDlg::showDatabaseError(const QString& text) {
    m_context.prompter.warn(this, text);
}

void CPhotoSelectDlg::fillTypes() {
    try {
        m_type->addItems(PriceRepository(m_context.db).businessTypes(m_owner));
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    // With four or more types, index 3 is chosen. With three or fewer, or after a failed query,
    // nothing is chosen and the cascade does not run.
    m_type->setCurrentIndex(m_type->count() > kStartType ? kStartType : -1);
    if (m_type->currentIndex() >= 0)
        onTypeChosen();
}

void CPhotoSelectDlg::onTypeChosen() {
    m_category->clear();
    try {
        m_category->addItems(
            PriceRepository(m_context.db).categoriesOfType(m_owner, m_type->currentText()));
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    m_category->setCurrentIndex(m_category->count() > 0 ? 0 : -1);
    // Called for an empty list as well, so that the businesses, unit and price of the former type
    // do not linger.
    onCategoryChosen();
}

void CPhotoSelectDlg::onCategoryChosen() {
    m_business->clear();
    m_businesses.clear();
    try {
        // A failed query leaves m_businesses empty, as cleared above; the box then stays empty
        // too.
        m_businesses =
            PriceRepository(m_context.db)
                .pricesOfTypeAndCategory(m_owner, m_type->currentText(), m_category->currentText());
    } catch (const DbError& e) {
        showDatabaseError(e.text());
    }
    // Box and list are filled in the same order, so that onBusinessChosen() can use the box index
    // in m_businesses.
    for (const BusinessPrice& row : std::as_const(m_businesses))
        m_business->addItem(row.name);
    m_business->setCurrentIndex(m_business->count() > 0 ? 0 : -1);
    onBusinessChosen();
}

void CPhotoSelectDlg::onBusinessChosen() {
    const int index = m_business->currentIndex();
    // False for index -1, the empty box; unit and price are then emptied rather than kept from the
    // former business.
    const bool known = index >= 0 && index < m_businesses.size();
    m_unit = known ? m_businesses.at(index).unit : QString();
    m_price = known ? m_businesses.at(index).special : QString();
}

PhotoProduct CPhotoSelectDlg::currentProduct() const {
    return PhotoProduct{m_category->currentText(), m_business->currentText(), m_unit, m_price};
}

// --- folder, current photo and the large view ---

void CPhotoSelectDlg::loadFolder(const QString& folder) {
    // Cleared before the new folder is shown, so that a name from the old folder cannot be added
    // with the new folder's path, and a photo made current during loading is not wiped afterwards.
    m_currentName.clear();
    m_currentFileName.clear();
    m_preview->setPhoto(QString(), QString());
    m_thumbnails->showFolder(folder);
}

void CPhotoSelectDlg::onCurrentPhotoChanged(QListWidgetItem* current) {
    // The row in the list is used as index into files(), so both must have the same order. No
    // current item gives -1, and the photo known so far is kept.
    const int index = current ? m_thumbnails->row(current) : -1;
    const auto& files = m_thumbnails->files();
    if (index < 0 || index >= files.size())
        return;
    m_currentName = files.at(index).name;
    m_currentFileName = files.at(index).fileName;
    m_preview->setPhoto(QDir(m_thumbnails->folder()).filePath(m_currentFileName), m_currentName);
}

void CPhotoSelectDlg::onLargeViewToggled(bool on) {
    if (on)
        m_preview->showView();
    else
        m_preview->hide();
}

// --- the selection lines ---

void CPhotoSelectDlg::addPhotos() {
    const PhotoProduct product = currentProduct();
    const QString quantity = m_quantity->text();
    const QString folder = m_thumbnails->folder();
    if (m_wholeFolder->isChecked()) {
        for (const PhotoFile& file : m_thumbnails->files())
            m_selection.add(file.name, file.fileName, folder, product, quantity);
        showLines();
    } else {
        // The value returned by add() is the line to scroll to. After a whole folder the default
        // is used and the grid does not scroll.
        showLines(m_selection.add(m_currentName, m_currentFileName, folder, product, quantity));
    }
    showTotals();
    // Back to the thumbnails, so that the arrow keys go on to the next photo.
    m_thumbnails->setFocus();
}

int CPhotoSelectDlg::focusedLine() const {
    const int row = m_grid->focusCell().row - 1;
    return row >= 0 && row < m_selection.lineCount() ? row : -1;
}

void CPhotoSelectDlg::modifyLine() {
    const int row = focusedLine();
    if (row < 0)
        return;
    m_selection.modify(row, currentProduct(), m_quantity->text());
    showLines();
    showTotals();
}

void CPhotoSelectDlg::deleteLine() {
    const int row = focusedLine();
    if (row < 0)
        return;
    m_selection.remove(row);
    showLines();
    showTotals();
}

void CPhotoSelectDlg::clearLines() {
    m_selection.clear();
    // The current photo is forgotten as well: addPhotos() has no name to add until another
    // thumbnail becomes current.
    m_currentName.clear();
    m_currentFileName.clear();
    m_preview->setWindowTitle(QString());
    showLines();
    showTotals();
}

void CPhotoSelectDlg::showLines(int scrollTo) {
    // Read before reload() and set again after it, so that modifying or deleting several lines in
    // turn needs no new click. If the row is gone, as after deleting the last line, the focus is
    // not set again.
    const CGridCtrl::Cell focus = m_grid->focusCell();
    m_lines->reload();
    if (focus.isValid() && focus.row < m_grid->rowCount())
        m_grid->setFocusCell(focus.row, focus.column);
    if (scrollTo >= 0)
        m_grid->ensureVisible(scrollTo + 1, 1);
}

void CPhotoSelectDlg::showTotals() {
    const PhotoSelection::Totals totals = m_selection.totals();
    m_totalQuantity->setText(totals.quantity);
    m_totalAmount->setText(totals.amount);
}

// --- target folder, copy-out and commit ---

void CPhotoSelectDlg::chooseTarget() {
    const QString folder =
        m_context.prompter.folderName(this, QStringLiteral("更改目录"), m_target->text());
    // An empty answer keeps the folder already entered.
    if (!folder.isEmpty())
        m_target->setText(QDir::toNativeSeparators(folder));
}

void CPhotoSelectDlg::onCopySwitchClicked(bool on) {
    QString whyNot;
    // A failed save is only reported; the box keeps its new state, which accept() reads for this
    // selection.
    if (!PhotoSelectSettings::saveCopyAfterSelect(m_context.files, on, &whyNot))
        informNotSaved(m_context.prompter, this, whyNot);
}

// Copies in a worker while a local event loop keeps the progress dialog alive, and returns once
// the copying has ended or was given up. The worker gets its own list of lines; progress, done and
// outcome are changed in posted functions.
PhotoCopy::Outcome CPhotoSelectDlg::copyWithProgress(const QString& target) {
    const QList<PhotoLine> lines = m_selection.lines();
    QProgressDialog progress(QStringLiteral("正在复制选中的图片……"), QStringLiteral("停止复制"), 0,
                             int(lines.size()), this);
    progress.setWindowTitle(QStringLiteral("复制图片"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Otherwise the dialog would reset itself on reaching its maximum, say 5 of 5, before the
    // outcome has arrived.
    progress.setAutoReset(false);
    QEventLoop loop;
    std::optional<PhotoCopy::Outcome> outcome;
    int done = 0;
    // Declared after the locals that its posted functions refer to, so it is destroyed before
    // them.
    BackgroundTask copying(&progress);
    copying.start(
        [target, lines, &progress, &loop, &outcome, &done](const BackgroundTask::Link& link) {
            const PhotoCopy::Outcome result =
                PhotoCopy::copyOut(target, lines, link.cancelFlag(), [&](int count) {
                    link.post([&progress, &done, count] {
                        // Set before setValue(), which processes events in a modal dialog: a later
                        // count may be handled inside that call and must not be overwritten by
                        // this older one.
                        done = count;
                        progress.setValue(count);
                    });
                });
            link.post([&outcome, &loop, result] {
                outcome = result;
                loop.quit();
            });
        });
    connect(&progress, &QProgressDialog::canceled, &loop, [&copying, &loop] {
        // Waits a moment for the file being copied to be removed; a source
        // that never answers is left behind.
        copying.cancel();
        // If the worker ends in time, the loop keeps running until its posted outcome arrives and
        // quits it. Otherwise the loop is left without an outcome.
        if (!copying.waitFor(BackgroundTask::kGraceMilliseconds))
            loop.quit();
    });
    loop.exec();
    copying.stop();
    // Closing a QProgressDialog emits canceled(), so the handler above can run once more here; the
    // loop has already ended by then.
    progress.close();
    if (outcome)
        return *outcome;
    // No outcome came, so one is made up from the last count reported: with 10 lines and done at
    // 4, it says 4 copied, 6 not copied, stopped.
    PhotoCopy::Outcome left;
    left.copied = done;
    left.stopped = true;
    left.notCopied = int(lines.size()) - done;
    return left;
}

void CPhotoSelectDlg::copyOut() {
    const QString target = m_target->text();
    const PhotoCopy::Outcome outcome = copyWithProgress(target);
    // A stopped copy is told apart first, with its counts; the list of failed photos is for a copy
    // that ran to its end.
    if (outcome.stopped) {
        m_context.prompter.warn(this,
                                QStringLiteral("复制已停止：已复制%1张图片，还有%2张没有复制。")
                                    .arg(outcome.copied)
                                    .arg(outcome.notCopied));
        return;
    }
    if (!outcome.allThere()) {
        m_context.prompter.warn(this, QStringLiteral("有%1张图片没能复制到指定文件夹：\n%2")
                                          .arg(outcome.failed.size())
                                          .arg(outcome.failed.join(u'\n')));
        return;
    }
    if (m_context.prompter.confirm(
            this, QStringLiteral("成功把选中的图片复制到指定文件夹，是否现在查看核对？")))
        m_context.openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(target)));
}

void CPhotoSelectDlg::accept() {
    m_thumbnails->stopThumbnails();
    // The lines go into the order before any copying, so a stopped or failed copy costs no order
    // lines; the dialog closes as accepted all the same.
    m_order.appendLines(m_selection.orderLines());
    if (m_copySwitch->isChecked() && m_selection.lineCount() > 0)
        copyOut();
    // The large view is a window of its own, so it is hidden explicitly along with the dialog.
    m_preview->hide();
    QDialog::accept();
}

// Also reached by Escape and the close box. The order has not been touched, so nothing needs to be
// undone.
void CPhotoSelectDlg::reject() {
    m_thumbnails->stopThumbnails();
    m_preview->hide();
    QDialog::reject();
}

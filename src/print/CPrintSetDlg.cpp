/*
 * Builds the print settings dialog, fills it from print.ini and writes it back when the operator
 * confirms. The constructor creates the controls and then loads, since loading sets their values.
 * Each finished edit gathers the controls into one PrintSettings and hands it to the sample
 * canvas. The canvas also holds what has no input box here, above all the font texts, so gathering
 * starts from its copy and lays the control values over it. Saving gathers in the same way and
 * closes the dialog only after a successful write.
 */
#include "print/CPrintSetDlg.h"

#include "print/FontText.h"
#include "print/ReceiptSampleCanvas.h"
#include "store/ProfileFile.h"
#include "store/TextNumber.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The two ids end up in the "ctrlId" property of the check box and of its font label. An empty
// caption makes addElementRow show the dashes instead.
struct ElementControls {
    int switchId;
    int fontLabelId;
    const char* caption;
};

const QString kDashes = QStringLiteral("--------------------------------");

// In element order: the switch's control, the font label's control, the
// switch's caption (empty for the dashed separators).
const ElementControls kElementControls[kReceiptElementCount] = {
    {1043, 1052, "Lumo后期制作"},
    {1044, 1053, "单号"},
    {1045, 1054, "客户名称"},
    {1078, 1079, "电话"},
    {1056, 1055, ""},
    {1049, 1059, "加工类型  品名   单价   小计"},
    {1057, 1060, ""},
    {1050, 1062, "数码冲印  5寸    0.7    10.5"},
    {1065, 1051, ""},
    {1058, 1063, "总数    总面积   "},
    {1061, 1064, "金额    优惠    应收"},
    {1071, 1066, ""},
    {1067, 1068, "收现       找零"},
    {1076, 1077, "预存款余额    原欠款总额.."},
    {1107, 1080, "本次计入欠款  欠款合计"},
    {1072, 1070, ""},
    {1046, 1073, "时间"},
    {1047, 1074, "备注"},
    {1048, 1075, "问候语"},
};

struct ColumnControl {
    int id;
    const char* label;
};

// The position in this table is also the index into m_widths and PrintSettings::columnWidths, so
// reordering the entries would show and save widths under the wrong label.
const ColumnControl kColumnControls[kReceiptColumnCount] = {
    {1033, "加工类型："}, {1034, "品名："},   {1035, "数量："}, {1036, "面积："}, {1037, "单价："},
    {1027, "输出费："},   {1028, "制作费："}, {1038, "小计："}, {1039, "备注："},
};

// A new print.ini's greeting box shows this text; saving it untouched stores it.
const QString kFirstRunGreetingShown = QStringLiteral("感谢您惠顾！欢迎下次再来！");

void setCtrlId(QWidget* w, int id) {
    w->setProperty("ctrlId", id);
}

// Line breaks are encoded for storage in print.ini; shownGreeting does the reverse for display.
QString boxText(const QPlainTextEdit* box) {
    return Settings::encodeLineBreaks(box->toPlainText());
}

// After decoding, each CR LF pair becomes a single LF, the line break that toPlainText() gives
// back when the greeting is read from the box.
QString shownGreeting(const QString& stored) {
    QString text = Settings::decodeLineBreaks(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

// Sizes are in tenths of a millimetre: 580 by 1932 is a roll 58 mm wide and 193.2 mm long. A width
// of 0 marks the custom entry, which choosePaperType tests for. That entry must stay last, because
// load() falls back to the last index when no size matches.
const std::array<CPrintSetDlg::PaperType, 5>& CPrintSetDlg::paperTypes() {
    static const std::array<PaperType, 5> types = {{
        {QStringLiteral("58mm 热敏纸卷"), 580, 1932},
        {QStringLiteral("80mm 热敏纸卷"), 800, 1932},
        {QStringLiteral("A4纸"), 2100, 2970},
        {QStringLiteral("16开纸"), 1840, 2600},
        {QStringLiteral("自定义"), 0, 0},
    }};
    return types;
}

// The default chooser turns QFontDialog's ok flag into an optional, so a cancelled dialog gives no
// value and chooseFont can leave the font as it is.
CPrintSetDlg::CPrintSetDlg(const DataFolderFiles& files, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_files(files), m_prompter(prompter),
      m_fontChooser([](const QFont& initial, QWidget* owner) -> std::optional<QFont> {
          bool ok = false;
          const QFont font = QFontDialog::getFont(&ok, initial, owner, QStringLiteral("字体"));
          return ok ? std::optional<QFont>(font) : std::nullopt;
      }) {
    setWindowTitle(QStringLiteral("打印信息设置"));
    buildControls();
    load();
}

void CPrintSetDlg::buildControls() {
    auto* controls = new QVBoxLayout;
    controls->addWidget(buildPaperGroup());
    controls->addWidget(buildElementGroup());
    controls->addWidget(buildColumnGroup());

    // No parent is given: setWidget below hands the canvas to the scroll area, which then owns it.
    m_canvas = new ReceiptSampleCanvas;
    m_pane = new QScrollArea(this);
    m_pane->setFixedSize(700, 490);
    m_pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pane->setWidget(m_canvas);
    m_pane->setObjectName(QStringLiteral("samplePane"));

    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    setCtrlId(ok, 1005);
    setCtrlId(cancel, 2);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter must not close the dialog: no button is the default one.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The button goes to save() and not to accept(), so that a failed write can keep the dialog
    // open.
    connect(ok, &QPushButton::clicked, this, &CPrintSetDlg::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pane);
    right->addStretch();
    right->addLayout(buttons);

    auto* main = new QHBoxLayout(this);
    main->addLayout(controls);
    main->addLayout(right);
}

// Takes two grid columns, the caption at `column` and the box at `column + 1`; a box asked for at
// column 2 sits in column 3, so neighbours must be two columns apart. The sample follows when
// editing finishes, not at each keystroke.
QLineEdit* CPrintSetDlg::addLengthBox(QGridLayout* grid, int row, int column, const QString& label,
                                      int id) {
    auto* edit = new QLineEdit;
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);
    edit->setAccessibleName(label);
    setCtrlId(edit, id);
    edit->setMaximumWidth(70);
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1);
    connect(edit, &QLineEdit::editingFinished, this, &CPrintSetDlg::refreshSample);
    return edit;
}

QWidget* CPrintSetDlg::buildPaperGroup() {
    auto* group = new QGroupBox(QStringLiteral("打印设置（单位：0.1mm)"));
    auto* grid = new QGridLayout(group);

    m_paperType = new QComboBox;
    setCtrlId(m_paperType, 1011);
    // Filled in table order, so a combo index is also an index into paperTypes().
    for (const PaperType& t : paperTypes())
        m_paperType->addItem(t.name);
    auto* typeLabel = new QLabel(QStringLiteral("打印纸类型"));
    typeLabel->setBuddy(m_paperType);
    m_paperType->setAccessibleName(typeLabel->text());
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_paperType, 0, 1, 1, 3);
    // Connected only after the items are in: adding the first item changes the current index, and
    // choosePaperType would then use the width and height boxes, which do not exist yet.
    connect(m_paperType, &QComboBox::currentIndexChanged, this, &CPrintSetDlg::choosePaperType);

    m_paperWidth = addLengthBox(grid, 1, 0, QStringLiteral("宽"), 1014);
    m_paperHeight = addLengthBox(grid, 1, 2, QStringLiteral("高"), 1021);
    // These two boxes already refresh the sample through addLengthBox. The second connection runs
    // after that one and gives the canvas its new paper size.
    for (QLineEdit* e : {m_paperWidth, m_paperHeight})
        connect(e, &QLineEdit::editingFinished, this, &CPrintSetDlg::resizeCanvas);

    m_portrait = new QRadioButton(QStringLiteral("纵向"));
    m_landscape = new QRadioButton(QStringLiteral("横向"));
    setCtrlId(m_portrait, 1000);
    setCtrlId(m_landscape, 1001);
    grid->addWidget(m_portrait, 1, 4);
    grid->addWidget(m_landscape, 1, 5);
    // The buttons exclude each other because they share the group box as parent. clicked comes
    // from the operator only, so setChecked in showSettings does not resize the canvas.
    for (QRadioButton* r : {m_portrait, m_landscape})
        connect(r, &QRadioButton::clicked, this, &CPrintSetDlg::resizeCanvas);

    grid->addWidget(new QLabel(QStringLiteral("页边距：")), 2, 0);
    m_left = addLengthBox(grid, 3, 0, QStringLiteral("左"), 1015);
    m_right = addLengthBox(grid, 3, 2, QStringLiteral("右"), 1016);
    m_top = addLengthBox(grid, 3, 4, QStringLiteral("上"), 1017);
    m_bottom = addLengthBox(grid, 4, 0, QStringLiteral("下"), 1019);
    m_lineSpacing = addLengthBox(grid, 4, 2, QStringLiteral("行距"), 1020);

    m_title = new QLineEdit;
    setCtrlId(m_title, 1010);
    auto* titleLabel = new QLabel(QStringLiteral("门店信息"));
    titleLabel->setBuddy(m_title);
    m_title->setAccessibleName(titleLabel->text());
    grid->addWidget(titleLabel, 5, 0);
    grid->addWidget(m_title, 5, 1, 1, 5);
    connect(m_title, &QLineEdit::editingFinished, this, &CPrintSetDlg::refreshSample);

    m_greeting = new QPlainTextEdit;
    setCtrlId(m_greeting, 1013);
    // Tab moves on to the next control instead of entering a tab character in the greeting.
    m_greeting->setTabChangesFocus(true);
    m_greeting->setMaximumHeight(60);
    // QPlainTextEdit has no editingFinished signal, so eventFilter watches for lost focus instead.
    m_greeting->installEventFilter(this);
    auto* greetingLabel = new QLabel(QStringLiteral("小票问候语"));
    greetingLabel->setBuddy(m_greeting);
    m_greeting->setAccessibleName(greetingLabel->text());
    grid->addWidget(greetingLabel, 6, 0);
    grid->addWidget(m_greeting, 6, 1, 1, 5);
    return group;
}

// The element's number is the index into kElementControls, m_switches and m_fontLabels alike, so
// the table must keep the order of the enum. Element 4, for example, has an empty caption and
// shows the dashed line.
void CPrintSetDlg::addElementRow(QGridLayout* grid, int row, ReceiptElement element) {
    const int i = static_cast<int>(element);
    const ElementControls& c = kElementControls[i];
    const QString caption = *c.caption ? QString::fromUtf8(c.caption) : kDashes;
    auto* box = new QCheckBox(caption);
    setCtrlId(box, c.switchId);
    connect(box, &QCheckBox::clicked, this, &CPrintSetDlg::refreshSample);
    m_switches[i] = box;

    auto* label = new QLabel(QStringLiteral("A..."));
    setCtrlId(label, c.fontLabelId);
    label->setStyleSheet(QStringLiteral("color: blue"));
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(QStringLiteral("字体 ") + caption);
    // A QLabel has no clicked signal; eventFilter catches the mouse release and finds the element
    // by comparing label pointers.
    label->installEventFilter(this);
    m_fontLabels[i] = label;

    grid->addWidget(box, row, 0);
    grid->addWidget(label, row, 1);
}

QWidget* CPrintSetDlg::buildElementGroup() {
    auto* group = new QGroupBox(QStringLiteral("打印内容"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(0);
    int row = 0;
    for (int i = 0; i < kReceiptElementCount; ++i) {
        const auto element = static_cast<ReceiptElement>(i);
        addElementRow(grid, row, element);
        // Two rows carry an extra control to the right of the font label: the title its position
        // box, the phone row the one-line header switch, which spans the columns of both the
        // position caption and its box.
        if (element == ReceiptElement::Title) {
            m_titlePos = new QLineEdit;
            setCtrlId(m_titlePos, 1040);
            m_titlePos->setMaximumWidth(60);
            auto* posLabel = new QLabel(QStringLiteral("位置:"));
            posLabel->setBuddy(m_titlePos);
            m_titlePos->setAccessibleName(posLabel->text());
            grid->addWidget(posLabel, row, 2);
            grid->addWidget(m_titlePos, row, 3);
            connect(m_titlePos, &QLineEdit::editingFinished, this, &CPrintSetDlg::refreshSample);
        }
        if (element == ReceiptElement::Phone) {
            m_oneLineHeader = new QCheckBox(QStringLiteral("单号、客户名称一行打印"));
            setCtrlId(m_oneLineHeader, 1069);
            connect(m_oneLineHeader, &QCheckBox::clicked, this, &CPrintSetDlg::refreshSample);
            grid->addWidget(m_oneLineHeader, row, 2, 1, 2);
        }
        ++row;
    }
    return group;
}

QWidget* CPrintSetDlg::buildColumnGroup() {
    auto* group = new QGroupBox(QStringLiteral("表格列宽设置(如果不想打印该列设置为0)"));
    auto* grid = new QGridLayout(group);
    // Three captioned boxes to a row, each two grid columns wide: index 4 gives row 1 and column
    // 2, so its caption is in column 2 and its box in column 3.
    for (int i = 0; i < kReceiptColumnCount; ++i)
        m_widths[i] =
            addLengthBox(grid, i / 3, (i % 3) * 2, QString::fromUtf8(kColumnControls[i].label),
                         kColumnControls[i].id);
    return group;
}

void CPrintSetDlg::load() {
    const ProfileFile file(m_files.printIni());
    if (file.exists()) {
        showSettings(PrintSettingsFile::read(file));
    } else {
        // The first-run settings are written before the greeting is replaced, so the new file
        // keeps the first-run greeting until the operator confirms the dialog.
        PrintSettings first = PrintSettingsFile::firstRun();
        PrintSettingsFile::write(file, first);
        first.greeting = kFirstRunGreetingShown;
        showSettings(first);
    }
    // Starts at the custom entry and looks for a preset with both sizes equal. A match lowers
    // `type`, which is also the loop's bound, and so ends the search: 800 by 1932 matches at index
    // 1, and the loop stops at 2. Without a match the custom entry stays.
    int type = int(paperTypes().size()) - 1;
    for (int i = 0; i < type; ++i) {
        const PaperType& t = paperTypes()[i];
        if (t.width == m_paperWidth->text().toInt() && t.height == m_paperHeight->text().toInt())
            type = i;
    }
    m_paperType->setCurrentIndex(type);
    // Called directly because setCurrentIndex signals only a change. The combo already stands at 0
    // after filling, so a 58 mm roll would otherwise leave the size boxes enabled and the canvas
    // without its paper size.
    choosePaperType(type);
}

// Setting values from code emits neither clicked nor editingFinished, so no refresh gathers
// half-filled controls. The canvas gets the whole settings last, including the font texts that
// currentSettings later reads back from it.
void CPrintSetDlg::showSettings(const PrintSettings& s) {
    m_paperWidth->setText(QString::number(s.paperWidth));
    m_paperHeight->setText(QString::number(s.paperHeight));
    m_portrait->setChecked(s.portrait());
    m_landscape->setChecked(!s.portrait());
    m_left->setText(s.left);
    m_right->setText(s.right);
    m_top->setText(s.top);
    m_bottom->setText(s.bottom);
    m_lineSpacing->setText(s.lineSpacing);
    m_titlePos->setText(s.titlePos);
    m_title->setText(s.title);
    m_greeting->setPlainText(shownGreeting(s.greeting));
    m_oneLineHeader->setChecked(s.oneLineHeader);
    for (int i = 0; i < kReceiptElementCount; ++i)
        m_switches[i]->setChecked(s.switches[i]);
    for (int i = 0; i < kReceiptColumnCount; ++i)
        m_widths[i]->setText(s.columnWidths[i]);
    m_canvas->setSettings(s);
}

// A preset overwrites both size boxes and locks them. The custom entry keeps the numbers already
// there and unlocks them, so the operator can start from the last preset's size.
void CPrintSetDlg::choosePaperType(int index) {
    const PaperType& type = paperTypes()[index];
    const bool custom = type.width == 0;
    if (!custom) {
        m_paperWidth->setText(QString::number(type.width));
        m_paperHeight->setText(QString::number(type.height));
    }
    m_paperWidth->setEnabled(custom);
    m_paperHeight->setEnabled(custom);
    resizeCanvas();
}

// Takes the size from the boxes and not from the paper table, so presets and typed sizes go the
// same way. The boxes must therefore be filled before this call.
void CPrintSetDlg::resizeCanvas() {
    m_canvas->setPaper(TextNumber::leadingInt(m_paperWidth->text()),
                       TextNumber::leadingInt(m_paperHeight->text()), m_portrait->isChecked());
    refreshSample();
}

PrintSettings CPrintSetDlg::currentSettings() const {
    // Starting from the canvas's copy keeps the fonts chosen so far; a fresh PrintSettings would
    // lose them at the next refresh and at saving.
    PrintSettings s = m_canvas->settings();
    s.paperWidth = TextNumber::leadingInt(m_paperWidth->text());
    s.paperHeight = TextNumber::leadingInt(m_paperHeight->text());
    s.paperDirection = m_portrait->isChecked() ? 1 : 0;
    // Margins, line spacing, title position and column widths are kept as the text typed, without
    // conversion or range check here.
    s.left = m_left->text();
    s.right = m_right->text();
    s.top = m_top->text();
    s.bottom = m_bottom->text();
    s.lineSpacing = m_lineSpacing->text();
    s.titlePos = m_titlePos->text();
    s.title = m_title->text();
    s.greeting = boxText(m_greeting);
    s.oneLineHeader = m_oneLineHeader->isChecked();
    for (int i = 0; i < kReceiptElementCount; ++i)
        s.switches[i] = m_switches[i]->isChecked();
    for (int i = 0; i < kReceiptColumnCount; ++i)
        s.columnWidths[i] = m_widths[i]->text();
    return s;
}

void CPrintSetDlg::refreshSample() {
    m_canvas->setSettings(currentSettings());
}

void CPrintSetDlg::chooseFont(ReceiptElement element) {
    // The font offered is the element's current one. If its text cannot be parsed, for instance
    // with fewer than 14 fields, the first-run font of the element is used, and after that a
    // default LogFont.
    const QString fallback = PrintSettingsFile::firstRunFont(element);
    const LogFont stored = parseFontFields(m_canvas->settings().font(element))
                               .value_or(parseFontFields(fallback).value_or(LogFont{}));
    const std::optional<QFont> chosen = m_fontChooser(chooserFontFor(stored), this);
    if (!chosen)
        return;
    // The new font goes into the canvas first, because refreshSample reads the fonts from there.
    // Fields the chooser does not supply, such as the character set, come from `stored`; a chosen
    // size of 12 pt is written as height 120.
    m_canvas->setFontText(element, FormatFontText(logFontFromChosen(*chosen, stored)));
    refreshSample();
}

// Reads the controls directly, so a value still being edited is saved even if no refresh has seen
// it.
void CPrintSetDlg::save() {
    const ProfileFile file(m_files.printIni());
    if (!PrintSettingsFile::write(file, currentSettings())) {
        // The dialog stays open with what the operator set.
        informNotSaved(m_prompter, this, file.writeError());
        return;
    }
    accept();
}

bool CPrintSetDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only refreshes; the event goes on to the base class and then to the box, which still has to
    // handle its loss of focus.
    if (watched == m_greeting && event->type() == QEvent::FocusOut)
        refreshSample();
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < kReceiptElementCount; ++i) {
            if (watched == m_fontLabels[i]) {
                chooseFont(static_cast<ReceiptElement>(i));
                // The release is used up here, so the label does not receive it after the font
                // dialog closes.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

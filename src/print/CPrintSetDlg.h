#pragma once

#include "print/PrintSettings.h"
#include "store/DataStore.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class Prompter;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class ReceiptSampleCanvas;

// 打印信息设置: edits the receipt layout of print.ini with a live sample at
// the paper's real size. 确定 writes every key; 取消 and Esc write nothing.
class CPrintSetDlg : public QDialog {
    Q_OBJECT
public:
    // Picks a font preset to `initial`; no value when cancelled.
    using FontChooser = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;

    CPrintSetDlg(const DataFolderFiles& files, Prompter& prompter, QWidget* parent = nullptr);

    // Tests answer the font chooser instead of the system font dialog.
    void setFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }

    // The settings as the controls and the sample hold them now.
    PrintSettings currentSettings() const;
    ReceiptSampleCanvas* canvas() const { return m_canvas; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PaperType {
        QString name;
        int width;
        int height;
    };
    static const std::array<PaperType, 5>& paperTypes();

    void buildControls();
    QWidget* buildPaperGroup();
    QWidget* buildElementGroup();
    QWidget* buildColumnGroup();
    QLineEdit* addLengthBox(QGridLayout* grid, int row, int column, const QString& label, int id);
    void addElementRow(QGridLayout* grid, int row, ReceiptElement element);

    void load();
    void showSettings(const PrintSettings& settings);
    void choosePaperType(int index);
    void resizeCanvas();
    void refreshSample();
    void chooseFont(ReceiptElement element);
    void save();

    DataFolderFiles m_files;
    Prompter& m_prompter;
    FontChooser m_fontChooser;

    QComboBox* m_paperType = nullptr;
    QLineEdit* m_paperWidth = nullptr;
    QLineEdit* m_paperHeight = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_right = nullptr;
    QLineEdit* m_top = nullptr;
    QLineEdit* m_bottom = nullptr;
    QLineEdit* m_lineSpacing = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_greeting = nullptr;
    QLineEdit* m_titlePos = nullptr;
    QCheckBox* m_oneLineHeader = nullptr;
    std::array<QCheckBox*, kReceiptElementCount> m_switches{};
    std::array<QLabel*, kReceiptElementCount> m_fontLabels{};
    std::array<QLineEdit*, kReceiptColumnCount> m_widths{};
    QScrollArea* m_pane = nullptr;
    ReceiptSampleCanvas* m_canvas = nullptr;
};

#pragma once

#include "print/PrintSettings.h"

#include <QWidget>

// The sample receipt of the print settings dialog: the paper at its real size
// on screen, drawn with the unsaved settings and the fixed sample texts.
class ReceiptSampleCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptSampleCanvas(QWidget* parent = nullptr);

    // The values drawn; the font texts are held here while the dialog is open.
    const PrintSettings& settings() const { return m_settings; }
    void setSettings(const PrintSettings& settings);
    void setFontText(ReceiptElement element, const QString& text);

    // The paper in tenths of a millimetre; landscape swaps its sides.
    void setPaper(int widthTenths, int heightTenths, bool portrait);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrintSettings m_settings;
};

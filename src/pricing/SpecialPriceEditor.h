#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CGridCtrl;
class QLineEdit;

// The box (control 5001) laid over one special-price cell to type a price.
// The price goes where the opener said when the box was opened, so it lands
// on that row even when the grid is sorted or scrolled meanwhile.
class SpecialPriceEditor : public QObject {
    Q_OBJECT
public:
    explicit SpecialPriceEditor(CGridCtrl* grid, QObject* parent = nullptr);
    ~SpecialPriceEditor() override;

    using Writer = std::function<void(const QString& price)>;

    // Writes back an open box first, then opens the box over the cell with
    // `text`; `write` takes the typed price.
    void open(int row, int column, const QString& text, Writer write);
    // Hands the box's text to its writer and hides the box.
    void commit();
    // Hides the box without writing, when its rows go away.
    void cancel();

    bool isOpen() const { return bool(m_write); }
    QLineEdit* box() const { return m_box; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGridCtrl* m_grid;
    QLineEdit* m_box;
    Writer m_write;
};

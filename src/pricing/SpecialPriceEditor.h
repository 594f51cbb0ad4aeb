#pragma once

#include <QObject>
#include <QString>

class CGridCtrl;
class QLineEdit;

// The box (control 5001) laid over one special-price cell to type a price.
// It remembers the row it was opened on by that row's number, so the price
// lands on that row even when the grid is sorted or scrolled meanwhile.
class SpecialPriceEditor : public QObject {
    Q_OBJECT
public:
    explicit SpecialPriceEditor(CGridCtrl* grid, QObject* parent = nullptr);
    ~SpecialPriceEditor() override;

    // Writes back an open box first, then opens the box over the cell.
    void open(int row, int column);
    // Writes the box's text into its cell and hides the box.
    void commit();
    // Hides the box without writing, when its rows go away.
    void cancel();

    bool isOpen() const { return !m_rowNumber.isEmpty(); }
    QLineEdit* box() const { return m_box; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGridCtrl* m_grid;
    QLineEdit* m_box;
    QString m_rowNumber;
    int m_column = -1;
};

/*
 * Lays one reusable line edit over a grid cell and hands the typed text to the callback given at
 * opening. The stored callback doubles as the open flag: open() sets it, commit() takes it out and
 * calls it, cancel() drops it. Lost focus, a wheel turn or a header press commits.
 */
#include "pricing/SpecialPriceEditor.h"

#include "pricing/PriceDialogParts.h"
#include "ui/CGridCtrl.h"
#include "ui/WidgetLook.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <utility>

SpecialPriceEditor::SpecialPriceEditor(CGridCtrl* grid, QObject* parent)
    : QObject(parent), m_grid(grid), m_box(new QLineEdit(grid->cellArea())) {
    m_box->setObjectName(QStringLiteral("specialPriceBox"));
    m_box->setProperty("ctrlId", 5001);
    m_box->setAccessibleName(QStringLiteral("特殊价"));
    m_box->hide();
    WidgetLook::applyPriceRule(m_box);
    m_box->installEventFilter(this);
    m_grid->cellArea()->installEventFilter(this);
    // A header click sorts the rows: the typed price goes to its row before that.
    connect(m_grid->view()->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &SpecialPriceEditor::commit);
}

// The box is a child of the grid's cell area, not of this object, so it is deleted here. The
// filters go first, so that no event reaches the editor during its destruction.
SpecialPriceEditor::~SpecialPriceEditor() {
    m_grid->cellArea()->removeEventFilter(this);
    m_box->removeEventFilter(this);
    delete m_box;
}

void SpecialPriceEditor::open(int row, int column, const QString& text, Writer write) {
    commit();
    // An empty rectangle or a missing writer leaves the box closed, though the previous price is
    // already written.
    const QRect cell = m_grid->cellRect(row, column);
    if (cell.isEmpty() || !write)
        return;
    m_write = std::move(write);
    m_box->setGeometry(cell);
    m_box->setText(text);
    m_box->show();
    m_box->setFocus();
    m_box->selectAll();
}

void SpecialPriceEditor::commit() {
    if (!isOpen())
        return;
    // The writer is taken out before hiding: hide() can send FocusOut, which calls commit() again,
    // and that call must find the box closed.
    const Writer write = std::exchange(m_write, {});
    m_box->hide();
    write(m_box->text());
}

void SpecialPriceEditor::cancel() {
    // Cleared before hiding, or the FocusOut from hide() would write the price.
    m_write = {};
    m_box->hide();
}

bool SpecialPriceEditor::eventFilter(QObject* watched, QEvent* event) {
    const bool leftBox = watched == m_box && event->type() == QEvent::FocusOut;
    // The event is still passed on below, so the grid scrolls as usual.
    if (leftBox || event->type() == QEvent::Wheel)
        commit();
    return QObject::eventFilter(watched, event);
}

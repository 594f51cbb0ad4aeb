#include "ui/CGridCtrl.h"
#include "ui/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

QStringList numbers(const CGridCtrl& grid) {
    QStringList list;
    for (int r = 1; r < grid.rowCount(); ++r)
        list.append(grid.text(r, 0));
    return list;
}

QStringList column(const CGridCtrl& grid, int c) {
    QStringList list;
    for (int r = 1; r < grid.rowCount(); ++r)
        list.append(grid.text(r, c));
    return list;
}

// A grid of three rows, shown so that clicks reach its cells.
struct ShownGrid {
    ShownGrid() {
        grid.setColumns({"序号", "名称", "单价"});
        grid.appendRow({"乙", "2"});
        grid.appendRow({"甲", "10"});
        grid.appendRow({"丙", "1"});
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    QPoint centre(int row, int col) const { return grid.cellRect(row, col).center(); }
    CGridCtrl grid;
};

// One row of a typed list whose prices are edited in place.
struct Item {
    QString name;
    QString price;
};
using Items = RowListModel<Item>;

Items* editableItems() {
    return new Items({{QStringLiteral("名称"), [](const Item& i) { return i.name; }},
                      {QStringLiteral("单价"), [](const Item& i) { return i.price; },
                       [](Item& i, const QString& text) { i.price = text; }}});
}

// A grid showing three items, shown so that clicks and keys reach its cells.
struct ShownItems {
    ShownItems() : items(editableItems()) {
        grid.setColumns({"序号"});
        grid.setModel(items);
        items->setRows({{"乙", "2"}, {"甲", "10"}, {"丙", "1"}});
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    QPoint centre(int row, int col) const { return grid.cellRect(row, col).center(); }
    CGridCtrl grid;
    Items* items;
};

// Types `text` into the in-place editor of a cell and commits it with Enter.
void editCell(CGridCtrl& grid, int row, int col, const QString& text) {
    QTableView* table = grid.view();
    const QModelIndex cell = table->model()->index(row - 1, col - 1);
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on its next turn of the event loop.
    QCoreApplication::processEvents();
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void modelIsSound();
    void headerAndNumberColumn();
    void numbersAreNeverRenumbered();
    void cellsOutsideTheTable();
    void deletingTheFocusRowResetsIt();
    void headerClickSortsAndReverses();
    void figuresSortAsNumbers_data();
    void figuresSortAsNumbers();
    void tabLeavesTheGridAndEnterActsOnTheChosenRow();
    void onlyWhatTheOperatorChoseIsChosen();
    void clickAndDoubleClickNameTheCell();
    void editNotifiesOnlyForAChangedText_data();
    void editNotifiesOnlyForAChangedText();
    void editingOffInListGrids();
    void rowsAndColumnsRemoved();
    void showsAModelOfItsOwn();
    void typedRowsKeepTheirNumbers();
    void typedRowsSortEditAndCountByPlace();
};

void TestGrid::modelIsSound() {
    CGridCtrl grid;
    QAbstractItemModelTester tester(grid.view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setColumns({"序号", "a", "b"});
    grid.appendRow({"1", "2"});
    grid.appendRow({"3", "4"});
    grid.appendRows({{"5", "6", "dropped"}, {"7"}});
    grid.setText(2, 2, QStringLiteral("x"));
    grid.sortByColumn(1, false);
    grid.deleteNonFixedRows();
}

void TestGrid::headerAndNumberColumn() {
    CGridCtrl grid;
    grid.setColumns({"序号", "业务类别", "业务名称"});
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.text(0, 0), QStringLiteral("序号"));
    QCOMPARE(grid.text(0, 2), QStringLiteral("业务名称"));
    QCOMPARE(grid.rowHeight(0), 22);
    QCOMPARE(grid.columnWidth(0), 40);
    const int row = grid.appendRow({"冲印", "5寸"});
    QCOMPARE(row, 1);
    QCOMPARE(grid.rowHeight(1), 18);
    QCOMPARE(grid.text(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.rowTexts(1), (QStringList{"冲印", "5寸"}));
    const QString style = grid.view()->styleSheet();
    QVERIFY(style.contains(QLatin1String("rgb(220, 216, 201)")));
}

void TestGrid::numbersAreNeverRenumbered() {
    CGridCtrl grid;
    grid.setColumns({"序号", "a"});
    for (const char* text : {"x", "y", "z"})
        grid.appendRow({text});
    // Sorted, the numbers go with their rows.
    grid.sortByColumn(1, false);
    QCOMPARE(numbers(grid), (QStringList{"3", "2", "1"}));
    QCOMPARE(column(grid, 1), (QStringList{"z", "y", "x"}));
    // Many rows at once are numbered as one by one; short rows are padded,
    // long ones cut at the last column.
    grid.appendRows({{"u", "cut"}, {}});
    QCOMPARE(numbers(grid), (QStringList{"3", "2", "1", "4", "5"}));
    QCOMPARE(grid.rowTexts(4), QStringList{"u"});
    QCOMPARE(grid.rowTexts(5), QStringList{""});
}

void TestGrid::cellsOutsideTheTable() {
    CGridCtrl grid;
    grid.setColumns({"序号", "a"});
    grid.appendRow({"x"});
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {2, 1}, {1, 2}, {99, 99}}) {
        QCOMPARE(grid.text(r, c), QString());
        grid.setText(r, c, QStringLiteral("never"));
    }
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.columnCount(), 2);
    grid.setText(1, 1, QStringLiteral("y"));
    grid.setText(0, 0, QStringLiteral("No."));
    QCOMPARE(grid.text(1, 1), QStringLiteral("y"));
    QCOMPARE(grid.text(0, 0), QStringLiteral("No."));
}

void TestGrid::deletingTheFocusRowResetsIt() {
    CGridCtrl grid;
    Items* items = editableItems();
    grid.setColumns({"序号"});
    grid.setModel(items);
    grid.setListMode(true);
    QCOMPARE(grid.focusCell(), CGridCtrl::Cell{});
    items->setRows({{"x", "1"}, {"y", "2"}, {"z", "3"}});
    grid.setFocusCell(2, 1);
    QCOMPARE(grid.focusCell(), (CGridCtrl::Cell{2, 1}));
    // Another row goes: the choice stays on its row.
    items->remove(0);
    QCOMPARE(grid.focusCell(), (CGridCtrl::Cell{1, 1}));
    QCOMPARE(grid.text(1, 1), QStringLiteral("y"));
    // The chosen row goes: the row that moves up is chosen by nobody.
    QSignalSpy moves(&grid, &CGridCtrl::focusRowChanged);
    items->remove(0);
    QCOMPARE(grid.focusCell(), (CGridCtrl::Cell{-1, -1}));
    QVERIFY(grid.selectedRows().isEmpty());
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves.first().first().toInt(), 0);
    // The grid's own rows do the same when they are cleared.
    CGridCtrl own;
    own.setColumns({"序号", "a"});
    own.appendRow({"x"});
    own.setFocusCell(1, 1);
    own.deleteNonFixedRows();
    QCOMPARE(own.focusCell(), (CGridCtrl::Cell{-1, -1}));
}

void TestGrid::onlyWhatTheOperatorChoseIsChosen() {
    ShownGrid shown;
    CGridCtrl& grid = shown.grid;
    grid.setListMode(true);
    QSignalSpy moves(&grid, &CGridCtrl::focusRowChanged);
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // Taking the keyboard focus chooses no row.
    grid.setFocus();
    QVERIFY(grid.view()->hasFocus());
    QCOMPARE(grid.focusCell(), CGridCtrl::Cell{});
    QVERIFY(moves.isEmpty());
    // A keyboard move does, highlighted.
    QTest::keyClick(grid.view(), Qt::Key_Down);
    QCOMPARE(grid.focusCell().row, 1);
    QCOMPARE(grid.selectedRows(), QList<int>{1});
    QCOMPARE(moves.last(), QVariantList{1});
    QTest::mouseClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(3, 1));
    QCOMPARE(moves.last(), QVariantList{3});
    // A row that is no longer highlighted is no longer chosen.
    grid.view()->clearSelection();
    QCOMPARE(grid.focusCell(), CGridCtrl::Cell{});
    QCOMPARE(moves.last(), QVariantList{0});
    grid.setFocusCell(2, 1);
    QCOMPARE(grid.selectedRows(), QList<int>{2});
    QCOMPARE(moves.last(), QVariantList{2});
    // A refilled list has no chosen row, even after the focus leaves and comes back.
    grid.deleteNonFixedRows();
    grid.appendRow({"丁", "4"});
    QCOMPARE(moves.last(), QVariantList{0});
    grid.clearFocus();
    grid.setFocus();
    QCOMPARE(grid.focusCell(), CGridCtrl::Cell{});
}

void TestGrid::headerClickSortsAndReverses() {
    ShownGrid shown;
    CGridCtrl& grid = shown.grid;
    grid.setListMode(true);
    QHeaderView* header = grid.view()->horizontalHeader();
    const QPoint nameHeader(header->sectionViewportPosition(0) + 5, header->height() / 2);
    grid.setFocusCell(1, 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    QCOMPARE(column(grid, 1), (QStringList{"丙", "乙", "甲"}));
    // The focus stays on its row, wherever the row went.
    QCOMPARE(grid.focusCell(), (CGridCtrl::Cell{2, 2}));
    // The numbers and the other cells travel with their rows.
    QCOMPARE(numbers(grid), (QStringList{"3", "1", "2"}));
    QCOMPARE(column(grid, 2), (QStringList{"1", "2", "10"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    QCOMPARE(column(grid, 1), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(numbers(grid), (QStringList{"2", "1", "3"}));
}

void TestGrid::figuresSortAsNumbers_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("money") << QStringList{"102.00", "20.00", "9.50", "-3.00"} << true
                           << QStringList{"-3.00", "9.50", "20.00", "102.00"};
    QTest::newRow("money, down") << QStringList{"20.00", "102.00", "", "9.50"} << false
                                 << QStringList{"102.00", "20.00", "9.50", ""};
    QTest::newRow("areas and blanks") << QStringList{"0.1250", "", "1.0000", "0.0600"} << true
                                      << QStringList{"", "0.0600", "0.1250", "1.0000"};
    QTest::newRow("not all figures: as text")
        << QStringList{"10", "A3", "2", "1.5元"} << true << QStringList{"1.5元", "10", "2", "A3"};
}

void TestGrid::figuresSortAsNumbers() {
    QFETCH(QStringList, cells);
    QFETCH(bool, ascending);
    QFETCH(QStringList, sorted);
    CGridCtrl grid;
    grid.setColumns({"序号", "单价"});
    for (const QString& cell : cells)
        grid.appendRow({cell});
    grid.sortByColumn(1, ascending);
    QCOMPARE(column(grid, 1), sorted);
}

void TestGrid::tabLeavesTheGridAndEnterActsOnTheChosenRow() {
    QDialog window;
    auto* before = new QLineEdit(&window);
    auto* grid = new CGridCtrl(&window);
    auto* after = new QLineEdit(&window);
    auto* ok = new QPushButton(QStringLiteral("确定"), &window);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid),
                       static_cast<QWidget*>(after), static_cast<QWidget*>(ok)})
        layout->addWidget(w);
    Items* items = editableItems();
    grid->setColumns({"序号"});
    grid->setModel(items);
    items->setRows({{"乙", "2"}, {"甲", "10"}});
    grid->setListMode(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Tab and Shift+Tab go through the grid like any control; arrows move in it.
    grid->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Down);
    QTest::keyClick(grid->view(), Qt::Key_Down);
    QCOMPARE(grid->focusCell().row, 2);
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    QVERIFY(grid->view()->hasFocus());
    QTest::keyClick(grid->view(), Qt::Key_Backtab);
    QVERIFY(before->hasFocus());

    // Without a listener Enter stays the dialog's: its default button answers.
    grid->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    window.setResult(0);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // With one, Enter acts on the chosen row, and only on a chosen row.
    QSignalSpy enters(grid, &CGridCtrl::activated);
    grid->setFocus();
    grid->setFocusCell(1, 2);
    QTest::keyClick(grid->view(), Qt::Key_Enter);
    QCOMPARE(enters.size(), 1);
    QCOMPARE(enters.first(), (QVariantList{1, 2}));
    QVERIFY(window.isVisible());
    grid->view()->clearSelection();
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QCOMPARE(enters.size(), 1);

    // An editor left with Tab keeps its text, and the focus leaves the grid.
    grid->setEditable(true);
    QTableView* table = grid->view();
    const QModelIndex cell = table->model()->index(0, 1);
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(grid->text(1, 2), QStringLiteral("7"));
    QVERIFY(!grid->view()->hasFocus() && !grid->isAncestorOf(QApplication::focusWidget()));
}

void TestGrid::clickAndDoubleClickNameTheCell() {
    ShownGrid shown;
    CGridCtrl& grid = shown.grid;
    grid.setListMode(true);
    QSignalSpy clicks(&grid, &CGridCtrl::clicked);
    QSignalSpy doubles(&grid, &CGridCtrl::doubleClicked);
    QTest::mouseClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(2, 2));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first(), (QVariantList{2, 2}));
    QCOMPARE(grid.focusCell(), (CGridCtrl::Cell{2, 2}));
    // List mode selects the whole row.
    QCOMPARE(grid.selectedRows(), QList<int>{2});
    QCOMPARE(grid.cellAt(shown.centre(3, 1)), (CGridCtrl::Cell{3, 1}));
    // A double click: the first click, then the second press seen as a double click.
    QTest::mouseClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(3, 1));
    QTest::mouseDClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(3, 1));
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles.first(), (QVariantList{3, 1}));
}

void TestGrid::editNotifiesOnlyForAChangedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("notifications");
    QTest::newRow("changed") << QStringLiteral("3") << 1;
    QTest::newRow("same text") << QStringLiteral("10") << 0;
}

void TestGrid::editNotifiesOnlyForAChangedText() {
    QFETCH(QString, typed);
    QFETCH(int, notifications);
    ShownItems shown;
    CGridCtrl& grid = shown.grid;
    grid.setEditable(true);
    QList<std::pair<int, int>> edits;
    shown.items->setEditedHandler([&](int index, int col) { edits.append({index, col}); });
    shown.items->update(1, [](Item& i) { i.price = QStringLiteral("10"); });
    QCOMPARE(edits.size(), 0);
    editCell(grid, 2, 2, typed);
    QCOMPARE(grid.text(2, 2), typed);
    QCOMPARE(shown.items->at(1).price, typed);
    QCOMPARE(edits.size(), notifications);
    if (notifications)
        QCOMPARE(edits.first(), (std::pair{1, 1}));
}

void TestGrid::editingOffInListGrids() {
    ShownItems shown;
    CGridCtrl& grid = shown.grid;
    grid.setListMode(true);
    const auto openEditor = [&grid] {
        QLineEdit* editor = grid.cellArea()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    QTest::mouseClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(1, 2));
    QTest::mouseDClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(1, 2));
    QVERIFY(!openEditor());
    grid.setEditable(true);
    // A column without an editor stays closed; the price opens.
    QTest::mouseClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(2, 1));
    QTest::mouseDClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(2, 1));
    QVERIFY(!openEditor());
    QTest::mouseClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(2, 2));
    QTest::mouseDClick(grid.cellArea(), Qt::LeftButton, {}, shown.centre(2, 2));
    QVERIFY(openEditor());
}

void TestGrid::rowsAndColumnsRemoved() {
    CGridCtrl grid;
    grid.setColumns({"序号", "a", "b"});
    grid.appendRow({"1"});
    grid.appendRow({"2"});
    grid.selectRows(1, 2);
    QCOMPARE(grid.selectedRows(), (QList<int>{1, 2}));
    grid.deleteNonFixedRows();
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.appendRow(), 1);
}

void TestGrid::showsAModelOfItsOwn() {
    auto grid = std::make_unique<CGridCtrl>();
    grid->setColumns({"序号", "a", "b"});
    grid->setColumnWidth(2, 77);
    auto* model = new QStandardItemModel(0, 2);
    model->setHorizontalHeaderLabels({"名称", "单价"});
    const auto addRow = [model](const QString& number, const QString& name, const QString& price) {
        model->appendRow({new QStandardItem(name), new QStandardItem(price)});
        model->setVerticalHeaderItem(model->rowCount() - 1, new QStandardItem(number));
    };
    addRow("7", "甲", "10");
    const QPointer<QStandardItemModel> watched(model);
    grid->setModel(model);
    // The model's texts under the grid's numbering: header row 0, number column 0.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->text(0, 0), QStringLiteral("序号"));
    QCOMPARE(grid->text(0, 2), QStringLiteral("单价"));
    QCOMPARE(grid->text(1, 0), QStringLiteral("7"));
    QCOMPARE(grid->rowTexts(1), (QStringList{"甲", "10"}));
    QCOMPARE(grid->columnWidth(2), 77);
    // Rows belong to the model: the grid's own row calls leave it alone.
    QCOMPARE(grid->appendRow({"乙", "2"}), -1);
    grid->setText(1, 1, QStringLiteral("x"));
    grid->deleteNonFixedRows();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(grid->text(1, 1), QStringLiteral("甲"));
    // The chosen row is still followed through the new model's selection.
    QSignalSpy moved(grid.get(), &CGridCtrl::focusRowChanged);
    addRow("8", "乙", "2");
    grid->setFocusCell(2, 1);
    QCOMPARE(grid->focusCell(), (CGridCtrl::Cell{2, 1}));
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first().first().toInt(), 2);
    // The grid took the model over: it goes with the grid.
    grid.reset();
    QVERIFY(!watched);

    // Given at construction, the model is shown and owned the same way.
    auto* given = new QStandardItemModel(1, 2);
    given->setItem(0, 1, new QStandardItem(QStringLiteral("10")));
    const QPointer<QStandardItemModel> givenWatched(given);
    auto shown = std::make_unique<CGridCtrl>(given);
    QCOMPARE(shown->rowCount(), 2);
    QCOMPARE(shown->text(1, 2), QStringLiteral("10"));
    QCOMPARE(shown->appendRow({"x"}), -1);
    shown->setFocusCell(1, 2);
    QCOMPARE(shown->focusCell(), (CGridCtrl::Cell{1, 2}));
    shown.reset();
    QVERIFY(!givenWatched);
}

void TestGrid::typedRowsKeepTheirNumbers() {
    struct Price {
        QString name;
        double price;
    };
    auto* rows =
        new RowListModel<Price>({{QStringLiteral("名称"), [](const Price& p) { return p.name; }},
                                 {QStringLiteral("单价"), [](const Price& p) {
                                      return QString::number(p.price, 'f', 2);
                                  }}});
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    CGridCtrl grid;
    grid.setColumns({"序号"});
    grid.setModel(rows);
    rows->setRows({{"甲", 1.5}, {"乙", 2}});
    rows->append({"丙", 10});
    rows->remove(0);
    rows->replace(0, {"乙二", 2.25});
    // What the dialog reads back is the typed row; the grid shows its texts
    // under the numbers the rows came in with.
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).price, 2.25);
    QCOMPARE(grid.text(0, 2), QStringLiteral("单价"));
    QCOMPARE(grid.rowTexts(1), (QStringList{"乙二", "2.25"}));
    QCOMPARE(grid.text(1, 0), QStringLiteral("2"));
    QCOMPARE(grid.text(2, 0), QStringLiteral("3"));
    QVERIFY(!rows->contains(2));
}

void TestGrid::typedRowsSortEditAndCountByPlace() {
    struct Rule {
        QString keyword;
        QString amount;
    };
    auto* rows =
        new RowListModel<Rule>({{QStringLiteral("关键字"), [](const Rule& r) { return r.keyword; }},
                                {QStringLiteral("金额"), [](const Rule& r) { return r.amount; },
                                 [](Rule& r, const QString& text) { r.amount = text; }}});
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    CGridCtrl grid;
    grid.setColumns({"序号"});
    grid.setModel(rows);
    grid.setListMode(true);
    rows->setRows({{"甲", "102.00"}, {"乙", "20.00"}, {"丙", "3"}});

    // A header click sorts the typed rows themselves, figures as figures, and
    // the chosen row stays on the same rule.
    grid.setFocusCell(1, 1);
    grid.view()->horizontalHeader()->sectionClicked(1);
    QCOMPARE(column(grid, 2), (QStringList{"3", "20.00", "102.00"}));
    QCOMPARE(numbers(grid), (QStringList{"3", "2", "1"}));
    QCOMPARE(rows->at(0).keyword, QStringLiteral("丙"));
    QCOMPARE(grid.focusCell().row, 3);
    grid.view()->horizontalHeader()->sectionClicked(1);
    QCOMPARE(column(grid, 2), (QStringList{"102.00", "20.00", "3"}));

    // Only a column with an editor takes an edit; the row changes and the
    // dialog hears of it.
    QList<std::pair<int, int>> edited;
    rows->setEditedHandler([&](int index, int col) { edited.append({index, col}); });
    QVERIFY(!rows->setData(rows->index(0, 0), QStringLiteral("丁"), Qt::EditRole));
    QVERIFY(!rows->setData(rows->index(0, 1), QStringLiteral("102.00"), Qt::EditRole));
    QVERIFY(rows->setData(rows->index(0, 1), QStringLiteral("7.50"), Qt::EditRole));
    QCOMPARE(rows->at(0).amount, QStringLiteral("7.50"));
    QCOMPARE(edited, (QList<std::pair<int, int>>{{0, 1}}));
    QVERIFY(!(rows->flags(rows->index(0, 0)) & Qt::ItemIsEditable));

    // Counted by place, an insert, a removal and a swap renumber the list.
    rows->setNumbering(RowListModel<Rule>::Numbering::ByPlace);
    rows->setRows({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    rows->insert(1, {"x", "9"});
    rows->remove(0);
    rows->swap(0, 2);
    QCOMPARE(grid.rowTexts(1), (QStringList{"c", "3"}));
    QCOMPARE(grid.rowTexts(3), (QStringList{"x", "9"}));
    QCOMPARE(numbers(grid), (QStringList{"1", "2", "3"}));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

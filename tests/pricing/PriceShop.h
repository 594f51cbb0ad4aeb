#pragma once

#include "DialogDriver.h"
#include "ScriptedPrompter.h"
#include "TestData.h"

#include "ui/AppContext.h"
#include "ui/CGridCtrl.h"

#include <QStringList>

// A data folder with default prices and, unless told otherwise, the two
// customers 张三 and 李四, each with its own copy of them.
struct PriceShop {
    explicit PriceShop(bool withCustomers = true);

    // The rows of one owner as "ywlx/ywlb/yw/dw/dj/tsj", sorted: a customer's
    // copies are stored in whatever order the copying statement read them.
    QStringList business(const QString& owner);
    // The rows of one owner as "jglx/jg/tsj", sorted.
    QStringList materials(const QString& owner);
    // Every owner holds these rows, in the form above.
    void expectSameForEveryOwner(const QStringList& businessRows, const QStringList& materialRows);

    FreshDatabase f;
    Database& db = f.db;
    ScriptedPrompter prompter;
    FixedClock clock;
    AppContext context;
};

inline QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Data rows of a grid, columns 1 on, joined with '|'.
QStringList gridRows(const CGridCtrl* grid);
// The grid's number column, top to bottom.
QStringList gridNumbers(const CGridCtrl* grid);
// Clicks a cell as the operator would: the focus moves there, then the click.
void clickCell(CGridCtrl* grid, int row, int column);
// The grid row whose column holds the text; -1 when none.
int findRow(const CGridCtrl* grid, int column, const QString& text);

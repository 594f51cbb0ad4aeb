#pragma once

#include <QStringList>

struct Statement;
struct StatementLine;
class QPagedPaintDevice;

// The columns of a statement's lines, on paper and on the screen.
QStringList StatementColumnTitles();
QStringList StatementCells(const StatementLine& line);
bool StatementColumnIsFigure(int column);
// The sums and closing figures below the lines.
QStringList StatementSummary(const Statement& statement);

// A customer's statement on A4 portrait: the heading, the opening figures,
// one row per line with the running deposit balance and debt (the column
// titles again on every page), the sums, the closing figures and the debt
// by age. The page number at the foot of each page. False when
// the device could not be painted on.
bool printStatementOn(QPagedPaintDevice& device, const Statement& statement);

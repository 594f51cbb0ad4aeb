#pragma once

struct Statement;
class QPagedPaintDevice;

// A customer's statement on A4 portrait: the heading, the opening figures,
// one row per line with the running deposit balance and debt (the column
// titles again on every page), the sums, the closing figures and the debt
// by age. The page number and count at the foot of each page. False when
// the device could not be painted on.
bool printStatementOn(QPagedPaintDevice& device, const Statement& statement);

// SPDX-License-Identifier: GPL-3.0-or-later
// A table of numbers that every learner reads: a screen reader reads it
// cell by cell (Tab reaches it, the arrows move from cell to cell), and on
// a dark desktop its cells and header keep the contrast of WCAG 2.1 AA
// when the window is inactive too.
#pragma once

class QTableWidget;

namespace rivek {

// Sets `table` up so: read-only, one cell selected at a time, reached by
// Tab, no row numbers, the last column stretched. Call after the table is
// parented, so that it has its window's palette.
void MakeReadableTable(QTableWidget& table);

}  // namespace rivek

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

// Fits `table`'s columns to what they hold, after its rows are set: each
// as wide as its widest cell, and its title wrapped over more lines where
// that is wider (at its spaces, or between the characters of Japanese),
// never narrower than the title's longest word, so that the columns of a
// narrow table stay in view side by side rather than be cut off. The
// header is as tall as its tallest title, again whenever a column's width
// changes.
void FitColumns(QTableWidget& table);

}  // namespace rivek

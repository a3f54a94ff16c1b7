// SPDX-License-Identifier: GPL-3.0-or-later
// The small parts the statistics pages build their charts and tables from,
// so that every page's charts look and empty alike.
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

class QChart;
class QChartView;
class QFont;
class QTableWidget;
class QWidget;

namespace rivek {

// A sent character as a chart or table shows it: code page 932 bytes made
// Unicode, a space as "␣" so that it can be seen.
QString CharacterText(const std::string& cp932);

// A chart view named `name`, without animation, its legend at the bottom,
// never smaller than `minimum`.
QChartView* ChartView(QWidget* parent, const char* name, QSize minimum);

// Empties a chart of its series and axes (the axes are deleted).
void ClearChart(QChart* chart);

// The start of a local calendar day, numbered in days since 1970-01-01.
QDateTime DayStart(std::int32_t day);

// A table named `name` with the column headers given, set up by
// MakeReadableTable (window/readable_table.h), rows added by the caller.
QTableWidget* StatisticsTable(QWidget* parent, const char* name, const QStringList& headers);

// `part` of `whole` as a percentage with one decimal, "12.5 %" in the
// translation's form; "–" when the whole is 0 or less.
QString Percent(std::int64_t part, std::int64_t whole);

// Puts `text` in a table's cell, a number set to the right.
void SetCell(QTableWidget* table, int row, int column, const QString& text, bool number = true);

// How many of `labels`, from the first, a bar chart as wide as `view` names
// whole on its category axis in `font`: Qt Charts cuts a label to "…" when
// it is wider than its category's share of the plot, less a padding and a
// text margin on each side. Fewer when the plot is narrow or the labels
// large; none when not even the first fits.
std::size_t LabelsThatFit(const QChartView& view, const QFont& font, const QStringList& labels);

}  // namespace rivek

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
#include <initializer_list>
#include <string>

#include "history/statistics.h"

class QAbstractSeries;
class QDateTimeAxis;
class QChart;
class QChartView;
class QFont;
class QPalette;
class QValueAxis;
class QTableWidget;
class QWidget;

namespace rivek {

// A sent character as a chart or table shows it: code page 932 bytes made
// Unicode, a space as "␣" so that it can be seen.
QString CharacterText(const std::string& cp932);

// A chart view named `name`, without animation, its legend at the bottom,
// never smaller than `minimum`; its value axes keep to the ticks its plot's
// height can label (FitValueTicks) as it is resized.
QChartView* ChartView(QWidget* parent, const char* name, QSize minimum);

// Empties a chart of its series and axes (the axes are deleted).
void ClearChart(QChart* chart);

// The start of a local calendar day, numbered in days since 1970-01-01.
QDateTime DayStart(std::int32_t day);

// A table named `name` with the column headers given, set up by
// MakeReadableTable (window/statistics/readable_table.h), rows added by the caller.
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
// The same along a plot `plotWidth` pixels wide.
std::size_t LabelsThatFit(int plotWidth, const QFont& font, const QStringList& labels);

// How many ticks, at most `most` and never fewer than 2, a value axis along
// a plot `plotHeight` pixels high labels whole in `font`: Qt Charts shares
// the axis's height among its labels, less a padding above and below each,
// and cuts a label taller than its share to "...".
int ValueTicksThatFit(int plotHeight, const QFont& font, int most);

// Gives `axis` as many ticks as a plot `plotHeight` pixels high labels
// whole (ValueTicksThatFit), at most the count it had when first fitted,
// and of those the most that fall on round steps of its range.
void FitValueTicks(QValueAxis& axis, int plotHeight);

// A value axis on `side` of `chart` from `low` to `high`, widened to round
// numbers when `round`, its labels in `format` (as printf: "%d",
// "%d %%"), attached to each of `series` (already in the chart).
QValueAxis* AddValueAxis(QChart& chart, std::initializer_list<QAbstractSeries*> series, double low, double high,
                         const QString& format, Qt::Alignment side = Qt::AlignLeft, bool round = true);

// How many points a chart over the days draws at most: a longer history is
// charted by week, or by month (ChartPeriod), so that the work of drawing
// it and of filling the table of its numbers stays small however long the
// history is (by month, 200 points hold 16 years).
inline constexpr std::size_t kMostChartPoints = 200;

// The finest period that makes at most kMostChartPoints points of `days`
// (each with its Day, oldest first), else Period::Month.
template <class Days>
Period ChartPeriod(const Days& days) {
    for (const Period period : {Period::Day, Period::Week}) {
        std::size_t points = 0;
        std::int32_t last = 0;
        for (const auto& day : days) {
            const std::int32_t start = PeriodStart(day.Day, period);
            if (points == 0 || start != last) ++points;
            last = start;
        }
        if (points <= kMostChartPoints) return period;
    }
    return Period::Month;
}

// Where a chart draws a period's point [ms since 1970-01-01, local time]:
// in its middle, a day's at its noon, so that the date axis names it.
double PeriodMiddle(std::int32_t start, Period period);

// A period as a table names it: its first day, "2024-03-04", for a day or a
// week, "2024-03" for a month.
QString PeriodText(std::int32_t start, Period period);

// The title of a table's column of periods: "Day", "Week from", "Month".
QString PeriodTitle(Period period);

// A date axis below `chart` from the start of the period `first` to the end
// of `last`, naming its dates as PeriodText does, with up to `points` + 1
// ticks (7 at most), attached to each of `series`.
QDateTimeAxis* AddPeriodAxis(QChart& chart, std::initializer_list<QAbstractSeries*> series, std::int32_t first,
                             std::int32_t last, Period period, std::size_t points);

// FitValueTicks for each value axis of `chart`, to its present plot, and
// as few dates on a date axis as its plot's width names whole; a page calls
// it after it has given a chart new axes.
void FitValueTicks(QChart& chart);

// A chart in the palette's colours when the palette is dark: its
// background, title, legend, and every axis's labels, titles, line and
// grid (readable_colours.h). On a light palette the chart keeps Qt's light
// theme as it is. Call after the axes are added.
void FollowPalette(QChart& chart, const QPalette& palette);

}  // namespace rivek

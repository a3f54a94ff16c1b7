// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's tabs of characters, confusions and progress:
// their tables and charts as the history answered, and what a screen
// reader is told of them (statistics_window.h).
#include "window/statistics/statistics_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>
#include <vector>

#include "window/parts/readable_colours.h"
#include "window/parts/translated_text.h"
#include "window/parts/window_fonts.h"
#include "window/statistics/chart_parts.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// How many characters the bar chart shows at most, the worst first; the
// table lists them all. A narrow chart shows fewer, as many as it can name
// whole (LabelsThatFit).
constexpr std::size_t kCharactersCharted = 30;

// Gives part as a percentage of whole. A whole of zero or less gives 0 instead of dividing by it.
// For example, 3 wrong of 12 sent gives 25.0 and 0 of 0 gives 0.0.
double Share(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

// Fills one table row per character, in the order the summary lists them. It then keeps the list
// in charted_ so the chart can be redrawn later without the summary, for example when it is
// resized or its font changes.
void StatisticsWindow::ShowCharacters(const HistorySummary& summary) {
    characters_->setRowCount(static_cast<int>(summary.Characters.size()));
    for (int row = 0; row < characters_->rowCount(); ++row) {
        const CharacterStats& c = summary.Characters[static_cast<std::size_t>(row)];
        SetCell(characters_, row, 0, CharacterText(c.Sent), false);
        SetCell(characters_, row, 1, QString::number(c.Times));
        SetCell(characters_, row, 2, Percent(c.Right, c.Times));
        SetCell(characters_, row, 3, QString::number(c.Missing));
        QStringList takenFor;
        for (const TypedTimes& typed : c.TakenFor) {
            takenFor << tr("%1 ×%2", "a character typed, and how many times").arg(CharacterText(typed.Typed)).arg(typed.Times);
        }
        SetCell(characters_, row, 4, takenFor.join(QStringLiteral(", ")), false);
    }
    FitColumns(*characters_);

    // This copy is what ChartCharacters, CharactersThatFit and eventFilter work from. It stays
    // until the next summary arrives.
    charted_ = summary.Characters;
    ChartCharacters();
}

// Builds the labels of the first characters, at most kCharactersCharted of them. LabelsThatFit
// then counts how many fit the chart's width. The font is the one ChartCharacters gives the axis
// labels, so the count matches what is drawn.
std::size_t StatisticsWindow::CharactersThatFit() const {
    QStringList labels;
    for (std::size_t k = 0; k < std::min(charted_.size(), kCharactersCharted); ++k) {
        labels << CharacterText(charted_[k].Sent);
    }
    return LabelsThatFit(*charactersChart_, WindowFont(QFontInfo(charactersChart_->font()).pixelSize()), labels);
}

void StatisticsWindow::ChartCharacters() {
    // The errors of each character, wrong and missing stacked, as shares of
    // its sendings, in the correction's colours.
    QChart* chart = charactersChart_->chart();
    ClearChart(chart);
    // The count is bounded by the characters there are as well as by the width. With 12 characters
    // sent, at most 12 are charted, however wide the chart is.
    chartedCount_ = std::min(charted_.size(), CharactersThatFit());
    // There are three titles: nothing sent at all, characters sent but none fitting the width, or
    // the usual title.
    chart->setTitle(charted_.empty()        ? tr("No characters sent yet")
                    : chartedCount_ == 0    ? tr("Too narrow to name a character: the table lists them")
                                            : tr("Errors of each character, the worst first"));
    // Applied before the early return so that an empty chart's title also follows the palette. It
    // is applied again once the series and axes exist.
    FollowPalette(*chart, palette());
    // An empty chart, or one too narrow, is left with a title and no series or axes.
    if (chartedCount_ == 0) return;
    auto* wrong = new QBarSet(tr("taken for another"));
    auto* missing = new QBarSet(tr("missing"));
    const QColor base = palette().color(QPalette::Base);
    wrong->setColor(Readable(QColor(255, 0, 0), base));
    missing->setColor(Readable(QColor(0, 0, 255), base));
    QStringList categories;
    // The tallest stack, wrong and missing together, sets the value axis. For example, 2 wrong and
    // 1 missing of 10 sent gives 30.
    double top = 0;
    for (std::size_t k = 0; k < chartedCount_; ++k) {
        const CharacterStats& c = charted_[k];
        categories << CharacterText(c.Sent);
        *wrong << Share(c.Wrong, c.Times);
        *missing << Share(c.Missing, c.Times);
        top = std::max(top, Share(c.Wrong + c.Missing, c.Times));
    }
    auto* series = new QStackedBarSeries();
    series->append(wrong);
    series->append(missing);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis();
    x->append(categories);
    // A face that carries the half-width kana at their own narrow width.
    x->setLabelsFont(WindowFont(QFontInfo(charactersChart_->font()).pixelSize()));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    // The axis runs from 0 to the tallest stack, but to at least 5. Characters with few or no
    // errors still get a visible span: all at 0 gives 0 to 5 percent.
    AddValueAxis(*chart, {series}, 0, std::max(5.0, top), QStringLiteral("%d %%"));
    FollowPalette(*chart, palette());
    FitValueTicks(*chart);
}

// Only resizes of the characters' chart are acted on, and only when the number of characters that
// fit has changed. Resizes that keep the count do not rebuild the chart. The event is always
// passed on and never consumed here.
bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event) {
    // A chart made wider or narrower names as many characters as fit.
    if (watched == charactersChart_ && event->type() == QEvent::Resize &&
        std::min(charted_.size(), CharactersThatFit()) != chartedCount_) {
        ChartCharacters();
    }
    return QWidget::eventFilter(watched, event);
}

// One row per pair sent and typed, in the summary's order. This table has no chart and its columns
// are not fitted.
void StatisticsWindow::ShowConfusions(const HistorySummary& summary) {
    confusions_->setRowCount(static_cast<int>(summary.Confusions.size()));
    for (int row = 0; row < confusions_->rowCount(); ++row) {
        const Confusion& c = summary.Confusions[static_cast<std::size_t>(row)];
        SetCell(confusions_, row, 0, CharacterText(c.Sent), false);
        SetCell(confusions_, row, 1, CharacterText(c.Typed), false);
        SetCell(confusions_, row, 2, QString::number(c.Times));
    }
}

// Sets the accessible names and descriptions once the tables, charts and filters exist.
// CreateControls calls it after building every tab.
void StatisticsWindow::NameForScreenReaders() {
    totals_->setAccessibleName(tr("Totals"));
    totals_->setAccessibleDescription(tr("This drill and all time: groups, characters sent, and the shares right, "
                                         "wrong and missing."));
    characters_->setAccessibleName(tr("Characters"));
    characters_->setAccessibleDescription(tr("Each character sent, the worst first: how often sent, right and "
                                             "missing, and what it was taken for."));
    charactersChart_->setAccessibleName(tr("Errors of each character, chart"));
    charactersChart_->setAccessibleDescription(
        tr("Bars of each character's errors, taken for another and missing; the table Characters beside it "
           "holds its numbers."));
    confusions_->setAccessibleName(tr("Confusions"));
    confusions_->setAccessibleDescription(tr("The pairs of a character sent and the one typed for it, the most "
                                             "frequent first."));
    progress_->setAccessibleName(tr("Progress by day"));
    progress_->setAccessibleDescription(tr("Each day practised, or each week or month over a long history: groups, "
                                           "characters sent, the share right and the mean speed."));
    progressChart_->setAccessibleName(tr("Progress over the days, chart"));
    progressChart_->setAccessibleDescription(
        tr("Lines of the share right and the mean speed of each day (week or month over a long history); the table "
           "Progress by day beside it holds its numbers."));
    // Every kind of material by its title, so that a kind added later is
    // named too.
    QStringList kinds;
    // Lists the title of each material kind, translated, in the order kinds_ gives them.
    for (const MaterialKind& kind : kinds_.All()) kinds << Translated(kind.Title);
    poolFilter_->setAccessibleDescription(
        tr("Shows the numbers of one material only (%1), random groups by their character set.")
            .arg(kinds.join(tr(", "))));
    speedFilter_->setAccessibleDescription(tr("Shows the numbers of one speed only."));
}

void StatisticsWindow::ShowProgress(const HistorySummary& summary) {
    // A long history by week or by month: the chart and the table beside it
    // show the same points, a few hundred at most.
    const Period period = ChartPeriod(summary.Days);
    // The days are grouped into the period ChartPeriod picks. The table and the chart both draw
    // from these same points.
    const std::vector<DayProgress> points = ByPeriod(summary.Days, period);
    // Column 0's title is replaced to match the period, so it names a day, a week or a month as
    // the points do.
    progress_->setHorizontalHeaderItem(0, new QTableWidgetItem(PeriodTitle(period)));
    progress_->setRowCount(static_cast<int>(points.size()));
    for (int row = 0; row < progress_->rowCount(); ++row) {
        const DayProgress& day = points[static_cast<std::size_t>(row)];
        SetCell(progress_, row, 0, PeriodText(day.Day, period), false);
        SetCell(progress_, row, 1, QString::number(day.Groups));
        SetCell(progress_, row, 2, QString::number(day.Sent));
        SetCell(progress_, row, 3, Percent(day.Right, day.Sent));
        SetCell(progress_, row, 4, QString::number(day.MeanSpeedCpm(), 'f', 0));
    }
    FitColumns(*progress_);

    QChart* chart = progressChart_->chart();
    ClearChart(chart);
    // The title names the period only for weeks and months. Any other period keeps the title about
    // days.
    chart->setTitle(points.empty()                ? tr("No days practised yet")
                    : period == Period::Week  ? tr("Progress by week")
                    : period == Period::Month ? tr("Progress by month")
                                              : tr("Progress over the days"));
    FollowPalette(*chart, palette());
    // With no points there are no lines and no axes, only the title.
    if (points.empty()) return;
    auto* right = new QLineSeries();
    right->setName(tr("% of characters right"));
    auto* speed = new QLineSeries();
    speed->setName(tr("speed [PARIS], mean"));
    double topSpeed = 0;
    for (const DayProgress& day : points) {
        // Each point is placed at the middle of its period on the time axis.
        const double x = PeriodMiddle(day.Day, period);
        right->append(x, day.PercentRight());
        speed->append(x, day.MeanSpeedCpm());
        topSpeed = std::max(topSpeed, day.MeanSpeedCpm());
    }
    // Points are drawn as marks as well, so a period standing alone with no neighbour still shows.
    for (QLineSeries* line : {right, speed}) {
        line->setPointsVisible(true);
        chart->addSeries(line);
    }
    const QColor base = palette().color(QPalette::Base);
    right->setColor(Readable(QColor(0, 128, 0), base));
    speed->setColor(Readable(QColor(0, 0, 255), base));
    // The time axis spans the first to the last point. Both lines are attached to it.
    AddPeriodAxis(*chart, {right, speed}, points.front().Day, points.back().Day, period, points.size());
    // The share right uses a fixed 0 to 100 percent axis on the left.
    AddValueAxis(*chart, {right}, 0, 100, QStringLiteral("%d %%"), Qt::AlignLeft, false)->setTitleText(tr("right"));
    // The speed axis on the right leaves a fifth of headroom over the fastest point, with 50 as
    // its least top. A top of 80 gives 96, and a top of 30 gives 50.
    AddValueAxis(*chart, {speed}, 0, std::max(50.0, topSpeed * 1.2), QStringLiteral("%d"), Qt::AlignRight)
        ->setTitleText(tr("speed [PARIS]"));
    FollowPalette(*chart, palette());
    FitValueTicks(*chart);
}

}  // namespace rivek

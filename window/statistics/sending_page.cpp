// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/sending_page.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

#include "drill/sending_drill.h"
#include "window/parts/fist_view.h"
#include "window/parts/readable_colours.h"
#include "window/statistics/chart_parts.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// Formats a spread's root-mean-square error in units with two decimals, e.g. 0.437 as "0.44". A
// period in which no element of that kind was keyed (Count 0) shows a dash instead, so that it
// can't be read as a perfect 0.00.
QString Units(const TimingSpread& spread) {
    return spread.Count > 0 ? QString::number(spread.RmsUnits, 'f', 2) : QStringLiteral("–");
}

}  // namespace

SendingPage::SendingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SendingPage"));
    auto* layout = new QVBoxLayout(this);
    overview_ = new QLabel(this);
    overview_->setObjectName(QStringLiteral("SendingOverview"));
    overview_->setWordWrap(true);
    layout->addWidget(overview_);

    auto* rows = new QSplitter(Qt::Vertical, this);
    auto* top = new QSplitter(Qt::Horizontal, rows);
    characters_ = StatisticsTable(top, "SendingCharacters",
                                  {tr("Character"), tr("Sent"), tr("Read right"), tr("Share right"), tr("Keyed"),
                                   tr("Spread [units]")});
    misSent_ = StatisticsTable(top, "SendingMisSent", {tr("Character sent"), tr("Read as"), tr("Times")});
    top->addWidget(characters_);
    top->addWidget(misSent_);
    // Starting widths in pixels; QSplitter shares out whatever room there is in these proportions,
    // and the learner may drag them afterwards.
    top->setSizes({430, 260});
    rows->addWidget(top);

    auto* lower = new QSplitter(Qt::Horizontal, rows);
    days_ = StatisticsTable(lower, "SendingDays",
                            {tr("Day"), tr("Trials"), tr("Speed read"), tr("Dots"), tr("Dashes"),
                             tr("Gaps in characters"), tr("Letter gaps"), tr("Word gaps")});
    chart_ = ChartView(lower, "SendingChart", {300, 160});
    lower->addWidget(days_);
    lower->addWidget(chart_);
    lower->setSizes({380, 360});
    rows->addWidget(lower);

    auto* stripsBox = new QWidget(rows);
    auto* stripsLayout = new QVBoxLayout(stripsBox);
    stripsLayout->setContentsMargins(0, 0, 0, 0);
    auto* stripsTitle = new QLabel(tr("Your least even characters of late, as keyed (dark) above good timing at "
                                      "the same speed (light); red: half a unit or more off."),
                                   stripsBox);
    stripsTitle->setWordWrap(true);
    strips_ = new TimingStripView(stripsBox);
    strips_->setObjectName(QStringLiteral("SendingStrips"));
    stripsLayout->addWidget(stripsTitle);
    stripsLayout->addWidget(strips_, 1);
    rows->addWidget(stripsBox);
    // The starting heights of the three rows: tables, timing by day, strips.
    rows->setSizes({200, 200, 150});
    layout->addWidget(rows, 1);

    characters_->setAccessibleName(tr("Characters sent"));
    characters_->setAccessibleDescription(tr("Each character of the items you sent, the least often right first: "
                                             "how often sent and read right, how often keyed, and the spread of "
                                             "its timing in units."));
    misSent_->setAccessibleName(tr("Mis-sent characters"));
    misSent_->setAccessibleDescription(
        tr("The characters sent that Rivek read as something else, and what it read, the most frequent first."));
    days_->setAccessibleName(tr("Timing by day"));
    days_->setAccessibleDescription(tr("Each day of sending (week or month over a long history), the oldest first: "
                                       "the trials, the speed read, and how far from good timing the dots, dashes, "
                                       "gaps in characters, letter gaps and word gaps were, in units."));
    chart_->setAccessibleName(tr("Timing over the days, chart"));
    chart_->setAccessibleDescription(tr("Lines of the spread of dots, dashes and gaps over the days; the table "
                                        "Timing by day beside it holds its numbers."));
    // Fills every part from the still-empty statistics_ (Trials 0), so the page shows its "Nothing
    // sent yet" text before any Answer arrives.
    Redraw();
}

// Makes one pass over the sending trials under `filter`. The builder sees every trial, while the
// deque keeps only the last kStripTrials (30) it was handed. The strips are chosen from those
// alone, so their cost doesn't grow with the history.
SendingPage::Answer SendingPage::Ask(HistoryStore& history, const StatisticsFilter& filter, const CodeTable& codes) {
    SendingStatisticsBuilder builder(filter);
    std::deque<TrialRecord> latest;
    history.ForEachSendingTrial(filter, [&](const TrialRecord& trial) {
        builder.Add(trial);
        latest.push_back(trial);
        // Bounds the deque: on the 31st trial the size reaches 31 and the first is dropped, so it
        // never holds more than 30.
        if (latest.size() > static_cast<std::size_t>(kStripTrials)) latest.pop_front();
        return true;
    });
    Answer answer;
    // Finish is called on an rvalue; the builder is not touched after it.
    answer.Statistics = std::move(builder).Finish();
    // The kept trials are copied into a vector for WorstStripsOf, which is asked for kStrips (6)
    // strips.
    const std::vector<TrialRecord> trials(latest.begin(), latest.end());
    answer.Strips = WorstStripsOf(trials, codes, kStrips);
    return answer;
}

// Runs on the window's thread with what Ask returned. The strips go straight to their view. The
// statistics are kept, so that Redraw can rebuild the tables and chart later, e.g. on a palette
// change.
void SendingPage::Show(const Answer& answer) {
    statistics_ = answer.Statistics;
    strips_->SetStrips(answer.Strips);
    Redraw();
}

// chart_ is checked because a palette change can arrive while the constructor is still building
// the page, before every part Redraw touches exists. Redraw picks the new colours: Readable
// against the new Base, and FollowPalette.
void SendingPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && chart_ != nullptr) Redraw();
}

// Rebuilds the overview, the three tables and the chart from statistics_ alone, so it may run any
// number of times. Each table's row count is set from its list first, which drops the rows of an
// earlier, longer answer.
void SendingPage::Redraw() {
    const SendingStatistics& s = statistics_;
    // With no trials, a hint is shown instead of counts and a share of zero characters.
    if (s.Trials == 0) {
        overview_->setText(tr("Nothing sent yet. The trials of Practice › Send With Your Key show here, while Record "
                              "History is on."));
    } else {
        overview_->setText(tr("%1 trials of sending (%2 free). %3 of the characters sent read as sent; wrong %4, "
                              "missing %5.")
                               .arg(s.Trials)
                               .arg(s.FreeTrials)
                               .arg(Percent(s.Right, s.Sent))
                               .arg(s.WrongCount)
                               .arg(s.MissingCount));
    }

    characters_->setRowCount(static_cast<int>(s.Characters.size()));
    for (int row = 0; row < characters_->rowCount(); ++row) {
        const SendingCharacter& c = s.Characters[static_cast<std::size_t>(row)];
        SetCell(characters_, row, 0, CharacterText(c.Character), false);
        SetCell(characters_, row, 1, QString::number(c.Sent));
        SetCell(characters_, row, 2, QString::number(c.Right));
        SetCell(characters_, row, 3, Percent(c.Right, c.Sent));
        SetCell(characters_, row, 4, QString::number(c.Keyed));
        // As in Units, a character never keyed gets a dash rather than a spread of 0.00.
        SetCell(characters_, row, 5, c.Keyed > 0 ? QString::number(c.RmsUnits, 'f', 2) : QStringLiteral("–"));
    }
    // Fitted only after its rows are filled, because the column widths come from the widest cells.
    FitColumns(*characters_);

    misSent_->setRowCount(static_cast<int>(s.MisSent.size()));
    for (int row = 0; row < misSent_->rowCount(); ++row) {
        const MisSentCharacter& m = s.MisSent[static_cast<std::size_t>(row)];
        SetCell(misSent_, row, 0, CharacterText(m.Sent), false);
        // An empty ReadAs means the character was read as nothing at all.
        SetCell(misSent_, row, 1, m.ReadAs.empty() ? tr("(nothing)") : CharacterText(m.ReadAs), false);
        SetCell(misSent_, row, 2, QString::number(m.Count));
    }
    FitColumns(*misSent_);

    // The table and the chart use the same period and the same points, so the table holds exactly
    // the numbers the chart draws.
    const Period period = ChartPeriod(s.Days);
    const std::vector<SendingDay>& points = period == Period::Day ? s.Days : period == Period::Week ? s.Weeks : s.Months;
    // The first column's title is named after the chosen period. A new item is set on each Redraw,
    // and the table deletes the one it replaces.
    days_->setHorizontalHeaderItem(0, new QTableWidgetItem(PeriodTitle(period)));
    days_->setRowCount(static_cast<int>(points.size()));
    for (int row = 0; row < days_->rowCount(); ++row) {
        const SendingDay& day = points[static_cast<std::size_t>(row)];
        SetCell(days_, row, 0, PeriodText(day.Day, period), false);
        SetCell(days_, row, 1, QString::number(day.Trials));
        SetCell(days_, row, 2, QString::number(day.SpeedReadParis, 'f', 0));
        SetCell(days_, row, 3, Units(day.Dots));
        SetCell(days_, row, 4, Units(day.Dashes));
        SetCell(days_, row, 5, Units(day.ElementGaps));
        SetCell(days_, row, 6, Units(day.LetterGaps));
        SetCell(days_, row, 7, Units(day.WordGaps));
    }
    FitColumns(*days_);

    QChart* chart = chart_->chart();
    ClearChart(chart);
    chart->setTitle(points.empty()             ? tr("No days of sending yet")
                    : period == Period::Week  ? tr("Off good timing by week [units]")
                    : period == Period::Month ? tr("Off good timing by month [units]")
                                              : tr("Off good timing over the days [units]"));
    // Applied here so that a chart with no days, which returns just below, still follows the
    // palette. It is applied again once the series and axes exist.
    FollowPalette(*chart, palette());
    if (points.empty()) return;
    const QColor base = palette().color(QPalette::Base);
    // One entry per line: its name, a pointer to the SendingDay member holding its spread, and its
    // colour. One loop then draws all five.
    struct Kind {
        QString Name;
        TimingSpread SendingDay::*Spread;
        QColor Colour;
    };
    const Kind kinds[] = {
        {tr("dots"), &SendingDay::Dots, QColor(0, 110, 160)},
        {tr("dashes"), &SendingDay::Dashes, QColor(200, 90, 0)},
        {tr("gaps in characters"), &SendingDay::ElementGaps, QColor(0, 140, 60)},
        {tr("letter gaps"), &SendingDay::LetterGaps, QColor(150, 40, 160)},
        {tr("word gaps"), &SendingDay::WordGaps, QColor(120, 120, 120)},
    };
    // Starting at 0.5 keeps the value axis at least 0 to 0.6 units, even when every spread is
    // tiny. With a largest spread of 1.5, the axis runs 0 to 1.8.
    double top = 0.5;
    std::vector<QLineSeries*> lines;
    for (const Kind& kind : kinds) {
        auto* line = new QLineSeries();
        line->setName(kind.Name);
        line->setPointsVisible(true);
        // The colour goes through Readable with the palette's Base; a palette change calls Redraw,
        // so it is chosen again.
        line->setColor(Readable(kind.Colour, base));
        for (const SendingDay& day : points) {
            const TimingSpread& spread = day.*kind.Spread;
            // A period with no elements of this kind adds no point, so the line runs straight from
            // its neighbours rather than dipping to zero.
            if (spread.Count == 0) continue;
            line->append(PeriodMiddle(day.Day, period), spread.RmsUnits);
            top = std::max(top, spread.RmsUnits);
        }
        // Every line is added even if it has no points, so `lines` always holds five and the axis
        // calls below can index lines[0] to lines[4].
        chart->addSeries(line);
        lines.push_back(line);
    }
    AddPeriodAxis(*chart, {lines[0], lines[1], lines[2], lines[3], lines[4]}, points.front().Day, points.back().Day,
                  period, points.size());
    // 20% headroom above the highest point: a top of 1.5 units gives an axis from 0 to 1.8.
    AddValueAxis(*chart, {lines[0], lines[1], lines[2], lines[3], lines[4]}, 0, top * 1.2, QStringLiteral("%.1f"));
    FollowPalette(*chart, palette());
    FitValueTicks(*chart);
}

}  // namespace rivek

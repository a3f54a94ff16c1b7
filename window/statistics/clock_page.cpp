// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/clock_page.h"

#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "contest/contest_settings.h"
#include "contest/exchange.h"
#include "history/trial_record.h"
#include "window/parts/translated_text.h"
#include "window/statistics/chart_parts.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// Dates in the tables' Date and Day columns, as DayText writes a day number.
QString Day(std::int32_t day) { return QString::fromStdString(DayText(day)); }

QString Number(std::int64_t value) { return QString::number(value); }

// A table with a title above it, in `parent`.
QTableWidget* TitledTable(QWidget* parent, const QString& title, const char* name, const QStringList& headers) {
    // The box, not the table, holds the title and the table together; a caller reaches it through
    // the returned table's parentWidget() to place it.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    // No margins, so the title lines up with the table's left edge inside a splitter.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, box);
    label->setWordWrap(true);
    QTableWidget* table = StatisticsTable(box, name, headers);
    // The title is the table's buddy, so the label passes focus to the table it names.
    label->setBuddy(table);
    layout->addWidget(label);
    // Stretch 1: the table takes all the height the title does not need.
    layout->addWidget(table, 1);
    return table;
}

// The pile-up's contest by its name alone (the Contest page's title adds
// the exchange, too wide for a column); a key this version does not know,
// as the history holds it.
QString StyleName(const std::string& key) {
    // StyleOfKey gives no style for a key it does not know; the key is then shown as the history
    // stores it, so such a run still has a name.
    const std::optional<ContestStyle> style = StyleOfKey(key);
    return style ? Translated(ContestStyleName(*style)) : QString::fromStdString(key);
}

}  // namespace

ClockPage::ClockPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ClockPage"));
    auto* layout = new QVBoxLayout(this);
    overview_ = new QLabel(this);
    overview_->setObjectName(QStringLiteral("ContestOverview"));
    overview_->setWordWrap(true);
    layout->addWidget(overview_);

    // The ladder's best runs beside the days, and the pile-up's eight
    // columns below them across the whole width: side by side, the two
    // lists of runs had no room for their columns at the window's opening
    // size.
    auto* rows = new QSplitter(Qt::Vertical, this);
    auto* top = new QSplitter(Qt::Horizontal, rows);
    ladder_ = TitledTable(top, tr("Callsign Ladder: the ten best runs from each starting speed"), "ContestLadder",
                          {tr("From [chars/min]"), tr("Date"), tr("Points"), tr("Top speed"), tr("Right")});
    days_ = TitledTable(top, tr("By day"), "ContestDays",
                        {tr("Day"), tr("Ladder runs"), tr("Best points"), tr("Top speed"), tr("Pile-up runs"),
                         tr("Best score"), tr("Best rate an hour")});
    // TitledTable returns the table, so its parentWidget() is the box with the title; the box is
    // what the splitter lays out.
    top->addWidget(ladder_->parentWidget());
    top->addWidget(days_->parentWidget());
    // A starting share of the width, 360 to 440, which the user may then drag.
    top->setSizes({360, 440});
    rows->addWidget(top);
    pileup_ = TitledTable(rows, tr("Pile-up: the best runs"), "ContestPileup",
                          {tr("Date"), tr("Contest"), tr("Score"), tr("Contacts"), tr("Rate an hour"),
                           tr("Busted calls"), tr("Busted exchanges"), tr("Duplicates")});
    rows->addWidget(pileup_->parentWidget());
    // The top pair gets 230 and the pile-up list 210 of the height to begin with.
    rows->setSizes({230, 210});
    // Stretch 1: the splitters take all the height below the overview.
    layout->addWidget(rows, 1);

    ladder_->setAccessibleName(tr("Best ladder runs"));
    ladder_->setAccessibleDescription(tr("For each starting speed, slowest first, your ten best Callsign Ladder "
                                         "runs, best first: the date, the points, the fastest call copied right "
                                         "and the calls copied right."));
    pileup_->setAccessibleName(tr("Best pile-up runs"));
    pileup_->setAccessibleDescription(tr("Your best pile-up runs, highest score first: the date, the contest, the "
                                         "score, the contacts logged, the rate over the whole run and the check's "
                                         "marks."));
    days_->setAccessibleName(tr("Runs by day"));
    days_->setAccessibleDescription(tr("Each day with runs against the clock: how many of each drill, the best "
                                       "points and top speed of the ladder, the best score and rate of the "
                                       "pile-up."));
}

// Builds the statistics by handing the builder each run the history keeps. The callback returns
// true, so the walk goes on to the last run. Finish is called on the moved builder, which is not
// used again.
ContestStatistics ClockPage::Ask(HistoryStore& history) {
    ContestStatisticsBuilder builder;
    history.ForEachContestRun([&builder](const TrialRecord& run) {
        builder.Add(run);
        return true;
    });
    return std::move(builder).Finish();
}

void ClockPage::Show(const ContestStatistics& statistics) {
    // With no runs of either drill, the overview shows a hint instead of the counts. The tables
    // below are still filled from the same statistics.
    if (statistics.LadderRuns == 0 && statistics.PileupRuns == 0) {
        overview_->setText(tr("No runs against the clock yet. Practice > Callsign Ladder… and Practice > Pile-up "
                              "Run… keep theirs here."));
    } else {
        overview_->setText(tr("Callsign Ladder: %1 runs · Pile-up: %2 runs. A ladder's run is listed with the "
                              "others from its starting speed; a pile-up's rate is over the whole run.")
                               .arg(statistics.LadderRuns)
                               .arg(statistics.PileupRuns));
    }

    // The rows of all speeds are counted first, so the table's row count is set once before any
    // cell is filled.
    int rows = 0;
    for (const LadderBest& speed : statistics.Ladder) rows += static_cast<int>(speed.Runs.size());
    ladder_->setRowCount(rows);
    int row = 0;
    // Speeds, and the runs within each, keep the order `statistics` gives them.
    for (const LadderBest& speed : statistics.Ladder) {
        for (const ContestRunEntry& entry : speed.Runs) {
            const ContestRunFacts& run = entry.Facts;
            // Each row repeats its group's starting speed, so a row still reads whole when the
            // table is sorted or scrolled.
            SetCell(ladder_, row, 0, Number(speed.StartSpeedCpm));
            SetCell(ladder_, row, 1, Day(entry.Day), false);
            SetCell(ladder_, row, 2, Number(run.Points));
            // A top speed of 0 or less shows as a dash, not as a speed of 0.
            SetCell(ladder_, row, 3, run.TopSpeedCpm > 0 ? Number(run.TopSpeedCpm) : QStringLiteral("–"));
            // For example, 7 calls right out of 10 reads "7 of 10".
            SetCell(ladder_, row, 4, tr("%1 of %2").arg(run.Right).arg(run.Calls));
            ++row;
        }
    }

    // The pile-up table has one row per entry, in the order `statistics` lists them.
    pileup_->setRowCount(static_cast<int>(statistics.Pileup.size()));
    row = 0;
    for (const ContestRunEntry& entry : statistics.Pileup) {
        const ContestRunFacts& run = entry.Facts;
        SetCell(pileup_, row, 0, Day(entry.Day), false);
        SetCell(pileup_, row, 1, StyleName(run.Style), false);
        SetCell(pileup_, row, 2, Number(run.Points));
        SetCell(pileup_, row, 3, Number(run.Calls));
        SetCell(pileup_, row, 4, Number(run.RatePerHour));
        SetCell(pileup_, row, 5, Number(run.BustedCalls));
        SetCell(pileup_, row, 6, Number(run.BustedExchanges));
        SetCell(pileup_, row, 7, Number(run.Duplicates));
        ++row;
    }

    // The days of both drills, newest first, as a list of days is read.
    std::map<std::int32_t, std::pair<const ContestDay*, const ContestDay*>, std::greater<>> days;
    // The map's keys run from newest to oldest (std::greater). Each day pairs a pointer to its
    // ladder entry with one to its pile-up entry; a pointer stays null when that drill had no runs
    // that day. If a day is listed twice, the later entry wins. The pointers reach into
    // `statistics` and are used only within this call.
    for (const ContestDay& day : statistics.LadderDays) days[day.Day].first = &day;
    for (const ContestDay& day : statistics.PileupDays) days[day.Day].second = &day;
    // For example, ladder days 10 and 12 and pile-up days 12 and 13 make three rows: 13, 12 and
    // 10. Day 12 holds both drills.
    days_->setRowCount(static_cast<int>(days.size()));
    row = 0;
    const QString none = QStringLiteral("–");
    for (const auto& [day, both] : days) {
        const auto& [ladder, pileup] = both;
        SetCell(days_, row, 0, Day(day), false);
        // A drill with no runs that day counts "0"; its other columns show a dash.
        SetCell(days_, row, 1, ladder ? Number(ladder->Runs) : QStringLiteral("0"));
        SetCell(days_, row, 2, ladder ? Number(ladder->BestPoints) : none);
        // A ladder day whose top speed is 0 or less also shows a dash.
        SetCell(days_, row, 3, ladder && ladder->TopSpeedCpm > 0 ? Number(ladder->TopSpeedCpm) : none);
        SetCell(days_, row, 4, pileup ? Number(pileup->Runs) : QStringLiteral("0"));
        SetCell(days_, row, 5, pileup ? Number(pileup->BestPoints) : none);
        SetCell(days_, row, 6, pileup ? Number(pileup->BestRatePerHour) : none);
        ++row;
    }
    // Columns are fitted only after every table holds its new cells.
    for (QTableWidget* table : {ladder_, pileup_, days_}) FitColumns(*table);
}

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/speed_page.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLineSeries>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "window/parts/readable_colours.h"
#include "window/parts/window_fonts.h"
#include "window/statistics/chart_parts.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// How many characters the bar chart shows at most, the slowest first; the
// table lists them all. A narrow chart shows fewer, as many as it can name
// whole (LabelsThatFit).
constexpr std::size_t kCharactersCharted = 30;

}  // namespace

// The grade's translated word. For a value outside the three enumerators, the switch falls through
// to an empty string.
QString SpeedPage::GradeText(RecognitionGrade grade) {
    switch (grade) {
    case RecognitionGrade::Instant: return tr("instant");
    case RecognitionGrade::Good: return tr("good");
    case RecognitionGrade::Slow: return tr("slow");
    }
    return {};
}

// Lays out the overview and the baseline check box above two rows in a vertical splitter. The
// upper row holds the recognition table beside its bar chart. The lower row holds the days' and
// sessions' tables, stacked beside the days' line chart. Redraw at the end fills them from the
// empty summary.
SpeedPage::SpeedPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SpeedPage"));
    auto* layout = new QVBoxLayout(this);
    overview_ = new QLabel(this);
    overview_->setObjectName(QStringLiteral("SpeedOverview"));
    overview_->setWordWrap(true);
    layout->addWidget(overview_);
    subtractBaseline_ = new QCheckBox(this);
    subtractBaseline_->setObjectName(QStringLiteral("SubtractBaseline"));
    // Every shown time, both charts' series names and the overview's wording depend on the check,
    // so each toggle redraws the whole page.
    connect(subtractBaseline_, &QCheckBox::toggled, this, &SpeedPage::Redraw);
    layout->addWidget(subtractBaseline_);

    auto* split = new QSplitter(Qt::Horizontal, this);
    // Starts with no rows and four columns; Redraw sets the rows.
    table_ = new QTableWidget(0, 4, split);
    table_->setObjectName(QStringLiteral("SpeedTable"));
    table_->setHorizontalHeaderLabels({tr("Character"), tr("Median [ms]"), tr("Grade"), tr("Times timed")});
    // Called once the table is parented to the splitter, as MakeReadableTable requires for the
    // window's palette.
    MakeReadableTable(*table_);
    chart_ = ChartView(split, "SpeedChart", {300, 120});
    // Lets eventFilter see the chart's resizes, which can change how many characters its axis can
    // name.
    chart_->installEventFilter(this);
    split->addWidget(table_);
    split->addWidget(chart_);
    split->setSizes({330, 400});
    // The two charts share the height as the learner drags them.
    auto* rows = new QSplitter(Qt::Vertical, this);
    rows->addWidget(split);
    // The days' chart with its numbers as a table beside it, the sessions'
    // speeds below that table.
    auto* lower = new QSplitter(Qt::Horizontal, rows);
    auto* tables = new QSplitter(Qt::Vertical, lower);
    dayTable_ = new QTableWidget(0, 3, tables);
    dayTable_->setObjectName(QStringLiteral("SpeedDaysTable"));
    dayTable_->setHorizontalHeaderLabels({tr("Day"), tr("Median [ms]"), tr("Times timed")});
    MakeReadableTable(*dayTable_);
    sessions_ = new QTableWidget(0, 5, tables);
    sessions_->setObjectName(QStringLiteral("SessionSpeedTable"));
    sessions_->setHorizontalHeaderLabels(
        {tr("Session"), tr("Groups"), tr("Start"), tr("Best without error"), tr("End")});
    sessions_->setToolTip(tr("The speed of each of the latest sessions in characters a minute (PARIS): at its start, the "
                             "highest answered without error, and at its end"));
    MakeReadableTable(*sessions_);
    sessions_->setAccessibleName(tr("Speed of the latest sessions"));
    // The description reuses the tooltip's text, so a screen reader and a mouse user get the same
    // explanation.
    sessions_->setAccessibleDescription(sessions_->toolTip());
    tables->addWidget(dayTable_);
    tables->addWidget(sessions_);
    days_ = ChartView(lower, "SpeedProgressChart", {300, 120});
    lower->addWidget(tables);
    lower->addWidget(days_);
    lower->setSizes({350, 380});
    rows->addWidget(lower);
    rows->setSizes({300, 230});
    layout->addWidget(rows, 1);
    table_->setAccessibleName(tr("Recognition times"));
    table_->setAccessibleDescription(tr("Each character's median time from the end of its sound to its key, the "
                                        "slowest first, its grade and how often it was timed."));
    chart_->setAccessibleName(tr("Recognition times, chart"));
    chart_->setAccessibleDescription(
        tr("Bars of each character's median time, the slowest first; the table Recognition times beside it "
           "holds its numbers."));
    days_->setAccessibleName(tr("Recognition time over the days, chart"));
    days_->setAccessibleDescription(tr("A line of the median time of each day on which characters were timed (week "
                                       "or month over a long history); the table Recognition time by day beside "
                                       "it holds its numbers."));
    dayTable_->setAccessibleName(tr("Recognition time by day"));
    dayTable_->setAccessibleDescription(
        tr("Each day on which characters were timed (week or month over a long history), the oldest first: the "
           "median time and how many were timed."));
    Redraw();
}

// Stores the summary, the grade limits and the optional typing baseline, then redraws everything
// from them.
void SpeedPage::Show(const SpeedSummary& summary, const RecognitionGrades& grades,
                     std::optional<std::int32_t> baselineMs) {
    summary_ = summary;
    grades_ = LimitGrades(grades);
    baselineMs_ = baselineMs;
    Redraw();
}

// The time as displayed. The baseline is taken off only when one was measured and the box is
// checked. With a baseline of 180 ms, 420 shows as 240, and 150 shows as −30; that is why the
// charts track a bottom below zero.
std::int32_t SpeedPage::Shown(std::int32_t ms) const {
    if (!baselineMs_ || !subtractBaseline_->isChecked()) return ms;
    return ms - *baselineMs_;
}

// Unlike Shown, this takes off the baseline whenever one exists, whatever the check box says. A
// character's grade therefore doesn't change when the box is toggled. With a baseline of 180, 420
// ms is graded as 240; with no baseline, value_or(0) grades the raw time.
RecognitionGrade SpeedPage::Grade(std::int32_t ms) const { return GradeOf(ms - baselineMs_.value_or(0), grades_); }

// Offers LabelsThatFit the labels of at most kCharactersCharted characters from the front of the
// list. With 45 characters timed, only the first 30 are offered. They are measured in the same
// font the axis draws them in.
std::size_t SpeedPage::CharactersThatFit() const {
    QStringList labels;
    for (std::size_t k = 0; k < std::min(summary_.Characters.size(), kCharactersCharted); ++k) {
        labels << CharacterText(summary_.Characters[k].Sent);
    }
    return LabelsThatFit(*chart_, LabelFont(), labels);
}

// Takes the chart font's resolved pixel size from QFontInfo, which gives a size even when the font
// was set in points.
QFont SpeedPage::LabelFont() const {
    // A face that carries the half-width kana at their own narrow width.
    return WindowFont(QFontInfo(chart_->font()).pixelSize());
}

// Redraws only when the resize changes the number of characters that fit compared with
// chartedCount_. A resize that keeps the count leaves the chart as it is. The event is then passed
// on unfiltered.
bool SpeedPage::eventFilter(QObject* watched, QEvent* event) {
    // A chart made wider or narrower names as many characters as fit.
    if (watched == chart_ && event->type() == QEvent::Resize && CharactersThatFit() != chartedCount_) Redraw();
    return QWidget::eventFilter(watched, event);
}

// Checks sessions_ so that a font change arriving while the constructor has not yet made the
// tables skips Redraw.
void SpeedPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Larger labels name fewer characters.
    if (event->type() == QEvent::FontChange && sessions_ != nullptr) Redraw();
}

void SpeedPage::Redraw() {
    // The choice of the baseline, named as such.
    subtractBaseline_->setEnabled(baselineMs_.has_value());
    subtractBaseline_->setText(baselineMs_ ? tr("Take off my typing baseline (%1 ms)").arg(*baselineMs_)
                                           : tr("Take off my typing baseline (measure it under Practice › "
                                                "Measure My Typing)"));
    // Whether the shown times have the baseline taken off. It chooses the overview's basis
    // sentence and the series names of both charts.
    const bool less = baselineMs_ && subtractBaseline_->isChecked();
    const QString basis = less ? tr("Times less the typing baseline of %1 ms.").arg(*baselineMs_)
                               : tr("Times as measured, from the end of each character's sound to its key.");

    // When a baseline exists, the limits are described as applying to times less the baseline,
    // matching how Grade compares them.
    const QString grades =
        baselineMs_ ? tr("Grades, less your typing baseline of %1 ms: instant under %2 ms, good under %3 ms.")
                          .arg(*baselineMs_)
                          .arg(grades_.InstantMs)
                          .arg(grades_.GoodMs)
                    : tr("Grades: instant under %1 ms, good under %2 ms from the end of the sound to the key.")
                          .arg(grades_.InstantMs)
                          .arg(grades_.GoodMs);
    // Copying behind, told apart from recognising.
    const QString leftOut =
        summary_.LeftOut > 0
            ? tr("Times over %1 ms, copying behind rather than recognising, are left out of the medians: %2.")
                  .arg(grades_.LeaveOutOverMs)
                  .arg(summary_.LeftOut)
            : QString();
    // Joining with an empty leftOut leaves doubled spaces; simplified() collapses them and trims
    // the ends.
    if (summary_.Timed == 0) {
        overview_->setText(QString(tr("No character has been timed yet. Every character typed right is timed from the "
                              "end of its sound to its key, while Record History is on.") +
                           QLatin1Char(' ') + leftOut + QLatin1Char(' ') + grades).simplified());
    } else {
        // The median goes through Shown, while the copy-behind median is given as is. A missing
        // value prints as 0.
        overview_->setText(QString(tr("%1 characters timed. Median time %2 ms; median copy-behind: %3.")
                               .arg(summary_.Timed)
                               .arg(Shown(summary_.MedianMs.value_or(0)))
                               .arg(summary_.CopyBehindMedian.value_or(0)) +
                           QLatin1Char(' ') + leftOut + QLatin1Char(' ') + basis + QLatin1Char(' ') + grades)
                               .simplified());
    }

    // An empty table says nothing the chart's title does not.
    table_->setVisible(!summary_.Characters.empty());
    table_->setRowCount(static_cast<int>(summary_.Characters.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const CharacterSpeed& c = summary_.Characters[static_cast<std::size_t>(row)];
        SetCell(table_, row, 0, CharacterText(c.Sent), false);
        // The median shown may have the baseline taken off, while its grade comes from Grade,
        // which takes it off in either case.
        SetCell(table_, row, 1, QString::number(Shown(c.MedianMs)));
        SetCell(table_, row, 2, GradeText(Grade(c.MedianMs)), false);
        SetCell(table_, row, 3, QString::number(c.Count));
    }
    FitColumns(*table_);

    QChart* chart = chart_->chart();
    ClearChart(chart);
    // Recorded so that eventFilter can tell when a resize calls for a different number of bars.
    chartedCount_ = CharactersThatFit();
    chart->setTitle(summary_.Characters.empty() ? tr("No character timed yet")
                    : chartedCount_ == 0        ? tr("Too narrow to name a character: the table lists them")
                                                : tr("Median time of each character, the slowest first"));
    FollowPalette(*chart, palette());
    const QColor base = palette().color(QPalette::Base);
    if (chartedCount_ > 0) {
        auto* medians = new QBarSet(less ? tr("median less the baseline [ms]") : tr("median [ms]"));
        medians->setColor(Readable(QColor(0, 110, 160), base));
        QStringList categories;
        // Both bounds start at 0, so the axis always includes zero. The bottom goes below zero
        // only when taking off the baseline makes a median negative. For example, medians 240 and
        // −30 give an axis from −30 up.
        double top = 0;
        double bottom = 0;
        for (std::size_t k = 0; k < chartedCount_; ++k) {
            const CharacterSpeed& c = summary_.Characters[k];
            categories << CharacterText(c.Sent);
            *medians << Shown(c.MedianMs);
            top = std::max<double>(top, Shown(c.MedianMs));
            bottom = std::min<double>(bottom, Shown(c.MedianMs));
        }
        auto* series = new QBarSeries();
        series->append(medians);
        chart->addSeries(series);
        auto* x = new QBarCategoryAxis();
        x->append(categories);
        // The same font CharactersThatFit measured with, so the number of bars matches what the
        // axis can name.
        x->setLabelsFont(LabelFont());
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        // The axis reaches at least GoodMs even when every median is below it. With GoodMs 600 and
        // the slowest median at 350, it spans 0 to 600.
        AddValueAxis(*chart, {series}, bottom, std::max<double>(grades_.GoodMs, top), QStringLiteral("%d"));
        FollowPalette(*chart, palette());
        FitValueTicks(*chart);
    }

    // The speed of each of the latest sessions, the latest first.
    sessions_->setVisible(!summary_.Sessions.empty());
    sessions_->setRowCount(static_cast<int>(summary_.Sessions.size()));
    for (int row = 0; row < sessions_->rowCount(); ++row) {
        const SessionSpeed& s = summary_.Sessions[static_cast<std::size_t>(row)];
        // The session's day, shown as a date in the locale's short format.
        SetCell(sessions_, row, 0, QLocale().toString(DayStart(s.Day).date(), QLocale::ShortFormat), false);
        SetCell(sessions_, row, 1, QString::number(s.Trials));
        SetCell(sessions_, row, 2, QString::number(s.FirstCpm));
        // A TopCleanCpm of 0 is shown as a dash: no speed was answered without error in that
        // session.
        SetCell(sessions_, row, 3, s.TopCleanCpm > 0 ? QString::number(s.TopCleanCpm) : tr("–"));
        SetCell(sessions_, row, 4, QString::number(s.LastCpm));
    }
    FitColumns(*sessions_);

    // The days' numbers, as the chart beside them draws them: by week or by
    // month over a long history.
    const Period period = ChartPeriod(summary_.Days);
    const std::vector<DaySpeed>& points =
        period == Period::Day ? summary_.Days : period == Period::Week ? summary_.Weeks : summary_.Months;
    // A new header item each Redraw, named after the period; the table deletes the one it
    // replaces.
    dayTable_->setHorizontalHeaderItem(0, new QTableWidgetItem(PeriodTitle(period)));
    dayTable_->setVisible(!points.empty());
    dayTable_->setRowCount(static_cast<int>(points.size()));
    for (int row = 0; row < dayTable_->rowCount(); ++row) {
        const DaySpeed& day = points[static_cast<std::size_t>(row)];
        SetCell(dayTable_, row, 0, PeriodText(day.Day, period), false);
        // Through Shown, like the chart's points, so the table and the line agree with the check
        // box.
        SetCell(dayTable_, row, 1, QString::number(Shown(day.MedianMs)));
        SetCell(dayTable_, row, 2, QString::number(day.Count));
    }
    FitColumns(*dayTable_);

    QChart* days = days_->chart();
    ClearChart(days);
    days->setTitle(points.empty()                ? tr("No days with timed characters yet")
                   : period == Period::Week  ? tr("Median time by week")
                   : period == Period::Month ? tr("Median time by month")
                                             : tr("Median time over the days"));
    FollowPalette(*days, palette());
    // Everything else on the page has already been filled, so this return skips only the line
    // chart's series and axes.
    if (points.empty()) return;
    auto* line = new QLineSeries();
    line->setName(less ? tr("median less the baseline [ms]") : tr("median [ms]"));
    line->setPointsVisible(true);
    line->setColor(Readable(QColor(0, 110, 160), base));
    // Both bounds start at 0, as for the bars. Only the top gets 20% headroom, and GoodMs still
    // sets a floor for it. With a top of 500 and GoodMs 600 the axis reaches 600; with a top of
    // 700 it reaches 840.
    double top = 0;
    double bottom = 0;
    for (const DaySpeed& day : points) {
        line->append(PeriodMiddle(day.Day, period), Shown(day.MedianMs));
        top = std::max<double>(top, Shown(day.MedianMs));
        bottom = std::min<double>(bottom, Shown(day.MedianMs));
    }
    days->addSeries(line);
    AddPeriodAxis(*days, {line}, points.front().Day, points.back().Day, period, points.size());
    AddValueAxis(*days, {line}, bottom, std::max<double>(grades_.GoodMs, top * 1.2), QStringLiteral("%d"));
    FollowPalette(*days, palette());
    FitValueTicks(*days);
}

}  // namespace rivek

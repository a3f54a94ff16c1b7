// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/noise_statistics.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "window/chart_parts.h"
#include "window/readable_colours.h"

namespace rivek {
namespace {

// Writes a whole number of dB with its sign always shown: 5 gives "+5", −15 gives "−15" with a
// typographic minus sign rather than a hyphen, and 0 gives a bare "0".
QString Signed(std::int32_t db) {
    return db > 0 ? QStringLiteral("+%1").arg(db) : db < 0 ? QStringLiteral("−%1").arg(-db) : QStringLiteral("0");
}

}  // namespace

// Lays out two rows. The upper row is a splitter holding the chart and the bands table side by
// side. Below it are a bold title and the table of characters that break in noise. Show fills
// every part later.
NoiseStatistics::NoiseStatistics(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NoiseStatistics"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QSplitter(Qt::Horizontal, this);
    chart_ = ChartView(top, "SnrChart", {320, 220});
    // One series, named by the chart's title and axes.
    chart_->chart()->legend()->hide();
    chart_->setAccessibleName(tr("Accuracy by signal-to-noise ratio, chart"));
    chart_->setAccessibleDescription(tr("Bars of the share of characters right in each band of signal-to-noise "
                                        "ratio; the table Accuracy by signal-to-noise ratio beside it holds its "
                                        "numbers."));
    bands_ = StatisticsTable(top, "SnrTable", {tr("Signal-to-noise ratio"), tr("Sent"), tr("Right")});
    bands_->setAccessibleName(tr("Accuracy by signal-to-noise ratio"));
    bands_->setAccessibleDescription(tr("Each band of signal-to-noise ratio the characters came at, no noise "
                                        "first: how many were sent and the share right."));
    top->addWidget(chart_);
    top->addWidget(bands_);
    // Starting widths of the splitter's two panes, chart first, so the chart opens the wider of
    // the two.
    top->setSizes({420, 300});
    // Stretch 3 here against 2 for the breaks table gives the chart and bands row three fifths of
    // any extra height.
    layout->addWidget(top, 3);

    breaksTitle_ = new QLabel(tr("Characters that break first in noise"), this);
    breaksTitle_->setObjectName(QStringLiteral("BreaksTitle"));
    QFont bold = breaksTitle_->font();
    bold.setBold(true);
    breaksTitle_->setFont(bold);
    // The hint while nothing breaks is long: it wraps rather than widen the window.
    breaksTitle_->setWordWrap(true);
    layout->addWidget(breaksTitle_);
    breaks_ = StatisticsTable(this, "BreaksInNoise",
                    {tr("Character"), tr("Right, clean"), tr("Right, in noise"), tr("Fall"), tr("Sent clean / in noise")});
    breaks_->setAccessibleName(tr("Characters that break first in noise"));
    breaks_->setAccessibleDescription(tr("The characters whose share right falls most from clean to in noise, "
                                         "the largest fall first, with how often each was sent either way."));
    // Ties the title to the table so assistive tools and the label's mnemonic lead to the table.
    breaksTitle_->setBuddy(breaks_);
    layout->addWidget(breaks_, 2);
}

// A band is known by its lower edge in dB. The no-noise value is tested first, so it is never
// caught by the range tests. The lowest band is named by its upper edge, kLowestSnrBand +
// kSnrBandDb. A middle band spans its edge to edge + kSnrBandDb, so with a width of 5, band 0
// reads "0 to +5 dB".
QString NoiseStatistics::BandText(std::int32_t band) {
    if (band == kNoNoiseBand) return tr("no noise");
    if (band <= kLowestSnrBand) return tr("below %1 dB").arg(Signed(kLowestSnrBand + kSnrBandDb));
    if (band >= kHighestSnrBand) return tr("%1 dB and above").arg(Signed(kHighestSnrBand));
    return tr("%1 to %2 dB").arg(Signed(band), Signed(band + kSnrBandDb));
}

// Rebuilds the whole page from one summary: the bands table, then the chart, then the breaks table
// and its title. Rows keep the order of the summary's vectors.
void NoiseStatistics::Show(const HistorySummary& summary) {
    bool noisy = false;
    // The chart gets bars only if at least one band came with noise. A history holding only the
    // no-noise band, or no bands at all, leaves the title as a hint instead.
    for (const SnrAccuracy& band : summary.BySnr) noisy = noisy || band.Band != kNoNoiseBand;

    // Sizing the table to the vector drops rows left from an earlier summary; the rows that stay
    // are overwritten cell by cell below.
    bands_->setRowCount(static_cast<int>(summary.BySnr.size()));
    for (int row = 0; row < bands_->rowCount(); ++row) {
        const SnrAccuracy& band = summary.BySnr[static_cast<std::size_t>(row)];
        SetCell(bands_, row, 0, BandText(band.Band), false);
        SetCell(bands_, row, 1, QString::number(band.Sent));
        SetCell(bands_, row, 2, Percent(band.Right, band.Sent));
    }
    bands_->resizeColumnsToContents();

    QChart* chart = chart_->chart();
    // The old series and axes are cleared before new ones are added, since each call builds the
    // chart afresh.
    ClearChart(chart);
    chart->setTitle(noisy ? tr("Accuracy by signal-to-noise ratio")
                          : tr("No characters sent in noise yet: File › Preferences › Band"));
    // Applied here so the title follows the palette even when no series follows. It is applied
    // again once the series and axes exist.
    FollowPalette(*chart, palette());
    if (noisy) {
        auto* right = new QBarSet(tr("right"));
        right->setColor(Readable(QColor(0, 128, 0), palette().color(QPalette::Base)));
        // Categories and bar heights are appended in step, one per band. A band with nothing sent
        // gets a 0 bar rather than a division by zero; 45 right of 60 sent gives 75.0.
        QStringList categories;
        for (const SnrAccuracy& band : summary.BySnr) {
            // The bands by where they start; the table beside names them whole.
            // "off" is short enough for a bar's width: noise off.
            categories << (band.Band == kNoNoiseBand ? tr("off") : Signed(band.Band));
            *right << (band.Sent > 0 ? 100.0 * static_cast<double>(band.Right) / static_cast<double>(band.Sent) : 0.0);
        }
        auto* series = new QBarSeries();
        series->append(right);
        chart->addSeries(series);
        auto* x = new QBarCategoryAxis();
        x->append(categories);
        x->setTitleText(tr("SNR band from (dB); off: no noise"));
        auto* y = new QValueAxis();
        // A fixed 0 to 100 range keeps bars comparable from one summary to the next; the format
        // prints ticks as "50 %".
        y->setRange(0, 100);
        y->setLabelFormat(QStringLiteral("%d %%"));
        // Qt Charts attaches an axis to a series only once the chart holds that axis, so these
        // additions come before attachAxis.
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        FollowPalette(*chart, palette());
        FitValueTicks(*chart);
    }

    breaks_->setRowCount(static_cast<int>(summary.BreaksInNoise.size()));
    for (int row = 0; row < breaks_->rowCount(); ++row) {
        const NoiseBreak& b = summary.BreaksInNoise[static_cast<std::size_t>(row)];
        SetCell(breaks_, row, 0, CharacterText(b.Sent), false);
        SetCell(breaks_, row, 1, Percent(b.CleanRight, b.CleanTimes));
        SetCell(breaks_, row, 2, Percent(b.NoisyRight, b.NoisyTimes));
        // The fall is printed with one decimal, so a Drop() of 12.5 shows as "12.5 points".
        SetCell(breaks_, row, 3, tr("%1 points").arg(QString::number(b.Drop(), 'f', 1)));
        // Counts clean first, then in noise: "20 / 15".
        SetCell(breaks_, row, 4, QStringLiteral("%1 / %2").arg(b.CleanTimes).arg(b.NoisyTimes));
    }
    breaks_->resizeColumnsToContents();
    // When the list is empty, the title explains what a character needs to appear.
    // kLeastTimesForBreak fills both %1 places, and the two thresholds are written with their
    // signs. The title wraps because of setWordWrap in the constructor.
    breaksTitle_->setText(summary.BreaksInNoise.empty()
                              ? tr("Characters that break first in noise: none yet (each needs %1 sendings clean, "
                                   "without noise or at %2 dB and better, and %1 below %3 dB)")
                                    .arg(kLeastTimesForBreak)
                                    .arg(Signed(kCleanFromDb), Signed(kNoisyBelowDb))
                              : tr("Characters that break first in noise"));
}

}  // namespace rivek

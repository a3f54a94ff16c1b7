// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/noise_statistics.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "window/parts/readable_colours.h"
#include "window/statistics/chart_parts.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

QString Signed(std::int32_t db) {
    return db > 0 ? QStringLiteral("+%1").arg(db) : db < 0 ? QStringLiteral("−%1").arg(-db) : QStringLiteral("0");
}

// A bar of the chart: the bands it takes together, by the start of the first.
struct Bar {
    std::int32_t Band = kNoNoiseBand;
    std::int64_t Sent = 0;
    std::int64_t Right = 0;
};

// `bands` (no noise first, then rising) taken `perBar` at a time from the
// lowest band up; no noise stays a bar of its own.
std::vector<Bar> Bars(const std::vector<SnrAccuracy>& bands, int perBar) {
    std::vector<Bar> bars;
    for (const SnrAccuracy& band : bands) {
        const std::int32_t start =
            band.Band == kNoNoiseBand
                ? kNoNoiseBand
                : kLowestSnrBand + (band.Band - kLowestSnrBand) / (kSnrBandDb * perBar) * (kSnrBandDb * perBar);
        if (bars.empty() || bars.back().Band != start) bars.push_back({start, 0, 0});
        bars.back().Sent = AddCounts(bars.back().Sent, band.Sent);
        bars.back().Right = AddCounts(bars.back().Right, band.Right);
    }
    return bars;
}

QString BarText(std::int32_t band) {
    // "off" is short enough for a bar's width: noise off.
    return band == kNoNoiseBand ? NoiseStatistics::tr("off") : Signed(band);
}

}  // namespace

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
    // A plot made wider or narrower (the window resized, the page first
    // laid out after its numbers came) takes as many bands a bar as it
    // needs to name every bar whole; after the chart's layout, not in it.
    connect(chart_->chart(), &QChart::plotAreaChanged, this, &NoiseStatistics::FitBands, Qt::QueuedConnection);
    top->addWidget(chart_);
    top->addWidget(bands_);
    top->setSizes({420, 300});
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
    breaksTitle_->setBuddy(breaks_);
    layout->addWidget(breaks_, 2);
}

QString NoiseStatistics::BandText(std::int32_t band) {
    if (band == kNoNoiseBand) return tr("no noise");
    if (band <= kLowestSnrBand) return tr("below %1 dB").arg(Signed(kLowestSnrBand + kSnrBandDb));
    if (band >= kHighestSnrBand) return tr("%1 dB and above").arg(Signed(kHighestSnrBand));
    return tr("%1 to %2 dB").arg(Signed(band), Signed(band + kSnrBandDb));
}

void NoiseStatistics::Show(const HistorySummary& summary) {
    bands_->setRowCount(static_cast<int>(summary.BySnr.size()));
    for (int row = 0; row < bands_->rowCount(); ++row) {
        const SnrAccuracy& band = summary.BySnr[static_cast<std::size_t>(row)];
        SetCell(bands_, row, 0, BandText(band.Band), false);
        SetCell(bands_, row, 1, QString::number(band.Sent));
        SetCell(bands_, row, 2, Percent(band.Right, band.Sent));
    }
    FitColumns(*bands_);

    charted_ = summary.BySnr;
    ChartBands();

    breaks_->setRowCount(static_cast<int>(summary.BreaksInNoise.size()));
    for (int row = 0; row < breaks_->rowCount(); ++row) {
        const NoiseBreak& b = summary.BreaksInNoise[static_cast<std::size_t>(row)];
        SetCell(breaks_, row, 0, CharacterText(b.Sent), false);
        SetCell(breaks_, row, 1, Percent(b.CleanRight, b.CleanTimes));
        SetCell(breaks_, row, 2, Percent(b.NoisyRight, b.NoisyTimes));
        SetCell(breaks_, row, 3, tr("%1 points").arg(QString::number(b.Drop(), 'f', 1)));
        SetCell(breaks_, row, 4, QStringLiteral("%1 / %2").arg(b.CleanTimes).arg(b.NoisyTimes));
    }
    FitColumns(*breaks_);
    breaksTitle_->setText(summary.BreaksInNoise.empty()
                              ? tr("Characters that break first in noise: none yet (each needs %1 sendings clean, "
                                   "without noise or at %2 dB and better, and %1 below %3 dB)")
                                    .arg(kLeastTimesForBreak)
                                    .arg(Signed(kCleanFromDb), Signed(kNoisyBelowDb))
                              : tr("Characters that break first in noise"));
}

int NoiseStatistics::BandsPerBar(const QFont& font) const {
    // The fewest bands a bar that lets the chart name every bar whole, up
    // to all of them in one. Along the plot as Qt Charts last laid it out,
    // which the new bars keep (their value axis is the same); before the
    // chart has one, as wide as the view allows.
    const int plot = static_cast<int>(chart_->chart()->plotArea().width());
    const int most = (kHighestSnrBand - kLowestSnrBand) / kSnrBandDb + 1;
    for (int perBar = 1; perBar < most; ++perBar) {
        QStringList labels;
        for (const Bar& bar : Bars(charted_, perBar)) labels << BarText(bar.Band);
        const std::size_t fit = plot > 0 ? LabelsThatFit(plot, font, labels) : LabelsThatFit(*chart_, font, labels);
        if (fit == static_cast<std::size_t>(labels.size())) return perBar;
    }
    return most;
}

void NoiseStatistics::FitBands() {
    const QList<QAbstractAxis*> axes = chart_->chart()->axes(Qt::Horizontal);
    if (bandsPerBar_ != 0 && !axes.isEmpty() && BandsPerBar(axes.front()->labelsFont()) != bandsPerBar_) ChartBands();
}

void NoiseStatistics::ChartBands() {
    bool noisy = false;
    for (const SnrAccuracy& band : charted_) noisy = noisy || band.Band != kNoNoiseBand;
    QChart* chart = chart_->chart();
    ClearChart(chart);
    bandsPerBar_ = 0;
    chart->setTitle(tr("No characters sent in noise yet: File › Preferences › Band"));
    FollowPalette(*chart, palette());
    if (!noisy) return;
    // The axis first: the chart's theme gives it the font its labels are
    // measured in.
    auto* x = new QBarCategoryAxis();
    chart->addAxis(x, Qt::AlignBottom);
    bandsPerBar_ = BandsPerBar(x->labelsFont());
    // Wider bars said in the title, which has the chart's whole width.
    chart->setTitle(bandsPerBar_ == 1 ? tr("Accuracy by signal-to-noise ratio")
                                      : tr("Accuracy by signal-to-noise ratio, %1 dB a bar")
                                            .arg(bandsPerBar_ * kSnrBandDb));
    auto* right = new QBarSet(tr("right"));
    right->setColor(Readable(QColor(0, 128, 0), palette().color(QPalette::Base)));
    QStringList categories;
    for (const Bar& bar : Bars(charted_, bandsPerBar_)) {
        // The bars by where their bands start; the table beside names the
        // 5 dB bands whole.
        categories << BarText(bar.Band);
        *right << (bar.Sent > 0 ? 100.0 * static_cast<double>(bar.Right) / static_cast<double>(bar.Sent) : 0.0);
    }
    auto* series = new QBarSeries();
    series->append(right);
    chart->addSeries(series);
    x->append(categories);
    x->setTitleText(tr("SNR band from (dB); off: no noise"));
    series->attachAxis(x);
    AddValueAxis(*chart, {series}, 0, 100, QStringLiteral("%d %%"), Qt::AlignLeft, false);
    FollowPalette(*chart, palette());
    FitValueTicks(*chart);
}

void NoiseStatistics::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Larger labels need wider bars.
    if (event->type() == QEvent::FontChange && chart_ != nullptr) ChartBands();
}

}  // namespace rivek

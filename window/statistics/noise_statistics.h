// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's page "On the air": accuracy by the
// signal-to-noise ratio the characters came at, as a bar chart with the
// same numbers as a table beside it (for screen readers), and the
// characters that break first in noise (history/statistics.h).
#pragma once

#include <QWidget>

#include <vector>

#include "history/statistics.h"

class QChartView;
class QFont;
class QLabel;
class QTableWidget;

namespace rivek {

class NoiseStatistics : public QWidget {
    Q_OBJECT

public:
    explicit NoiseStatistics(QWidget* parent = nullptr);
    void Show(const HistorySummary& summary);

    // A band's name, as the chart and the table show it: "no noise",
    // "below −15 dB", "+5 to +10 dB", "+30 dB and above".
    static QString BandText(std::int32_t band);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The chart of bands_' numbers, in bands as wide as its width names
    // whole: 5 dB each when they fit, else 10, 15... (the table keeps the
    // 5 dB bands). Fitted again whenever its plot's width or font changes:
    // the numbers may come before the page is laid out.
    void ChartBands();
    // How many of the 5 dB bands each bar of the chart takes together, its
    // labels in `font`.
    int BandsPerBar(const QFont& font) const;
    // Charts the bands again when the plot's width calls for other bars.
    void FitBands();

    std::vector<SnrAccuracy> charted_;  // as the history answered
    int bandsPerBar_ = 0;               // as the chart shows them; 0 before
    QChartView* chart_ = nullptr;
    QTableWidget* bands_ = nullptr;
    QLabel* breaksTitle_ = nullptr;
    QTableWidget* breaks_ = nullptr;
};

}  // namespace rivek

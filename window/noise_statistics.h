// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's page "On the air": accuracy by the
// signal-to-noise ratio the characters came at, as a bar chart with the
// same numbers as a table beside it (for screen readers), and the
// characters that break first in noise (history/statistics.h).
#pragma once

#include <QWidget>

#include "history/statistics.h"

class QChartView;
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

private:
    QChartView* chart_ = nullptr;
    QTableWidget* bands_ = nullptr;
    QLabel* breaksTitle_ = nullptr;
    QTableWidget* breaks_ = nullptr;
};

}  // namespace rivek

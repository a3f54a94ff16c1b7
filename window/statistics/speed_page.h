// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's Speed tab: how long each character takes to be
// recognised while copying (history/speed_statistics.h). Each character's
// median time, the slowest first, as a table with its grade
// (history/recognition_grades.h) and as a bar chart, times of copying
// behind left out and counted; the median of all times and the median
// copy-behind depth; the median of each day (of each week or month over a
// long history, ChartPeriod) as a line chart with its numbers as a table
// beside it. The typing
// baseline (Practice › Measure My Typing) can be taken off every time, a
// choice the tab names wherever it shows a time. Below, the speed reached
// in each of the latest sessions (Practice › Adaptive Speed moves it).
#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "history/speed_statistics.h"

class QCheckBox;
class QLabel;
class QTableWidget;
class QChartView;

namespace rivek {

class SpeedPage : public QWidget {
    Q_OBJECT

public:
    explicit SpeedPage(QWidget* parent = nullptr);

    // Shows `summary`, each median graded by `grades` less the baseline
    // [ms] when there is one (history/recognition_grades.h); a baseline
    // also makes the choice to take it off the times shown available.
    void Show(const SpeedSummary& summary, const RecognitionGrades& grades, std::optional<std::int32_t> baselineMs);

protected:
    void changeEvent(QEvent* event) override;

private:
    // A member, so that lupdate files its texts under the page's own
    // context, rivek::SpeedPage: from a free function after a constant of
    // type std::size_t its parser filed them under "SpeedPage", which the
    // page never looks up, and the grades stayed in English.
    static QString GradeText(RecognitionGrade grade);
    void Redraw();
    // How many characters the bar chart can name whole at its width.
    std::size_t CharactersThatFit() const;
    QFont LabelFont() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A time as shown: less the baseline when that is chosen.
    std::int32_t Shown(std::int32_t ms) const;
    // A time's grade: less the baseline whenever there is one.
    RecognitionGrade Grade(std::int32_t ms) const;

    SpeedSummary summary_;
    RecognitionGrades grades_;
    std::optional<std::int32_t> baselineMs_;

    QLabel* overview_ = nullptr;
    QCheckBox* subtractBaseline_ = nullptr;
    QTableWidget* table_ = nullptr;
    QChartView* chart_ = nullptr;
    std::size_t chartedCount_ = 0;  // how many characters the chart shows
    QTableWidget* dayTable_ = nullptr;  // the days' chart's numbers
    QChartView* days_ = nullptr;
    QTableWidget* sessions_ = nullptr;
};

}  // namespace rivek

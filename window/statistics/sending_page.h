// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's Sending tab: the trials of sending the history
// keeps (history/sending_statistics.h). How often each character sent was
// read as sent, with the spread of its timing; the characters most often
// mis-sent and what they were read as; the fist's timing over the days
// (by week or month over a long history, ChartPeriod), as a line chart of
// the five spreads with its numbers as a table beside it; and the timing
// strips of the least even characters of the latest trials, decoded again
// from the keying the history keeps (window/parts/fist_view.h).
#pragma once

#include <QWidget>

#include <vector>

#include "decoding/timing_strip.h"
#include "history/history_store.h"
#include "history/sending_statistics.h"
#include "morse/code_table.h"

class QLabel;
class QTableWidget;
class QChartView;

namespace rivek {

class TimingStripView;

class SendingPage : public QWidget {
    Q_OBJECT

public:
    explicit SendingPage(QWidget* parent = nullptr);

    // What the tab shows: the statistics of the trials of sending, and the
    // latest trials' least even characters, the worst first.
    struct Answer {
        SendingStatistics Statistics;
        std::vector<TimingStrip> Strips;
    };
    // Asks `history` for the answer under `filter`, the keying of the latest
    // trials decoded again with `codes`. Waits for the history: call it off
    // the window's thread.
    static Answer Ask(HistoryStore& history, const StatisticsFilter& filter, const CodeTable& codes);
    void Show(const Answer& answer);

    // How many trials the strips are drawn from, and how many strips.
    static constexpr int kStripTrials = 30;
    static constexpr std::size_t kStrips = 6;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Redraw();

    SendingStatistics statistics_;
    QLabel* overview_ = nullptr;
    QTableWidget* characters_ = nullptr;
    QTableWidget* misSent_ = nullptr;
    QTableWidget* days_ = nullptr;
    QChartView* chart_ = nullptr;
    TimingStripView* strips_ = nullptr;
};

}  // namespace rivek

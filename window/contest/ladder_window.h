// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Callsign Ladder: a window of its own for a run of calls
// against the clock (contest/ladder.h). Enter starts a run at the speed
// field's speed; each call is sent once, with the band's conditions when
// they are on, and the learner types it and presses Enter, which scores it
// and sends the next at the speed the ladder moved to. F6 hears the call
// again, for half its points. The calls answered are listed as they come;
// at the end the summary tells the points, the top speed, the calls missed
// and the characters that broke, the run goes into the history, and the
// table shows the 10 best runs from the same starting speed.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "contest/ladder.h"
#include "drill/ports.h"
#include "history/contest_statistics.h"
#include "history/history_store.h"
#include "tone/wave_options.h"
#include "tone/wave_stream.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rivek {

class BackgroundQueries;

// What a ladder starts with, as the drill stands when Enter starts it.
struct LadderSetup {
    std::int32_t StartSpeedCpm = 100;  // [PARIS chars/min] the speed field
    std::int32_t StepCpm = kDefaultLadderStepCpm;
    std::int32_t PitchHz = 800;        // [Hz] the frequency field
    WaveOptions Wave;                  // the rise time and the band
    std::int32_t Calls = kLadderCalls;
};

class LadderWindow : public QWidget {
    Q_OBJECT

public:
    using SetupSource = std::function<LadderSetup()>;
    // The call list, made off the window's thread; asked at each start.
    using CallSource = std::function<std::shared_ptr<const ItemList>()>;

    // `sound` and `history` must outlive the window.
    LadderWindow(SoundService& sound, HistoryStore& history, SetupSource setup, CallSource calls,
                 QWidget* parent = nullptr);
    ~LadderWindow() override;

    // Where each run's seed comes from (the clock by default).
    void SetSeedClock(std::function<std::uint32_t()> seed) { seed_ = std::move(seed); }

    // Enter: starts a run when none runs, else scores the field's text for
    // the call in play and sends the next, or ends the run after the last.
    void Enter();
    // F6: the call in play once more; it then earns half its points.
    void HearAgain();
    // Ends a run under way where it stands, without keeping it.
    void Abandon();

    bool Running() const { return run_ && !run_->Finished(); }
    // The run under way or the last one; null before the first.
    const LadderRun* Run() const { return run_.get(); }
    // The best runs from the last run's starting speed, as the table shows
    // them once the history has answered.
    const std::vector<ContestRunEntry>& BestRuns() const { return best_; }
    // Runs the event loop until the history has answered (for tests).
    void WaitForHistory();

signals:
    // A run has ended and gone to the history.
    void RunEnded();

private:
    void closeEvent(QCloseEvent* event) override;
    void SendCurrent();
    void Finish();
    void ShowStatus();
    void ShowSummary(const LadderSummary& summary);
    void AskBestRuns(std::int32_t startSpeedCpm);
    void ShowBestRuns(std::int32_t startSpeedCpm, std::vector<ContestRunEntry> best);

    SoundService& sound_;
    HistoryStore& history_;
    SetupSource setup_;
    CallSource calls_;
    std::function<std::uint32_t()> seed_;
    LadderSetup running_;
    std::unique_ptr<LadderRun> run_;
    WaveStream wave_;
    std::int64_t lastRunMs_ = 0;
    std::vector<ContestRunEntry> best_;

    QLabel* status_ = nullptr;
    QLineEdit* answer_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* again_ = nullptr;
    QTableWidget* callsTable_ = nullptr;
    QLabel* summary_ = nullptr;
    QGroupBox* bestGroup_ = nullptr;
    QTableWidget* bestTable_ = nullptr;
    BackgroundQueries* queries_ = nullptr;
};

// The summary's lines as the window shows them.
QString LadderSummaryText(const LadderSummary& summary);

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Pile-up Run: a window of its own in which the learner is the
// running station of a contest (contest/pileup.h). Its keys, only here:
//   F1      CQ                     Enter  the call's answer and exchange, or TU
//   F2      your exchange          F3     TU (with a call and an exchange typed: logged)
//   F4      your call              F5     the call as typed
//   F8      AGN?                   a '?' in the call: a partial call
//   F10     ends the run           Escape clears the fields
// Your messages are keyed at the speed field's speed and pitch and sound
// as your sidetone; the callers' replies follow them without a gap (the
// sound service's PlayNext), each caller at its own pitch, speed,
// strength and fist through the band's conditions. The log stands beside
// the fields with the contacts and the rate over the last 10 minutes. The
// run ends after the Contest page's minutes (or F10); then the log is
// checked against what the callers really sent and logged, the marks and
// the score are shown, the run goes into the history, and File > Export
// Log writes the log as a Cabrillo file. A run needs your call: the first
// run asks for it, and Preferences > Contest keeps it.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contest/contest_settings.h"
#include "contest/cq_zones.h"
#include "contest/log_check.h"
#include "contest/pileup.h"
#include "contest/pileup_sound.h"
#include "drill/ports.h"
#include "history/history_store.h"
#include "tone/wave_stream.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;

namespace rivek {

// What a run starts with, as the drill stands when it starts.
struct PileupSetup {
    ContestSettings Contest;
    std::int32_t SpeedCpm = 100;  // [PARIS chars/min] the speed field
    std::int32_t PitchHz = 800;   // [Hz] the frequency field
    std::int32_t RiseTimeMs = 5;
    BandConditions Band;
    FistSettings Fist;
};

class PileupWindow : public QMainWindow {
    Q_OBJECT

public:
    using SetupSource = std::function<PileupSetup()>;
    using CallSource = std::function<std::shared_ptr<const ItemList>()>;
    using ZoneSource = std::function<std::shared_ptr<const CqZones>()>;
    // Asks the learner for the call (the first run); the call kept, or
    // empty when none was given.
    using CallPrompt = std::function<std::string(QWidget* over)>;

    // `sound` and `history` must outlive the window.
    PileupWindow(SoundService& sound, HistoryStore& history, SetupSource setup, CallSource calls, ZoneSource zones,
                 CallPrompt prompt, QWidget* parent = nullptr);
    ~PileupWindow() override;

    // The monotonic clock [us] the run's time is read from (tests).
    void SetClock(std::function<std::int64_t()> nowUs) { clock_ = std::move(nowUs); }
    void SetSeedClock(std::function<std::uint32_t()> seed) { seed_ = std::move(seed); }

    // The keys, as the shortcuts call them.
    void Cq();                   // F1
    void Enter();                // Enter in the call or exchange field
    void SendExchange();         // F2
    void SendTu();               // F3
    void SendMyCall();           // F4
    void SendHisCall();          // F5
    void Again();                // F8
    // F10, or the run's minutes have passed: the caller in a contact logs
    // it, the log is checked, the run goes into the history.
    void EndRun();
    // File > Export Log… to `path`; false (and a box that says why) when
    // it could not be written.
    bool ExportLog(const QString& path);

    bool Running() const { return run_ && !ended_; }
    const PileupRun* Run() const { return run_.get(); }
    const std::optional<LogCheck>& Check() const { return check_; }
    // The last message sent and the reply it brought.
    const std::optional<Over>& LastOver() const { return lastOver_; }
    QLineEdit* CallField() const { return call_; }
    QLineEdit* ExchangeField() const { return exchange_; }

signals:
    void RunEnded();

private:
    void closeEvent(QCloseEvent* event) override;
    // Starts a run unless one runs; false when none could start.
    bool EnsureRun();
    std::int64_t NowSample() const;
    // Sounds a message and the reply it brings. A message sent while the
    // last one still sounds waits for its end, as a keyer's buffer holds
    // what is typed ahead: the run keys it from there, and the image goes
    // on with the rest of the last one first.
    void Sound(const Over& over, std::int64_t nowSample);
    void LogTyped();
    void ExportLogClick();
    void Tick();
    void ShowStatus();

    SoundService& sound_;
    HistoryStore& history_;
    SetupSource setup_;
    CallSource calls_;
    ZoneSource zones_;
    CallPrompt prompt_;
    std::function<std::int64_t()> clock_;
    std::function<std::uint32_t()> seed_;
    std::unique_ptr<PileupRun> run_;
    std::unique_ptr<PileupSound> pileupSound_;
    std::int64_t startUs_ = 0;
    std::int64_t endSample_ = 0;
    bool ended_ = false;
    std::optional<LogCheck> check_;
    std::optional<Over> lastOver_;
    WaveStream sending_;
    std::int64_t sendingFrom_ = 0;  // where sending_'s first sample lies on the run's clock
    WaveStream message_;            // the message alone, before it joins sending_
    WaveStream reply_;

    QLabel* status_ = nullptr;
    QLabel* rate_ = nullptr;
    QLabel* sent_ = nullptr;
    QLineEdit* call_ = nullptr;
    QLineEdit* exchange_ = nullptr;
    QTableWidget* log_ = nullptr;
    QLabel* summary_ = nullptr;
    QAction* ExportLog1 = nullptr;
    QTimer* tick_ = nullptr;
};

}  // namespace rivek

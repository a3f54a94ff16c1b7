// SPDX-License-Identifier: GPL-3.0-or-later
// SendingMode's drills (sending_mode.h): their sessions, what the key and
// the listener give them, the silence they are told of, the trials kept
// and the summary; sending_mode.cpp has the mode, its panel and its
// events.
#include "window/practice/sending_mode.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "drill/sending_drill.h"
#include "drill/trial_controller.h"
#include "material/random_groups.h"
#include "platform/monotonic_clock.h"
#include "window/main_form/form1.h"
#include "window/parts/background_queries.h"
#include "window/parts/sending_key.h"
#include "window/practice/sending_panel.h"
#include "window/practice/sending_summary.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// [us] What the key's elements may take to come back from the sound's
// thread after they end.
constexpr std::int64_t kReportUs = 20'000;
// How many earlier sessions the summary compares with, as for copying.
constexpr std::size_t kEarlierSessions = 5;

// The share read as sent [%] of the newest `count` sessions of sending of
// `material` that had items, `except` (the one just ended) left out,
// newest first: of their items' characters (spaces left out), those read
// right, as the summary counts this session's.
std::vector<double> EarlierSendingSessions(HistoryStore& history, const std::string& material, std::int64_t except,
                                           std::size_t count) {
    struct Counts {
        std::int64_t Sent = 0;
        std::int64_t Right = 0;
        std::int64_t Last = 0;  // its newest trial, in the order recorded
    };
    std::map<std::int64_t, Counts> drills;
    std::int64_t order = 0;
    StatisticsFilter filter;
    filter.Material = material;
    history.ForEachSendingTrial(filter, [&](const TrialRecord& trial) {
        ++order;
        if (trial.DrillId == except) return true;
        Counts& counts = drills[trial.DrillId];
        counts.Last = order;
        for (const CharOutcome& outcome : trial.Outcomes) {
            if (outcome.Result == CharResult::Extra || outcome.Sent == " ") continue;
            ++counts.Sent;
            if (outcome.Result == CharResult::Right) ++counts.Right;
        }
        return true;
    });
    std::vector<Counts> scored;
    for (const auto& [drill, counts] : drills) {
        if (counts.Sent > 0) scored.push_back(counts);
    }
    std::sort(scored.begin(), scored.end(), [](const Counts& a, const Counts& b) { return a.Last > b.Last; });
    std::vector<double> percents;
    for (const Counts& counts : scored) {
        if (percents.size() >= count) break;
        percents.push_back(100.0 * static_cast<double>(counts.Right) / static_cast<double>(counts.Sent));
    }
    return percents;
}

}  // namespace

void SendingMode::Listen(const SendingSettings& settings) {
    if (!settings.Listen || !listenerMaker_) {
        listener_.reset();
        return;
    }
    if (listener_ && listenedSource_ == settings.SoundSource) return;
    listener_.reset();
    listener_ = listenerMaker_(settings.SoundSource);
    listenedSource_ = settings.SoundSource;
    heard_ = false;
    if (Active()) WakeTicks();
}

void SendingMode::BeginSession() {
    if (!drill_ || !panel_) return;
    // Closed, not deleted: its own Next Session may have asked for this.
    if (summary_) summary_->close();
    SendingSetup setup;
    setup.Mode = panel_->Mode();
    setup.SpeedParis = window_.SpinValue(Setting::Speed);
    setup.PitchHz = window_.SpinValue(Setting::Frequency);
    setup.Count = window_.SpinValue(Setting::GroupLength);
    setup.Session = preferences_.Current().Session;
    drill_->SetSetup(setup);
    drill_->SetCodes(controller_.Codes());
    MaterialInUse material = material_ ? material_() : MaterialInUse{};
    std::unique_ptr<Material> made = std::move(material.Made.Made);
    if (made == nullptr) made = std::make_unique<RandomGroups>(controller_.PoolText());
    materialId_ = made->Id().Text();
    materialName_ = material.Name;
    drill_->SetMaterial(std::move(made));
    const std::int64_t nowUs = MonotonicMicroseconds();
    drill_->Seed(static_cast<std::uint32_t>(nowUs));
    drillId_ = history_ != nullptr && preferences_.Current().RecordHistory ? history_->BeginDrill() : 0;
    if (key_) key_->StartRecord();
    trialFromUs_ = nowUs;
    drill_->Begin(nowUs);
    ShowElements();
    ShowDrill();
    emit SessionChanged();
}

void SendingMode::StopSession() {
    if (drill_) drill_->Stop();
    ShowDrill();
    emit SessionChanged();
}

void SendingMode::HearAgain() {
    if (drill_) drill_->HearAgain();
}

bool SendingMode::CanHearAgain() const { return drill_ && drill_->CanHearAgain(); }

void SendingMode::Enter() {
    if (!drill_) return;
    if (!drill_->Running()) {
        BeginSession();
        return;
    }
    if (key_) key_->Poll();
    drill_->EndTrial(MonotonicMicroseconds());
    ShowElements();
    ShowDrill();
}

void SendingMode::TakeElements(std::span<const KeyedElement> elements) {
    if (drill_) drill_->Keyed(elements);
    // An element that ends after the keys went up (a keyer's) keeps the
    // trial's silence to be judged; with a key down, its release will.
    if (down_.empty()) WakeTicks();
    ShowElements();
    // Between sessions nothing the drill shows changes with an element.
    if (drill_ && drill_->Running()) ShowDrill();
}

std::int64_t SendingMode::QuietFromUs() {
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    if (!key_) return 0;
    if (!down_.empty()) return kNever;
    // The keyer's own word, when its sound gives it: exact, and at once
    // (after an Iambic B squeeze the guess below waits up to two elements
    // and their spaces for one that may never come).
    if (const std::optional<std::int64_t> quiet = key_->QuietFromUs()) return std::max(*quiet, lastUpUs_);
    const std::vector<KeyedElement>& record = key_->Record();
    const std::int64_t lastEndUs = record.empty() ? 0 : record.back().KeyedStartUs + record.back().KeyedLengthUs;
    const KeySetup setup = key_->Setup();
    if (setup.Mode == KeyerMode::Straight) return std::max(lastUpUs_, lastEndUs) + kReportUs;
    // A keyer ends the element that sounds at the release and, after a
    // squeeze or a paddle pressed while an element sounded, adds one
    // more; each comes back only when it has ended.
    const std::int64_t unitUs = 6'000'000 / std::max<std::int32_t>(1, setup.SpeedParis);
    const std::int64_t spaceUs = unitUs * 2 * (100 - setup.WeightPercent) / 100;
    const std::int64_t dashUs = 3 * unitUs + unitUs * 2 * setup.WeightPercent / 100 - unitUs;
    bool memory = squeezed_;
    int after = 0;
    for (auto element = record.rbegin(); element != record.rend(); ++element) {
        const std::int64_t endUs = element->KeyedStartUs + element->KeyedLengthUs;
        if (endUs < lastPressUs_ - dashUs) break;
        if (endUs >= lastUpUs_ - 1000) ++after;
        if (element->KeyedStartUs < lastPressUs_ - 1000 && endUs > lastPressUs_ + 1000) memory = true;
    }
    if (after >= (memory ? 2 : 1)) return lastEndUs + kReportUs;
    // Let go in the space after an element the last press made: no other
    // follows.
    if (after == 0 && !memory && lastEndUs >= lastPressUs_ && lastUpUs_ < lastEndUs + spaceUs) {
        return lastUpUs_ + kReportUs;
    }
    return lastUpUs_ + (memory ? 2 : 1) * (dashUs + spaceUs) + kReportUs;
}

void SendingMode::Tick() {
    if (listener_) {
        if (listener_->Listening() != heard_) {
            heard_ = listener_->Listening();
            ShowState();
        }
        const std::vector<KeyedElement> heard = listener_->TakeElements();
        if (!heard.empty()) {
            heardElements_.insert(heardElements_.end(), heard.begin(), heard.end());
            // A session's worth at most.
            if (heardElements_.size() > SendingDrill::kMaxTrialElements) {
                heardElements_.erase(heardElements_.begin(),
                                     heardElements_.end() - static_cast<std::ptrdiff_t>(SendingDrill::kMaxTrialElements));
            }
            TakeElements(heard);
        }
    }
    if (drill_ && drill_->Running() && key_) key_->Poll();
    if (drill_ && drill_->Running()) {
        const std::int64_t nowUs = MonotonicMicroseconds();
        if (nowUs >= QuietFromUs()) {
            // What the listener vouches for, when it listens.
            drill_->Idle(listener_ ? std::min(nowUs, listener_->QuietUntilUs()) : nowUs);
        }
        ShowDrill();
    }
    // Nothing to wait for (no listener, and a key down or no trial whose
    // silence is to end it): the ticks rest until the keys are let go, so
    // that neither the mode at rest nor a key held wakes the window.
    if (!listener_ && (!down_.empty() || !(drill_ && drill_->Running() && drill_->TrialKeyed()))) idle_->stop();
}

void SendingMode::WakeTicks() {
    if (!idle_->isActive()) idle_->start();
}

void SendingMode::Scored(const SendingTrial& trial) {
    trialFromUs_ = trial.EndUs;
    if (panel_) panel_->ShowFist(trial.Fist, WorstStrips(trial.Characters, SendingPanel::kShownStrips));
    if (history_ != nullptr && preferences_.Current().RecordHistory) {
        TrialRecord record = RecordOf(trial);
        record.WhenMs = UnixMillisecondsNow();
        record.Day = LocalDay(record.WhenMs);
        record.DrillId = drillId_;
        std::error_code error;
        record.WorkingFolder = std::filesystem::current_path(error).string();
        record.Material = materialId_;
        record.PitchHz = drill_->Setup().PitchHz;
        record.GroupLength = drill_->Setup().Count;
        record.Numerals = window_.NumeralsAbbreviated() ? NumeralForm::Abbreviated : NumeralForm::Standard;
        history_->Record(std::move(record));
    }
    emit TrialShown();
}

void SendingMode::SessionOver() {
    if (!drill_ || !drill_->SessionOver()) return;
    ShowDrill();
    emit SessionChanged();
    std::vector<DecodedCharacter> all;
    for (const SendingTrial& trial : drill_->SessionTrials()) {
        all.insert(all.end(), trial.Characters.begin(), trial.Characters.end());
    }
    delete summary_.data();
    summary_ = new SendingSummaryDialog(drill_->Summary(), materialName_,
                                        WorstStrips(all, SendingPanel::kShownStrips), &window_);
    summary_->setAttribute(Qt::WA_DeleteOnClose);
    connect(summary_.data(), &SendingSummaryDialog::NextSessionRequested, this, [this] {
        BeginSession();
        if (panel_) panel_->setFocus();
    });
    summary_->show();
    summary_->raise();
    summary_->activateWindow();

    // Beside the earlier sessions of the material, as the history has
    // them (this session's trials are written before the question runs).
    if (history_ == nullptr) return;
    HistoryStore& history = *history_;
    const std::string material = materialId_;
    const std::int64_t drill = drillId_;
    QPointer<SendingSummaryDialog> summary = summary_;
    summaryQueries_->Ask([&history, material, drill, summary]() -> std::function<void()> {
        const std::vector<double> earlier = EarlierSendingSessions(history, material, drill, kEarlierSessions);
        return [summary, earlier] {
            if (summary) summary->ShowEarlierSessions(earlier);
        };
    });
}

}  // namespace rivek

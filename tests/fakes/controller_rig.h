// SPDX-License-Identifier: GPL-3.0-or-later
// The trial controller as its tests drive it: over the fake window and
// sound, with a history in memory that notes each Record in the call log,
// in a temporary working folder of its own, and Enter and an answer typed
// as the window would hand them over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drill/trial_controller.h"
#include "fakes/call_log.h"
#include "fakes/fake_window.h"
#include "fakes/recording_sound.h"
#include "history/memory_history_store.h"
#include "support/temp_dir.h"

namespace rivek::testing {

// The history in memory, noting each Record in the call log so that a test
// sees it among the window's and the sound's calls.
class LoggedHistory final : public HistoryStore {
public:
    explicit LoggedHistory(CallLog& log) : log_(&log) {}

    std::int64_t BeginDrill() override { return store.BeginDrill(); }
    void Record(TrialRecord trial) override {
        log_->Add("Record " + trial.Sent);
        store.Record(std::move(trial));
    }
    void SetRecording(bool on) override { store.SetRecording(on); }
    RecordingStatus Status() const override { return store.Status(); }
    HistorySummary Summary(const StatisticsFilter& filter, std::int64_t drillId) override {
        return store.Summary(filter, drillId);
    }
    KochStanding Koch(std::string_view material) override { return store.Koch(material); }
    FilterChoices Choices() override { return store.Choices(); }
    std::optional<std::int64_t> LatestDrill() override { return store.LatestDrill(); }
    std::vector<TrialRecord> LatestTrials(std::int32_t count) override {
        ++latestTrialsCalls;
        return store.LatestTrials(count);
    }
    std::vector<DrillTotals> RecentDrills(std::string_view material, std::int32_t count,
                                          std::int64_t except) override {
        return store.RecentDrills(material, count, except);
    }
    std::int64_t CountTrials(const StatisticsFilter& filter) override { return store.CountTrials(filter); }
    bool ForEachTrial(const StatisticsFilter& filter,
                      const std::function<bool(const TrialRecord&)>& visit) override {
        return store.ForEachTrial(filter, visit);
    }
    void Clear(std::function<void(bool)> done) override { store.Clear(std::move(done)); }

    MemoryHistoryStore store;
    int latestTrialsCalls = 0;

private:
    CallLog* log_;
};

// The controller and its fakes; `seed` is what its clock seeds a drill with.
class ControllerRig : public ::testing::Test {
protected:
    explicit ControllerRig(std::uint32_t seed) : controller_{window_, sound_, history_, [seed] { return seed; }} {}

    void Enter() {
        char key = kEnterKey;
        controller_.Edit1Keypress(key);
        EXPECT_EQ(key, 0);
    }
    void Answer(std::string text) {
        window_.TypeAnswer(std::move(text));
        Enter();
    }

    TempWorkingDir dir_;
    CallLog log_;
    FakeWindow window_{log_};
    RecordingSound sound_{log_};
    LoggedHistory history_{log_};
    TrialController controller_;
};

}  // namespace rivek::testing

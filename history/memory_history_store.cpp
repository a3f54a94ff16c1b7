// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/memory_history_store.h"

#include <algorithm>
#include <map>
#include <utility>

namespace rivek {

std::int64_t MemoryHistoryStore::BeginDrill() {
    const std::lock_guard lock(mutex_);
    // The count is pre-incremented, so the first drill is 1 and 0 is never issued. Clear leaves
    // the counter as it is, so ids are not reused.
    return ++lastDrill_;
}

void MemoryHistoryStore::Record(TrialRecord trial) {
    const std::lock_guard lock(mutex_);
    // While switched off or failing, the trial is dropped, not queued. Otherwise it goes to
    // exactly one list: contest runs first, then sending trials, else copied trials.
    if (!recording_ || failure_) return;
    (trial.ContestRun ? runs_ : trial.Sending ? sending_ : trials_).push_back(std::move(trial));
}

void MemoryHistoryStore::SetRecording(bool on) {
    const std::lock_guard lock(mutex_);
    recording_ = on;
}

RecordingStatus MemoryHistoryStore::Status() const {
    const std::lock_guard lock(mutex_);
    RecordingStatus status;
    // A failure outranks being switched off: with both, Problem is the failure, and with recording
    // off alone it is SwitchedOff.
    if (failure_ || !recording_) {
        status.On = false;
        status.Problem = failure_.value_or(HistoryProblem::SwitchedOff);
    }
    return status;
}

HistorySummary MemoryHistoryStore::Summary(const StatisticsFilter& filter, std::int64_t drillId) {
    // Sending trials never enter the summary. Copied trials and contest runs are each taken as
    // copies, so the builder runs outside the lock.
    SummaryBuilder builder(filter, drillId);
    for (const TrialRecord& trial : Trials()) builder.Add(trial);
    ForEachContestRun([&builder](const TrialRecord& run) {
        builder.Add(run);
        return true;
    });
    return std::move(builder).Finish();
}

// The walk goes newest first, so the window takes the latest characters. It carries on after the
// window is full because SentInLesson counts every trial of the lesson, which is why
// AddNewerFirst's result is not used to stop.
KochStanding MemoryHistoryStore::Koch(std::string_view material) {
    const std::vector<TrialRecord> trials = Trials();
    KochStanding standing;
    KochWindow window;
    for (auto trial = trials.rbegin(); trial != trials.rend(); ++trial) {
        if (trial->Material != material) continue;
        window.AddNewerFirst(*trial);
        for (const CharOutcome& outcome : trial->Outcomes) {
            // This is the same Extra rule as the window's, so the lesson total and the window
            // count the same characters.
            if (outcome.Result != CharResult::Extra) standing.SentInLesson += 1;
        }
    }
    window.Fill(standing);
    return standing;
}

FilterChoices MemoryHistoryStore::Choices() {
    std::map<std::string, MaterialChoice> materials;
    std::vector<std::int32_t> speeds;
    for (const TrialRecord& trial : Trials()) {
        // Keying by text gives one entry per material, and Groups counts its trials.
        // SortMaterialChoices then sets the final order.
        MaterialChoice& material = materials[trial.Material];
        material.Material = trial.Material;
        material.Groups += 1;
        // The first trial of a material seeds LastDay, and later ones keep the larger day, so the
        // result does not rely on trials being recorded in day order.
        material.LastDay = material.Groups == 1 ? trial.Day : std::max(material.LastDay, trial.Day);
        speeds.push_back(trial.SpeedCpm);
    }
    FilterChoices choices;
    for (auto& [text, material] : materials) choices.Materials.push_back(std::move(material));
    SortMaterialChoices(choices.Materials);
    // Sorting and then erasing the adjacent duplicates leaves each speed once, ascending.
    std::sort(speeds.begin(), speeds.end());
    speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());
    choices.Speeds = std::move(speeds);
    return choices;
}

std::optional<std::int64_t> MemoryHistoryStore::LatestDrill() {
    const std::lock_guard lock(mutex_);
    // Only copied trials are considered; sending trials and contest runs never give the latest
    // drill.
    if (trials_.empty()) return std::nullopt;
    return trials_.back().DrillId;
}

std::vector<TrialRecord> MemoryHistoryStore::LatestTrials(std::int32_t count) {
    const std::lock_guard lock(mutex_);
    // A negative count clamps to 0 and a count beyond the kept trials to all of them. For example,
    // 5 with 3 kept returns all 3, oldest first.
    const std::size_t keep = std::min(trials_.size(), static_cast<std::size_t>(std::max(count, 0)));
    return std::vector<TrialRecord>(trials_.end() - static_cast<std::ptrdiff_t>(keep), trials_.end());
}

std::vector<DrillTotals> MemoryHistoryStore::RecentDrills(std::string_view material, std::int32_t count,
                                                          std::int64_t except) {
    const std::vector<TrialRecord> trials = Trials();
    std::vector<DrillTotals> drills;
    // Drills are opened newest first, at their first matching trial met. Once count drills are
    // open, meeting a further drill ends the whole walk, so a count of 0 returns nothing.
    for (auto trial = trials.rbegin(); trial != trials.rend(); ++trial) {
        if (trial->Material != material || trial->DrillId == except) continue;
        auto drill = std::find_if(drills.begin(), drills.end(),
                                  [&](const DrillTotals& d) { return d.DrillId == trial->DrillId; });
        if (drill == drills.end()) {
            if (static_cast<std::int32_t>(drills.size()) >= count) break;
            drills.push_back({trial->DrillId, trial->Day, {}});
            drill = drills.end() - 1;
        }
        drill->Counts.Add(*trial);
    }
    return drills;
}

std::int64_t MemoryHistoryStore::CountTrials(const StatisticsFilter& filter) {
    const std::lock_guard lock(mutex_);
    // Only copied trials are counted, under the lock, since no visitor runs here.
    return std::count_if(trials_.begin(), trials_.end(), [&](const TrialRecord& t) { return filter.Matches(t); });
}

bool MemoryHistoryStore::ForEachTrial(const StatisticsFilter& filter,
                                      const std::function<bool(const TrialRecord&)>& visit) {
    // A copy, so that the visitor may call the store.
    for (const TrialRecord& trial : Trials()) {
        // The visitor returns false to stop early. The result is true in either case, as a memory
        // store cannot fail to read.
        if (filter.Matches(trial) && !visit(trial)) break;
    }
    return true;
}

void MemoryHistoryStore::Clear(std::function<void(bool cleared)> done) {
    {
        const std::lock_guard lock(mutex_);
        trials_.clear();
        sending_.clear();
        runs_.clear();
    }
    // The callback runs synchronously, after the lock is released, and always with true.
    if (done) done(true);
}

bool MemoryHistoryStore::ForEachSendingTrial(const StatisticsFilter& filter,
                                             const std::function<bool(const TrialRecord&)>& visit) {
    std::vector<TrialRecord> kept;
    {
        const std::lock_guard lock(mutex_);
        // The list is copied under the lock and visited outside it, so the visitor may call back
        // into the store without blocking on the non-recursive mutex.
        kept = sending_;
    }
    for (const TrialRecord& trial : kept) {
        if (filter.Matches(trial) && !visit(trial)) break;
    }
    return true;
}

bool MemoryHistoryStore::ForEachContestRun(const std::function<bool(const TrialRecord&)>& visit) {
    std::vector<TrialRecord> kept;
    {
        const std::lock_guard lock(mutex_);
        kept = runs_;
    }
    for (const TrialRecord& run : kept) {
        if (!visit(run)) break;
    }
    return true;
}

void MemoryHistoryStore::SimulateFailure(std::optional<HistoryProblem> problem) {
    const std::lock_guard lock(mutex_);
    failure_ = problem;
}

std::vector<TrialRecord> MemoryHistoryStore::Trials() const {
    const std::lock_guard lock(mutex_);
    // The whole vector is copied, so callers can walk it while Record appends.
    return trials_;
}

}  // namespace rivek

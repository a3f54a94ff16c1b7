// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/history_feed.h"

#include <utility>

namespace rivek {

// The single-shot timer with a zero interval turns any number of changes made in one pass of the
// event loop into a single Changed signal, emitted once control returns to the loop.
HistoryFeed::HistoryFeed(HistoryStore& store, QObject* parent) : QObject(parent), store_(store) {
    changed_.setSingleShot(true);
    changed_.setInterval(0);
    connect(&changed_, &QTimer::timeout, this, &HistoryFeed::Changed);
}

void HistoryFeed::Touch() {
    // A running timer already stands for this change too.
    if (!changed_.isActive()) changed_.start();
}

// The signal comes later, from the event loop, so a listener that reads the store on Changed
// already finds the new drill.
std::int64_t HistoryFeed::BeginDrill() {
    const std::int64_t drill = store_.BeginDrill();
    Touch();
    return drill;
}

void HistoryFeed::Record(TrialRecord trial) {
    store_.Record(std::move(trial));
    Touch();
}

void HistoryFeed::SetRecording(bool on) {
    store_.SetRecording(on);
    Touch();
}

// Reads pass straight to the store and never start the timer.
RecordingStatus HistoryFeed::Status() const { return store_.Status(); }

HistorySummary HistoryFeed::Summary(const StatisticsFilter& filter, std::int64_t drillId) {
    return store_.Summary(filter, drillId);
}

KochStanding HistoryFeed::Koch(std::string_view pool) { return store_.Koch(pool); }

FilterChoices HistoryFeed::Choices() { return store_.Choices(); }

std::optional<std::int64_t> HistoryFeed::LatestDrill() { return store_.LatestDrill(); }

std::vector<TrialRecord> HistoryFeed::LatestTrials(std::int32_t count) { return store_.LatestTrials(count); }

std::int64_t HistoryFeed::CountTrials(const StatisticsFilter& filter) { return store_.CountTrials(filter); }

bool HistoryFeed::ForEachTrial(const StatisticsFilter& filter,
                               const std::function<bool(const TrialRecord&)>& visit) {
    return store_.ForEachTrial(filter, visit);
}

// Changed follows even when the store reports that nothing was cleared.
bool HistoryFeed::Clear() {
    const bool cleared = store_.Clear();
    Touch();
    return cleared;
}

}  // namespace rivek

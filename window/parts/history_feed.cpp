// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/history_feed.h"

#include <QMetaObject>

#include <utility>

#include "window/parts/background_queries.h"

namespace rivek {

HistoryFeed::HistoryFeed(HistoryStore& store, QObject* parent)
    : QObject(parent), store_(store), queries_(new BackgroundQueries(this)), link_(std::make_shared<Link>()) {
    link_->feed = this;
    changed_.setSingleShot(true);
    changed_.setInterval(0);
    connect(&changed_, &QTimer::timeout, this, &HistoryFeed::Changed);
}

HistoryFeed::~HistoryFeed() {
    // From now on the store's thread finds no feed to tell.
    const std::lock_guard lock(link_->mutex);
    link_->feed = nullptr;
}

void HistoryFeed::Touch() {
    // A running timer already stands for this change too.
    if (!changed_.isActive()) changed_.start();
}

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

RecordingStatus HistoryFeed::Status() const { return store_.Status(); }

HistorySummary HistoryFeed::Summary(const StatisticsFilter& filter, std::int64_t drillId) {
    return store_.Summary(filter, drillId);
}

// The store's own answer, from its counts: the plain way would read every
// trial through ForEachTrial.
SpeedSummary HistoryFeed::Speed(const StatisticsFilter& filter) { return store_.Speed(filter); }

KochStanding HistoryFeed::Koch(std::string_view material) { return store_.Koch(material); }

FilterChoices HistoryFeed::Choices() { return store_.Choices(); }

std::optional<std::int64_t> HistoryFeed::LatestDrill() { return store_.LatestDrill(); }

std::vector<TrialRecord> HistoryFeed::LatestTrials(std::int32_t count) { return store_.LatestTrials(count); }

std::vector<DrillTotals> HistoryFeed::RecentDrills(std::string_view material, std::int32_t count,
                                                    std::int64_t except) {
    return store_.RecentDrills(material, count, except);
}

std::int64_t HistoryFeed::CountTrials(const StatisticsFilter& filter) { return store_.CountTrials(filter); }

bool HistoryFeed::ForEachTrial(const StatisticsFilter& filter,
                               const std::function<bool(const TrialRecord&)>& visit) {
    return store_.ForEachTrial(filter, visit);
}

bool HistoryFeed::ForEachContestRun(const std::function<bool(const TrialRecord&)>& visit) {
    return store_.ForEachContestRun(visit);
}

bool HistoryFeed::ForEachSendingTrial(const StatisticsFilter& filter,
                                      const std::function<bool(const TrialRecord&)>& visit) {
    return store_.ForEachSendingTrial(filter, visit);
}

void HistoryFeed::Clear(std::function<void(bool cleared)> done) {
    store_.Clear([link = link_, done = std::move(done)](bool cleared) {
        // On the store's thread: the answer goes to the window's, to a feed
        // that still lives; an event posted to it goes with it.
        const std::lock_guard lock(link->mutex);
        if (link->feed == nullptr) return;
        QMetaObject::invokeMethod(
            link->feed,
            [feed = link->feed, done, cleared] {
                feed->Touch();
                if (done) done(cleared);
            },
            Qt::QueuedConnection);
    });
    // The statistics show that the clearing is under way.
    Touch();
}

void HistoryFeed::AskLatestTrials(std::int32_t count,
                                  std::function<void(const std::vector<TrialRecord>&)> answer) {
    HistoryStore& store = store_;
    queries_->Ask([&store, count, answer = std::move(answer)]() -> std::function<void()> {
        auto trials = std::make_shared<std::vector<TrialRecord>>(store.LatestTrials(count));
        return [answer, trials] { answer(*trials); };
    });
}

}  // namespace rivek

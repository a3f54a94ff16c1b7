// SPDX-License-Identifier: GPL-3.0-or-later
// The history as the window passes it to the trial controller: every call
// goes to the store behind it, and after each change (a trial recorded, a
// drill begun, recording switched, the history cleared) Changed() is
// signalled once the event loop runs again, so that the statistics window
// and the lesson offer catch up after the Enter that caused it has
// returned, never during it. Changes made meanwhile give one signal.
// The calls that change the history (BeginDrill, Record, SetRecording,
// Clear) are made on the window's thread; the queries on any thread, and
// never on the window's, which must not wait for the history: the window
// asks them through BackgroundQueries or AskLatestTrials.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <mutex>

#include "history/history_store.h"

namespace rivek {

class BackgroundQueries;

class HistoryFeed : public QObject, public HistoryStore {
    Q_OBJECT

public:
    // `store` must outlive the feed.
    explicit HistoryFeed(HistoryStore& store, QObject* parent = nullptr);
    ~HistoryFeed() override;

    std::int64_t BeginDrill() override;
    void Record(TrialRecord trial) override;
    void SetRecording(bool on) override;
    RecordingStatus Status() const override;
    HistorySummary Summary(const StatisticsFilter& filter, std::int64_t drillId) override;
    SpeedSummary Speed(const StatisticsFilter& filter) override;
    KochStanding Koch(std::string_view material) override;
    FilterChoices Choices() override;
    std::optional<std::int64_t> LatestDrill() override;
    std::vector<TrialRecord> LatestTrials(std::int32_t count) override;
    std::vector<DrillTotals> RecentDrills(std::string_view material, std::int32_t count,
                                          std::int64_t except) override;
    std::int64_t CountTrials(const StatisticsFilter& filter) override;
    bool ForEachTrial(const StatisticsFilter& filter,
                      const std::function<bool(const TrialRecord&)>& visit) override;
    bool ForEachContestRun(const std::function<bool(const TrialRecord&)>& visit) override;
    bool ForEachSendingTrial(const StatisticsFilter& filter,
                             const std::function<bool(const TrialRecord&)>& visit) override;
    // `done` runs on the window's thread once the store has cleared the
    // history or could not, unless the feed has gone by then.
    void Clear(std::function<void(bool cleared)> done) override;

    // LatestTrials off the window's thread: `answer` runs on the window's
    // thread with the trials. Of the questions asked meanwhile only the
    // latest is asked next; an answer is dropped with the feed.
    void AskLatestTrials(std::int32_t count, std::function<void(const std::vector<TrialRecord>&)> answer);

signals:
    void Changed();

private:
    // Called on the window's thread only; the signal follows from the
    // event loop.
    void Touch();

    // What the store's thread reaches the feed through, while it lives.
    struct Link {
        std::mutex mutex;
        HistoryFeed* feed = nullptr;
    };

    HistoryStore& store_;
    QTimer changed_;
    BackgroundQueries* queries_ = nullptr;
    std::shared_ptr<Link> link_;
};

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// The store's thread and its queue: what Record hands over is written in
// batches, the queries wait for their turn. Opening and recovery are in
// history_opening, the questions in history_queries, the reasons in
// history_problems.
#include "storage/sqlite_history_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "storage/history_opening.h"
#include "storage/history_queries.h"

namespace rivek {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBatch = 2000;   // trials per write transaction
constexpr std::int64_t kPage = 2000;   // trials per read of the CSV export

bool Fine(int code) { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; }

}  // namespace

SqliteHistoryStore::SqliteHistoryStore(std::filesystem::path file, SqliteHistoryOptions options)
    : file_(std::move(file)), options_(options), drillNumbers_(std::random_device{}()) {
    worker_ = std::thread([this] { Work(); });
}

SqliteHistoryStore::~SqliteHistoryStore() { Stop(); }

void SqliteHistoryStore::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // A query or an upgrade under way gives up within a millisecond.
        stopRequested_ = true;
        // Queries still queued are answered with nothing.
        std::erase_if(tasks_, [](Task& task) {
            if (!task.Query) return false;
            if (task.Finished != nullptr) *task.Finished = true;
            return true;
        });
    }
    done_.notify_all();
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::int64_t SqliteHistoryStore::BeginDrill() {
    // The start time in ms and ten random bits: unique among Riveks that
    // share the file, and in the order the drills began.
    const std::lock_guard lock(mutex_);
    const auto random = static_cast<std::int64_t>(drillNumbers_() & 0x3FF);
    return (UnixMillisecondsNow() << 10) | random;
}

void SqliteHistoryStore::Record(TrialRecord trial) {
    {
        const std::lock_guard lock(mutex_);
        if (!recording_ || options_.ReadOnly || stopping_) return;
        if (static_cast<std::int64_t>(waiting_.size()) >= kMaxWaitingTrials) {
            ++dropped_;
            return;
        }
        waiting_.push_back(std::move(trial));
    }
    wake_.notify_one();
}

void SqliteHistoryStore::SetRecording(bool on) {
    const std::lock_guard lock(mutex_);
    recording_ = on;
}

RecordingStatus SqliteHistoryStore::Status() const {
    const std::lock_guard lock(mutex_);
    RecordingStatus status;
    status.Waiting = static_cast<std::int64_t>(waiting_.size() + heldForClear_.size() + inFlight_);
    status.Clearing = clearing_ > 0;
    status.Upgrading = upgrade_.Under();
    if (status.Upgrading) {
        status.Progress = upgrade_;
    } else if (status.Clearing) {
        status.Progress = clear_;
    }
    if (!recording_) {
        status.On = false;
        status.Problem = HistoryProblem::SwitchedOff;
    } else if (problem_.Code != HistoryProblem::None) {
        status.On = false;
        status.Problem = problem_.Code;
        status.File = file_.string();
        status.Folder = problem_.Folder;
        status.SystemError = problem_.SystemError;
        status.Dropped = dropped_;
    } else if (notice_ != HistoryNotice::None) {
        status.Notice = notice_;
        status.File = file_.string();
        status.Aside = aside_;
    }
    return status;
}

void SqliteHistoryStore::Work() {
    Open();
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!tasks_.empty()) {
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            // A query sees the trials recorded before it.
            if (task.Query) WriteWaiting(false);
            FollowFile();
            Open();
            // A file left at an older version (its upgrade interrupted)
            // holds none of the counts the queries read.
            HistoryConnection* c =
                connection_ && connection_->Version() == kHistorySchemaVersion ? connection_.get() : nullptr;
            interruptible_ = task.Query;
            task.Run(c);
            interruptible_ = false;
            lock.lock();
            if (task.Finished != nullptr) *task.Finished = true;
            done_.notify_all();
        } else if (!waiting_.empty() && Clock::now() >= nextTry_ && !stopping_) {
            lock.unlock();
            WriteWaiting(false);
            lock.lock();
        } else if (stopping_) {
            lock.unlock();
            WriteWaiting(true);
            Close();
            return;
        } else if (waiting_.empty()) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, nextTry_);
        }
    }
}

void SqliteHistoryStore::RunOnWorker(const std::function<void(HistoryConnection*)>& query) {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    bool finished = false;
    tasks_.push_back({query, true, &finished});
    wake_.notify_all();
    done_.wait(lock, [&] { return finished; });
}

void SqliteHistoryStore::Flush() {
    RunOnWorker([](HistoryConnection*) {});
}

bool SqliteHistoryStore::Open() {
    if (connection_) return true;
    if (file_.empty()) {
        SetProblem({HistoryProblem::NoHomeFolder});
        return false;
    }
    const auto giveUp = [this] { return interruptible_ && stopRequested_.load(std::memory_order_relaxed); };
    // The upgrade of an older file is the one long step; Status tells how
    // far it has come, and Stop may end it.
    StepProgress progress(*this, LongStep::Upgrade);
    OpenedHistory opened = options_.ReadOnly
                               ? OpenHistoryToRead(file_, options_.BusyTimeout, giveUp)
                               : OpenHistoryToWrite(file_, options_.BusyTimeout, giveUp, JobControl(&progress, {}));
    if (!opened.Aside.empty()) SetNotice(HistoryNotice::DamagedSetAside, std::move(opened.Aside));
    // Recording counts as working again only once a write succeeds.
    if (opened.Problem.Code != HistoryProblem::None) SetProblem(std::move(opened.Problem));
    connection_ = std::move(opened.Connection);
    return connection_ != nullptr;
}

void SqliteHistoryStore::StepProgress::Report(std::int64_t done, std::int64_t total) {
    const JobProgress now{done, total};
    if (step_ == LongStep::Upgrade) store_.interruptible_ = now.Under();
    const std::lock_guard lock(store_.mutex_);
    (step_ == LongStep::Upgrade ? store_.upgrade_ : store_.clear_) = now;
}

void SqliteHistoryStore::Close() { connection_.reset(); }

bool SqliteHistoryStore::FollowFile() {
    if (!connection_ || !connection_->HasMoved()) return false;
    Close();
    // Gone, or its folder: a new history starts at the same path.
    if (::access(file_.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        SetNotice(HistoryNotice::RemovedStartedAnew);
    }
    return true;
}

void SqliteHistoryStore::SetProblem(StoreProblem problem) {
    const std::lock_guard lock(mutex_);
    problem_ = std::move(problem);
}

void SqliteHistoryStore::SetNotice(HistoryNotice notice, std::string aside) {
    const std::lock_guard lock(mutex_);
    notice_ = notice;
    aside_ = std::move(aside);
}

void SqliteHistoryStore::Failed(int code, int system, bool opening) {
    SetProblem(options_.ReadOnly ? ReadProblem(code, system, file_) : WriteProblem(code, system, file_, opening));
}

void SqliteHistoryStore::NoteReadError(int code) {
    // An interrupted query is Stop's doing, not the file's.
    if (!options_.ReadOnly || Fine(code) || (code & 0xFF) == SQLITE_INTERRUPT) return;
    Failed(code, connection_ ? connection_->SystemError() : 0, false);
}

bool SqliteHistoryStore::SetAside() {
    // Only the file this store opened: a second Rivek that found the same
    // damage may have set it aside and started a new one already.
    if (connection_ && connection_->HasMoved()) {
        Close();
        return true;
    }
    Close();
    std::optional<std::string> aside = SetAsideDamagedHistory(file_);
    if (!aside) return false;
    SetNotice(HistoryNotice::DamagedSetAside, std::move(*aside));
    return true;
}

void SqliteHistoryStore::WriteWaiting(bool retryNow) {
    {
        const std::lock_guard lock(mutex_);
        if (waiting_.empty()) return;
    }
    if (!retryNow && Clock::now() < nextTry_) return;
    if (connection_ && !connection_->Writable()) Close();  // perhaps writable by now
    FollowFile();
    if (!Open() || !connection_->Writable()) {
        nextTry_ = Clock::now() + options_.RetryInterval;
        return;
    }
    bool setAsideOnce = false;
    bool followedOnce = false;
    for (;;) {
        std::vector<TrialRecord> batch;
        {
            const std::lock_guard lock(mutex_);
            // A Clear asked for goes first: the trials waiting now were
            // recorded after it, and must not be written before it runs.
            if (clearing_ > 0) return;
            const std::size_t take = std::min(kBatch, waiting_.size());
            if (take == 0) return;
            batch.reserve(take);
            for (std::size_t k = 0; k < take; ++k) {
                batch.push_back(std::move(waiting_.front()));
                waiting_.pop_front();
            }
            // Still waiting, as Status tells, until they are committed.
            inFlight_ = take;
        }
        const int code = connection_->InsertAll(batch);
        // Back in front, in their order, to be tried again; or, when a Clear
        // was asked for meanwhile, among the trials it removes.
        const auto putBack = [this, &batch] {
            const std::lock_guard lock(mutex_);
            std::deque<TrialRecord>& into = clearing_ > 0 ? heldForClear_ : waiting_;
            for (auto trial = batch.rbegin(); trial != batch.rend(); ++trial) into.push_front(std::move(*trial));
            inFlight_ = 0;
        };
        if (code == SQLITE_OK) {
            // The batch went into a file that was removed meanwhile (or
            // replaced): it is written again into the one at the path.
            if (!followedOnce && FollowFile()) {
                followedOnce = true;
                putBack();
                if (!Open() || !connection_->Writable()) {
                    nextTry_ = Clock::now() + options_.RetryInterval;
                    return;
                }
                continue;
            }
            const std::lock_guard lock(mutex_);
            problem_ = {};
            inFlight_ = 0;
            continue;
        }
        const int system = connection_->SystemError();
        putBack();
        if (IsDamage(code) && !setAsideOnce && SetAside() && Open() && connection_->Writable()) {
            setAsideOnce = true;
            continue;
        }
        Failed(code, system, false);
        const int primary = code & 0xFF;
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_FULL) Close();
        nextTry_ = Clock::now() + options_.RetryInterval;
        return;
    }
}

HistorySummary SqliteHistoryStore::Summary(const StatisticsFilter& filter, std::int64_t drillId) {
    HistorySummary summary;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        HistorySummary read = QuerySummary(*c, filter, drillId, code);
        // Only a file this store may write is set aside: a reader never
        // moves another's history, and tells why it cannot read it.
        if (IsDamage(code) && c->Writable()) {
            if (SetAside()) Open();
            return;
        }
        if (code != SQLITE_OK && options_.ReadOnly) {
            NoteReadError(code);
            return;
        }
        summary = std::move(read);
    });
    return summary;
}

SpeedSummary SqliteHistoryStore::Speed(const StatisticsFilter& filter) {
    SpeedSummary speed;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        SpeedSummary read = QuerySpeed(*c, filter, code);
        NoteReadError(code);
        if (code == SQLITE_OK) speed = std::move(read);
    });
    return speed;
}

KochStanding SqliteHistoryStore::Koch(std::string_view material) {
    KochStanding standing;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        standing = QueryKoch(*c, material, code);
        NoteReadError(code);
    });
    return standing;
}

FilterChoices SqliteHistoryStore::Choices() {
    FilterChoices choices;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        choices = QueryChoices(*c, code);
        NoteReadError(code);
    });
    return choices;
}

std::optional<std::int64_t> SqliteHistoryStore::LatestDrill() {
    std::optional<std::int64_t> drill;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        drill = QueryLatestDrill(*c, code);
        NoteReadError(code);
    });
    return drill;
}

std::vector<TrialRecord> SqliteHistoryStore::LatestTrials(std::int32_t count) {
    std::vector<TrialRecord> trials;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        trials = QueryLatestTrials(*c, count, code);
        NoteReadError(code);
    });
    return trials;
}

std::vector<DrillTotals> SqliteHistoryStore::RecentDrills(std::string_view material, std::int32_t count,
                                                          std::int64_t except) {
    std::vector<DrillTotals> drills;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        drills = QueryRecentDrills(*c, material, count, except, code);
        NoteReadError(code);
    });
    return drills;
}

std::int64_t SqliteHistoryStore::CountTrials(const StatisticsFilter& filter) {
    std::int64_t count = 0;
    RunOnWorker([&](HistoryConnection* c) {
        if (c == nullptr) return;
        int code = SQLITE_OK;
        count = QueryCountTrials(*c, filter, code);
        NoteReadError(code);
    });
    return count;
}

bool SqliteHistoryStore::ForEachPage(const PageQuery& query, const std::function<bool(const TrialRecord&)>& visit) {
    // Page by page on the store's thread; the visitor runs on the caller's.
    std::int64_t after = 0;
    for (;;) {
        std::vector<TrialRecord> page;
        bool readable = true;
        RunOnWorker([&](HistoryConnection* c) {
            if (c == nullptr) {
                readable = false;
                return;
            }
            int code = SQLITE_OK;
            page = query(*c, after, code);
            NoteReadError(code);
            readable = code == SQLITE_OK;
        });
        for (const TrialRecord& trial : page) {
            if (!visit(trial)) return true;
        }
        if (!readable) return false;
        if (page.size() < static_cast<std::size_t>(kPage)) return true;
    }
}

bool SqliteHistoryStore::ForEachTrial(const StatisticsFilter& filter,
                                      const std::function<bool(const TrialRecord&)>& visit) {
    return ForEachPage([&](const HistoryConnection& c, std::int64_t& after,
                           int& code) { return QueryTrialPage(c, filter, after, kPage, code); },
                       visit);
}

bool SqliteHistoryStore::ForEachSendingTrial(const StatisticsFilter& filter,
                                             const std::function<bool(const TrialRecord&)>& visit) {
    return ForEachPage([&](const HistoryConnection& c, std::int64_t& after,
                           int& code) { return QuerySendingPage(c, filter, after, kPage, code); },
                       visit);
}

bool SqliteHistoryStore::ForEachContestRun(const std::function<bool(const TrialRecord&)>& visit) {
    return ForEachPage([&](const HistoryConnection& c, std::int64_t& after,
                           int& code) { return QueryRunPage(c, after, kPage, code); },
                       visit);
}

void SqliteHistoryStore::Clear(std::function<void(bool cleared)> done) {
    {
        std::unique_lock lock(mutex_);
        if (stopping_ || options_.ReadOnly) {
            lock.unlock();
            if (done) done(false);
            return;
        }
        // The trials still waiting to be written are among those to remove:
        // they are held back, and written after all only if the history
        // cannot be cleared.
        for (TrialRecord& trial : waiting_) heldForClear_.push_back(std::move(trial));
        waiting_.clear();
        ++clearing_;
        tasks_.push_back({[this, done = std::move(done)](HistoryConnection* c) {
                              int code = SQLITE_CANTOPEN;
                              StepProgress progress(*this, LongStep::Clear);
                              if (c != nullptr && c->Writable()) code = ClearHistory(*c, JobControl(&progress, {}));
                              if (code != SQLITE_OK && c != nullptr && c->Writable()) {
                                  Failed(code, c->SystemError(), false);
                              }
                              const bool cleared = code == SQLITE_OK;
                              {
                                  const std::lock_guard held(mutex_);
                                  if (cleared) {
                                      heldForClear_.clear();
                                      dropped_ = 0;
                                  } else {
                                      for (auto trial = heldForClear_.rbegin(); trial != heldForClear_.rend();
                                           ++trial) {
                                          waiting_.push_front(std::move(*trial));
                                      }
                                      heldForClear_.clear();
                                  }
                                  --clearing_;
                                  clear_ = {};
                              }
                              if (done) done(cleared);
                          },
                          false, nullptr});
    }
    wake_.notify_all();
}

}  // namespace rivek

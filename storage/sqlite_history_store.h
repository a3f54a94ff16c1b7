// SPDX-License-Identifier: GPL-3.0-or-later
// The history in an SQLite file (Debian's libsqlite3), by default
// $XDG_DATA_HOME/rivek/history.sqlite3 (DefaultHistoryPath).
//
// One thread of the store's own does all the work on the file: it opens it
// (creating the folder and the file, bringing an older file up to date),
// writes the trials that Record hands over, in batches of one transaction
// each, clears the history when asked, and runs the queries, which wait
// for it. The file is in WAL mode with a busy timeout, so two Riveks can
// record into one history at once.
//
// What goes wrong never stops the drill:
//   - a file or folder that cannot be opened or written (missing rights, a
//     read-only folder or file system), a full disk, or a file another
//     program keeps locked past the busy timeout: recording is off, Status
//     says why (a HistoryProblem and its facts), and the trials taken
//     meanwhile are kept in memory (up to kMaxWaitingTrials) and written as
//     soon as a later try succeeds; tries are made every few seconds while
//     trials wait;
//   - a damaged file (not a database, or damaged inside): it is renamed to
//     "history.sqlite3.corrupt-<YYYYMMDD-HHMMSS>" beside itself, a new
//     history is started, and Status tells so while recording goes on;
//   - the file removed (or its folder) while Rivek runs, or another put in
//     its place: the history is the file at the path, so the next write or
//     query opens that, or starts a new history there, and Status tells so;
//     a batch that went into the file just removed is written again;
//   - what is not a regular file at the path, or another program's
//     database: left alone, recording off (history_opening.h).
// A trial the file has committed is never lost: writes are synchronous
// (PRAGMA synchronous=FULL) and a failed batch is rolled back whole and
// tried again. Bringing an older file up to date is one transaction: a kill
// meanwhile leaves it as it was.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "history/history_store.h"
#include "platform/job.h"
#include "storage/history_connection.h"
#include "storage/history_problems.h"

namespace rivek {

inline constexpr std::int64_t kMaxWaitingTrials = 100'000;

struct SqliteHistoryOptions {
    // How long a write or a query waits for another program's lock.
    std::chrono::milliseconds BusyTimeout{5000};
    // How long to wait before trying again after a failure.
    std::chrono::milliseconds RetryInterval{3000};
    // Only read (rivek-tool): never create, change, bring up to date or set
    // aside the file. A file that is missing, of another version, damaged
    // or unreadable is not read: Status then says why (as a reader's
    // problem), and the queries answer nothing.
    // Reading a file in WAL mode may leave the empty -wal and -shm files
    // that SQLite's readers and writers share beside it.
    bool ReadOnly = false;
};

class SqliteHistoryStore final : public HistoryStore {
public:
    explicit SqliteHistoryStore(std::filesystem::path file, SqliteHistoryOptions options = {});
    // Stop().
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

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
    bool ForEachSendingTrial(const StatisticsFilter& filter,
                             const std::function<bool(const TrialRecord&)>& visit) override;
    bool ForEachContestRun(const std::function<bool(const TrialRecord&)>& visit) override;
    void Clear(std::function<void(bool cleared)> done) override;

    // Ends the store's work, as Rivek closes (before the windows that ask
    // it go, so that none of them waits long): a query or an upgrade under
    // way is interrupted (an upgrade leaves the file as it was, to be
    // brought up to date at the next start), queries asked from now on
    // answer at once with nothing, a Clear asked for is done, the trials
    // waiting are written (one try, waiting at most the busy timeout; into
    // a file not brought up to date, in its older form), and the file is
    // closed. Returns once that is done; trials recorded later are not
    // kept. Called from one thread; a second call does nothing.
    void Stop();

    // Waits until every trial recorded so far has been tried once (written,
    // or kept waiting after a failure). For tests and benchmarks.
    void Flush();

    const std::filesystem::path& File() const { return file_; }

private:
    struct Task {
        std::function<void(HistoryConnection*)> Run;
        // A question: it sees the trials recorded before it, and is dropped
        // once the store stops.
        bool Query = true;
        // Set when it has run or been dropped; the caller waits for it.
        bool* Finished = nullptr;
    };

    // Hears a long step on the worker thread, the upgrade of an older file
    // or a clearing, so that Status tells how far it has come; while an
    // upgrade runs, Stop may end it.
    enum class LongStep { Upgrade, Clear };
    class StepProgress final : public ProgressReporter {
    public:
        StepProgress(SqliteHistoryStore& store, LongStep step) : store_(store), step_(step) {}
        void Report(std::int64_t done, std::int64_t total) override;

    private:
        SqliteHistoryStore& store_;
        LongStep step_;
    };

    void Work();
    // Runs a query on the worker thread and waits for it; at once and
    // without running it once the store stops. The query gets nullptr when
    // the history cannot be read.
    void RunOnWorker(const std::function<void(HistoryConnection*)>& query);
    // On the worker thread: opens the file unless it is open, and takes
    // what opening found as the store's state.
    bool Open();
    void Close();
    // Closes a file that is no longer the one at the path (removed, or
    // another put in its place), so that the next Open takes the one
    // there; true when it did.
    bool FollowFile();
    void WriteWaiting(bool retryNow);
    // The pages `query` gives (from the trial after `after`, which it moves
    // on), each read on the worker and visited on the caller's thread.
    using PageQuery = std::function<std::vector<TrialRecord>(const HistoryConnection& c, std::int64_t& after, int& code)>;
    bool ForEachPage(const PageQuery& query, const std::function<bool(const TrialRecord&)>& visit);
    // Why the history is not being recorded or read, as Status tells it.
    void SetProblem(StoreProblem problem);
    void SetNotice(HistoryNotice notice, std::string aside = {});
    // A write or an open that failed with `code` (`system`: its errno).
    void Failed(int code, int system, bool opening);
    // A query that ended on `code`: for a reader, an error becomes the
    // problem that Status tells. A store that writes keeps its own ways.
    void NoteReadError(int code);
    // Sets the damaged file aside (unless another Rivek did already) and
    // closes it; true when a new history may be started.
    bool SetAside();

    const std::filesystem::path file_;
    const SqliteHistoryOptions options_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<TrialRecord> waiting_;
    // Trials recorded before a Clear that is under way: removed with the
    // history, or written after all when it cannot be cleared.
    std::deque<TrialRecord> heldForClear_;
    std::size_t inFlight_ = 0;  // trials taken from waiting_ and not committed yet
    std::deque<Task> tasks_;
    bool stopping_ = false;
    bool recording_ = true;
    int clearing_ = 0;        // Clears asked for and not done yet
    JobProgress upgrade_;     // of the file's upgrade, while it runs
    JobProgress clear_;       // of the clearing under way
    // Stop was called: read, without the lock, by the connections' GiveUp.
    std::atomic<bool> stopRequested_{false};
    StoreProblem problem_;    // why recording is off; None while it works
    HistoryNotice notice_ = HistoryNotice::None;
    std::string aside_;       // the name a damaged file was set aside under
    std::int64_t dropped_ = 0;
    std::mt19937_64 drillNumbers_;

    // Worker thread only.
    std::unique_ptr<HistoryConnection> connection_;
    // A query or an upgrade runs, which Stop ends early; writes and Clear
    // run to their end.
    bool interruptible_ = false;
    std::chrono::steady_clock::time_point nextTry_{};

    std::thread worker_;
};

}  // namespace rivek

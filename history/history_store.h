// SPDX-License-Identifier: GPL-3.0-or-later
// The history of scored trials, as the drill and the statistics window need
// it. The SQLite file at the edge (storage/) implements it; so does the
// in-memory store beside this header, for tests.
//
// Threads: every member may be called from any thread, and calls may
// overlap. Record and Clear never wait for the disk: they hand the work
// over and return. The queries see every trial recorded before they were
// called, as far as it could be written; they run on the calling thread's
// time and may wait for a write in progress, for a file being brought up to
// date, and for another program holding the file, up to the store's busy
// timeout: the window asks them off its own thread.
// None of them throws or stops the drill when the history fails: the store
// goes on without writing and Status says why, as a code with its facts
// (the core composes no sentences; the programs phrase them).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/koch.h"
#include "history/speed_statistics.h"
#include "history/statistics.h"
#include "history/trial_record.h"
#include "platform/job.h"

namespace rivek {

// Why the history is not being recorded (for a store that only reads: not
// read), or what the user should know while it is. The store names the
// condition and its facts; the programs phrase them, each as it sees the
// history (the window as the one that records it, rivek-tool as a reader).
enum class HistoryProblem : std::uint8_t {
    None,
    SwitchedOff,        // Practice > Record History is switched off
    NoHomeFolder,       // there is no home folder to keep the history in
    FolderNotMade,      // Folder could not be made (SystemError)
    IsFolder,           // a folder stands at File
    NotRegularFile,     // a FIFO, a device or a socket stands at File
    NoHistoryYet,       // (reader) File does not exist, or holds nothing yet
    OtherDatabase,      // an SQLite database with tables of another program's
    NewerVersion,       // written by a newer Rivek
    OlderVersion,       // (reader) written by an older Rivek, not brought up to date yet
    NotADatabase,       // no SQLite database, or its start is damaged
    Damaged,            // damaged inside (a store that writes sets such a
                        // file aside, and says so only when it could not)
    DiskFull,           // the disk that holds File is full
    Locked,             // another program kept File locked past the busy timeout
    NoPermission,       // File's permissions refuse this user (SystemError)
    FolderNotWritable,  // Folder cannot be written to (SystemError); a reader
                        // of a file in WAL mode needs to add files beside it
    CannotOpen,         // File cannot be opened (SystemError when known)
    CannotWrite,        // File cannot be written (SystemError when known)
    IoError,            // reading or writing File failed (SystemError when known)
    OutOfMemory,
    Unusable,           // any other failure (SystemError when known)
};

// What the user should know while recording goes on.
enum class HistoryNotice : std::uint8_t {
    None,
    DamagedSetAside,    // a damaged File was renamed to Aside; a new history started
    RemovedStartedAnew, // File (or its folder) was removed while Rivek ran; a new
                        // history started at the same path
};

struct RecordingStatus {
    // True while trials are being written (or will be at once).
    bool On = true;
    // Why recording is off; None while it is on.
    HistoryProblem Problem = HistoryProblem::None;
    // A notice while it is on.
    HistoryNotice Notice = HistoryNotice::None;
    // The facts to phrase them with, set only with a problem or a notice:
    // the history's file and the folder concerned as the file system names
    // them, the name a damaged file was kept under (no folder), and the
    // system's error (errno; 0 when none is known).
    std::string File;
    std::string Folder;
    std::string Aside;
    int SystemError = 0;
    // Trials that could not be kept while recording failed (the memory
    // for waiting trials ran out).
    std::int64_t Dropped = 0;
    // Trials taken by Record that are not written yet (kept in memory and
    // written once the disk or the file allows it again).
    std::int64_t Waiting = 0;
    // Work under way that the user should see: Practice > Clear History,
    // or a file of an older version being brought up to date (the trials
    // recorded meanwhile wait, and are written as soon as it ends).
    bool Clearing = false;
    bool Upgrading = false;
    // How far the upgrade has come while Upgrading, else the clearing
    // while Clearing (none while it waits its turn).
    JobProgress Progress;
    friend bool operator==(const RecordingStatus&, const RecordingStatus&) = default;
};

class HistoryStore {
public:
    virtual ~HistoryStore() = default;

    // A new drill: from start-up or Reset to the next Reset or the close.
    // Returns its number, which the drill's trials carry in DrillId;
    // numbers are unique among the Riveks sharing one history. Never waits.
    virtual std::int64_t BeginDrill() = 0;

    // Takes one scored trial and returns at once; the writing happens on a
    // thread of the store's own. While recording is switched off
    // (SetRecording(false)) the trial is dropped.
    virtual void Record(TrialRecord trial) = 0;

    // Practice > Record History. On by default.
    virtual void SetRecording(bool on) = 0;
    virtual RecordingStatus Status() const = 0;

    // The statistics window's numbers under the filter; ThisDrill counts the
    // trials of `drillId`.
    virtual HistorySummary Summary(const StatisticsFilter& filter, std::int64_t drillId) = 0;
    // The Koch standing in a lesson: over the trials of `material`
    // (MaterialId::Text), random groups from the lesson's pool.
    virtual KochStanding Koch(std::string_view material) = 0;
    // The materials and speeds there are to filter by.
    virtual FilterChoices Choices() = 0;
    // The drill of the newest trial; nullopt for an empty history.
    virtual std::optional<std::int64_t> LatestDrill() = 0;
    // The newest `count` trials, oldest first (to seed RecentErrors).
    virtual std::vector<TrialRecord> LatestTrials(std::int32_t count) = 0;
    // The totals of the newest `count` drills with trials of `material`
    // (MaterialId::Text), newest first, `except` (the drill just ended)
    // left out; each counts only its trials of that material.
    virtual std::vector<DrillTotals> RecentDrills(std::string_view material, std::int32_t count,
                                                  std::int64_t except) = 0;

    // For the CSV export: how many trials pass the filter, then each of them
    // in the order they were recorded, until `visit` returns false. Returns
    // false when the history could not be read to the end.
    virtual std::int64_t CountTrials(const StatisticsFilter& filter) = 0;
    virtual bool ForEachTrial(const StatisticsFilter& filter,
                              const std::function<bool(const TrialRecord&)>& visit) = 0;

    // The recognition speed under the filter (history/speed_statistics.h).
    // By default every trial is read through ForEachTrial, the plain way; a
    // store that keeps counts of the times answers from them.
    virtual SpeedSummary Speed(const StatisticsFilter& filter) {
        SpeedSummaryBuilder builder(filter);
        ForEachTrial(filter, [&builder](const TrialRecord& trial) {
            builder.Add(trial);
            return true;
        });
        return std::move(builder).Finish();
    }

    // The trials of sending (TrialRecord::Sending) the filter lets through,
    // in the order they were recorded, until `visit` returns false; false
    // when the history could not be read to the end. They are recorded by
    // Record as the copied ones are, and no other query counts them. A
    // store that keeps none visits none.
    virtual bool ForEachSendingTrial(const StatisticsFilter& filter,
                                     const std::function<bool(const TrialRecord&)>& visit) {
        (void)filter;
        (void)visit;
        return true;
    }

    // The runs against the clock (TrialRecord::ContestRun), in the order
    // they were recorded, until `visit` returns false; false when the
    // history could not be read to the end. Recorded by Record as trials
    // are, and no other query counts them. A store that keeps none visits
    // none.
    virtual bool ForEachContestRun(const std::function<bool(const TrialRecord&)>& visit) {
        (void)visit;
        return true;
    }

    // Practice > Clear History: removes every trial recorded before the
    // call, those of other drills and other Riveks too; a trial recorded
    // after it stays. Returns at once. `done` (if any) is called once with
    // true when the history is cleared, false when it could not be (Status
    // says why), on a thread of the store's own, or before Clear returns
    // for a store without one.
    virtual void Clear(std::function<void(bool cleared)> done) = 0;
};

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// The SQLite history against real files in temporary folders: every query
// against the in-memory store fed the same trials, a file of the first
// schema version brought up to date, and each way the file can fail: a
// folder that cannot be made, a read-only folder, a full disk, a file
// locked by another writer, a damaged file; two writers at once.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/history_samples.h"
#include "support/temp_dir.h"
#include "history/memory_history_store.h"
#include "storage/history_opening.h"
#include "storage/history_path.h"
#include "storage/history_schema.h"
#include "storage/outcome_codec.h"
#include "storage/sqlite_history_store.h"
#include "tone/band_conditions.h"
#include "support/child_process.h"
#include "support/history_files.h"
#include "support/report_to.h"

namespace rivek {

void PrintTo(const RecordingStatus& status, std::ostream* out) {
    *out << (status.On ? "on" : "off") << ", problem " << static_cast<int>(status.Problem) << ", notice "
         << static_cast<int>(status.Notice) << ", file \"" << status.File << "\", folder \"" << status.Folder
         << "\", aside \"" << status.Aside << "\", errno " << status.SystemError << ", " << status.Dropped
         << " dropped, " << status.Waiting << " waiting";
}

namespace {

namespace fs = std::filesystem;
using testing::HistoryMaker;
using testing::ScoredRecord;
using testing::MakeFirstVersionHistory;
using testing::TempDir;
using testing::WriteLock;
using namespace std::chrono_literals;

// Quick retries, so that recovery shows within a test.
SqliteHistoryOptions QuickOptions() {
    SqliteHistoryOptions options;
    options.BusyTimeout = 200ms;
    options.RetryInterval = 20ms;
    return options;
}

// Material of another kind than random groups, as a store keeps it.
constexpr const char* kWords = "words:500";

// The filters the statistics window offers, over the pools and speeds of
// HistoryMaker, one pool never drawn from, and material of another kind;
// and the times over a limit left out of the speed's medians.
std::vector<StatisticsFilter> Filters() {
    std::vector<StatisticsFilter> filters(10);
    filters[1].Material = RandomGroupsId("KMURES").Text();
    filters[2].MinSpeedCpm = 100;
    filters[3].MaxSpeedCpm = 80;
    filters[4].Material = RandomGroupsId("0123456789").Text();
    filters[4].MinSpeedCpm = 80;
    filters[4].MaxSpeedCpm = 100;
    filters[5].Material = RandomGroupsId("\xB1\xB2\xB3\xB4").Text();
    filters[6].Material = RandomGroupsId("NEVER").Text();
    filters[7].Material = kWords;
    filters[8].LeaveOutOverMs = 1000;
    filters[9].Material = RandomGroupsId("KMURES").Text();
    filters[9].LeaveOutOverMs = 1000;
    return filters;
}

// Every query of the port, compared between the two stores.
void ExpectSameAnswers(HistoryStore& store, HistoryStore& reference, std::int64_t drill) {
    for (const StatisticsFilter& filter : Filters()) {
        SCOPED_TRACE(::testing::Message() << "material " << filter.Material.value_or("-") << " speeds "
                                        << filter.MinSpeedCpm.value_or(0) << ".." << filter.MaxSpeedCpm.value_or(0));
        EXPECT_EQ(store.Summary(filter, drill), reference.Summary(filter, drill));
        EXPECT_EQ(store.Speed(filter), reference.Speed(filter));
        EXPECT_EQ(store.CountTrials(filter), reference.CountTrials(filter));
        std::vector<TrialRecord> got;
        std::vector<TrialRecord> expected;
        EXPECT_TRUE(store.ForEachTrial(filter, [&](const TrialRecord& t) { got.push_back(t); return true; }));
        reference.ForEachTrial(filter, [&](const TrialRecord& t) { expected.push_back(t); return true; });
        EXPECT_TRUE(got == expected);
        got.clear();
        expected.clear();
        EXPECT_TRUE(store.ForEachSendingTrial(filter, [&](const TrialRecord& t) { got.push_back(t); return true; }));
        reference.ForEachSendingTrial(filter, [&](const TrialRecord& t) { expected.push_back(t); return true; });
        EXPECT_TRUE(got == expected) << "trials of sending";
    }
    std::vector<TrialRecord> runs;
    std::vector<TrialRecord> expectedRuns;
    EXPECT_TRUE(store.ForEachContestRun([&](const TrialRecord& t) { runs.push_back(t); return true; }));
    reference.ForEachContestRun([&](const TrialRecord& t) { expectedRuns.push_back(t); return true; });
    EXPECT_TRUE(runs == expectedRuns) << "runs against the clock";
    for (const char* pool : {"KM", "KMURES", "KMR5?", "NEVER"}) {
        EXPECT_EQ(store.Koch(RandomGroupsId(pool).Text()), reference.Koch(RandomGroupsId(pool).Text())) << pool;
    }
    EXPECT_EQ(store.Koch(kWords), reference.Koch(kWords));
    for (const std::string& material :
         {RandomGroupsId("KMURES").Text(), std::string(kWords), RandomGroupsId("NEVER").Text()}) {
        for (const std::int64_t except : {std::int64_t{0}, drill}) {
            EXPECT_EQ(store.RecentDrills(material, 3, except), reference.RecentDrills(material, 3, except))
                << material << " except " << except;
        }
    }
    EXPECT_EQ(store.Choices(), reference.Choices());
    EXPECT_EQ(store.LatestDrill(), reference.LatestDrill());
    EXPECT_TRUE(store.LatestTrials(37) == reference.LatestTrials(37));
}

// Clear, waited for: whether the history was cleared.
bool ClearNow(HistoryStore& store) {
    std::promise<bool> cleared;
    store.Clear([&cleared](bool ok) { cleared.set_value(ok); });
    return cleared.get_future().get();
}

// The version and number of trials of a file, and whether SQLite finds it
// whole, read by a connection of the test's own.
struct FileState {
    int version = -1;
    std::int64_t trials = -1;
    bool whole = false;
    std::int64_t freePages = -1;  // empty pages inside the file
};
FileState ReadFileState(const fs::path& file) {
    FileState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        int code = 0;
        state.version = HistorySchemaVersion(db, code);
        SqliteStatement count(db, "SELECT count(*) FROM trials");
        if (count.Step() == SQLITE_ROW) state.trials = count.Int(0);
        SqliteStatement check(db, "PRAGMA integrity_check");
        state.whole = check.Step() == SQLITE_ROW && check.Bytes(0) == "ok";
        SqliteStatement free(db, "PRAGMA freelist_count");
        if (free.Step() == SQLITE_ROW) state.freePages = free.Int(0);
    }
    sqlite3_close(db);
    return state;
}

// Waits until `holds` (a liveness limit, not a measure: wide enough for an
// upgrade of 20,000 trials under the thread sanitizer on a busy machine).
bool WaitFor(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class SqliteHistoryTest : public ::testing::Test {
protected:
    fs::path File() const { return dir_.Path() / "data" / "rivek" / "history.sqlite3"; }

    static std::vector<std::string> Listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
};

TEST_F(SqliteHistoryTest, AnswersEveryQueryAsTheTrialByTrialReferenceAndKeepsThemAcrossRestarts) {
    MemoryHistoryStore reference;
    HistoryMaker maker(1511, true);
    {
        SqliteHistoryStore store(File());
        for (int k = 0; k < 3000; ++k) {
            TrialRecord trial = maker.Next();
            if (k % 10 == 0) trial.Material = kWords;
            // Now and then a trial of sending, kept apart.
            if (k % 97 == 0) {
                trial = testing::SendingRecord("PARIS", k % 2 == 0 ? "PARIS" : "PARTS", maker.Drill(), trial.Day);
            }
            // And runs against the clock, whose calls copied wrong give
            // confusions under every filter without a material.
            if (k % 211 == 0) {
                trial = testing::ContestRunRecord(k % 2 == 0 ? ContestDrill::Ladder : ContestDrill::Pileup,
                                                  1'700'000'000'000 + k, trial.Day, 100, 80 + 10 * (k % 5));
            }
            reference.Record(trial);
            store.Record(std::move(trial));
        }
        ExpectSameAnswers(store, reference, maker.Drill());
        EXPECT_EQ(store.Status(), RecordingStatus{});
    }
    // A new store on the same file: the same history, and more added to it.
    SqliteHistoryStore again(File());
    ExpectSameAnswers(again, reference, maker.Drill());
    for (int k = 0; k < 200; ++k) {
        TrialRecord trial = maker.Next();
        reference.Record(trial);
        again.Record(std::move(trial));
    }
    ExpectSameAnswers(again, reference, maker.Drill());
}

TEST_F(SqliteHistoryTest, WritesWhatIsStillWaitingWhenItCloses) {
    std::vector<TrialRecord> recorded;
    {
        SqliteHistoryStore store(File());
        HistoryMaker maker(3);
        for (int k = 0; k < 500; ++k) {
            recorded.push_back(maker.Next());
            store.Record(recorded.back());
        }
    }
    SqliteHistoryStore store(File());
    EXPECT_TRUE(store.LatestTrials(1000) == recorded);
}

// Binds parameters 1 to 15 of an insert into trials, in the columns of the
// first version: the trial's, its folder's path at 4 and `material` (a pool
// or an identity) at 5.
void BindTrialColumns(SqliteStatement& trial, const TrialRecord& t, const std::string& material) {
    trial.Bind(1, t.WhenMs);
    trial.Bind(2, t.Day);
    trial.Bind(3, t.DrillId);
    trial.BindBytes(4, t.WorkingFolder);
    trial.BindBytes(5, material);
    trial.Bind(6, t.PitchHz);
    trial.Bind(7, t.SpeedCpm);
    trial.Bind(8, t.GroupLength);
    trial.Bind(9, t.Numerals == NumeralForm::Abbreviated ? 1 : 0);
    trial.BindBytes(10, t.Sent);
    trial.BindBytes(11, t.Answer);
    trial.BindBytes(12, EncodeOutcomes(t.Outcomes));
    trial.Bind(13, t.WrongCount);
    trial.Bind(14, t.MissingCount);
    trial.Bind(15, t.Replays);
}

// A history of the first version, its tables filled as it filled them:
// random groups kept by their pool (and, as a Rivek of today writes into a
// file whose upgrade it gave up, other material by its identity). Then
// brought up to `version` as that version's Rivek would have; from the
// recognition times on, with each trial's times and their counts written
// as that version wrote them.
void WriteOldHistory(const fs::path& file, int version, const std::vector<TrialRecord>& trials) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(MigrateHistory(db, 1), SQLITE_OK);
    int code = 0;
    ASSERT_EQ(HistorySchemaVersion(db, code), 1);
    {
        SqliteStatement pool(db, "INSERT INTO pools (text) VALUES (?1) ON CONFLICT DO NOTHING");
        SqliteStatement folder(db, "INSERT INTO folders (path) VALUES (?1) ON CONFLICT DO NOTHING");
        SqliteStatement trial(db,
                              "INSERT INTO trials (when_ms, day, drill_id, folder_id, pool_id, pitch_hz, speed_cpm, "
                              "group_length, numerals, sent, answer, outcomes, wrong, missing, replays) VALUES (?1, "
                              "?2, ?3, (SELECT id FROM folders WHERE path = ?4), (SELECT id FROM pools WHERE text = "
                              "?5), ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const TrialRecord& t : trials) {
            const std::string text = PoolTextOf(t.Material);
            pool.BindBytes(1, text);
            ASSERT_EQ(pool.Step(), SQLITE_DONE);
            pool.Reset();
            folder.BindBytes(1, t.WorkingFolder);
            ASSERT_EQ(folder.Step(), SQLITE_DONE);
            folder.Reset();
            BindTrialColumns(trial, t, text);
            ASSERT_EQ(trial.Step(), SQLITE_DONE);
            trial.Reset();
        }
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(MigrateHistory(db, version), SQLITE_OK);
    ASSERT_EQ(HistorySchemaVersion(db, code), version);
    if (version >= kRecognitionVersion) {
        // The trials went in in order, ids from 1.
        SqliteStatement times(db, "UPDATE trials SET recognition = ?1 WHERE id = ?2 RETURNING material_id");
        RecognitionCounts counts(db, version);
        ASSERT_EQ(counts.PrepareCode(), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (std::size_t k = 0; k < trials.size(); ++k) {
            const TrialRecord& t = trials[k];
            times.BindBytes(1, version >= kTimeCountsVersion ? EncodeRecognition(t.Recognition)
                                                             : EncodeRecognitionWords(t.Recognition));
            times.Bind(2, static_cast<std::int64_t>(k + 1));
            ASSERT_EQ(times.Step(), SQLITE_ROW);
            const std::int64_t materialId = times.Int(0);
            ASSERT_EQ(times.Step(), SQLITE_DONE);
            times.Reset();
            ASSERT_EQ(counts.Add(t.Day, materialId, t.SpeedCpm, t.Outcomes, t.Recognition), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// Every older version is brought up to date: its trials become random
// groups from their pools, and every query answers as for a history
// recorded today.
TEST_F(SqliteHistoryTest, BringsAFileOfEveryOlderVersionUpToDate) {
    for (int version = 1; version < kHistorySchemaVersion; ++version) {
        SCOPED_TRACE(version);
        fs::remove_all(File().parent_path());
        MemoryHistoryStore reference;
        HistoryMaker maker(42);
        std::vector<TrialRecord> trials;
        for (int k = 0; k < 1500; ++k) {
            trials.push_back(maker.Next());
            // No version before the recognition times kept any.
            if (version < kRecognitionVersion) trials.back().Recognition.clear();
            reference.Record(trials.back());
        }
        WriteOldHistory(File(), version, trials);

        SqliteHistoryStore store(File());
        ExpectSameAnswers(store, reference, maker.Drill());
        EXPECT_EQ(store.Status(), RecordingStatus{});
        // What the upgrade replaced is given back to the disk.
        EXPECT_EQ(ReadFileState(File()).freePages, 0);
        // The times a file kept stay, and none appear for one without.
        const std::int64_t timedBefore = store.Speed({}).Timed;
        EXPECT_EQ(timedBefore > 0, version >= kRecognitionVersion);
        // Trials recorded now join the migrated ones of their material,
        // with their times.
        store.Record(ScoredRecord("KM", "KM", maker.Drill()));
        reference.Record(ScoredRecord("KM", "KM", maker.Drill()));
        for (int k = 0; k < 200; ++k) {
            TrialRecord timed = maker.Next();
            reference.Record(timed);
            store.Record(std::move(timed));
        }
        ExpectSameAnswers(store, reference, maker.Drill());
        EXPECT_GT(store.Speed({}).Timed, timedBefore);
        // Sent before the band, every character counts as sent without
        // noise; trials on the air go on from there.
        const HistorySummary all = store.Summary({}, maker.Drill());
        ASSERT_EQ(all.BySnr.size(), 1u);
        EXPECT_EQ(all.BySnr[0].Band, kNoNoiseBand);
        EXPECT_EQ(all.BySnr[0].Sent, all.AllTime.Sent);
        HistoryMaker air(43, true);
        for (int k = 0; k < 300; ++k) {
            TrialRecord trial = air.Next();
            reference.Record(trial);
            store.Record(std::move(trial));
        }
        ExpectSameAnswers(store, reference, maker.Drill());
        // Trials of sending join from this version on, apart from the rest.
        for (const SendingDrillMode mode : {SendingDrillMode::Echo, SendingDrillMode::SendWhatYouSee, SendingDrillMode::Free}) {
            TrialRecord sending = testing::SendingRecord("CQ DE JA1", "CQ DE JA", maker.Drill(), 20'001, mode);
            reference.Record(sending);
            store.Record(std::move(sending));
        }
        ExpectSameAnswers(store, reference, maker.Drill());
        // Runs against the clock too, apart from both.
        for (const ContestDrill drill : {ContestDrill::Ladder, ContestDrill::Pileup}) {
            TrialRecord run = testing::ContestRunRecord(drill, 1'700'000'000'000 + version);
            reference.Record(run);
            store.Record(std::move(run));
        }
        ExpectSameAnswers(store, reference, maker.Drill());
        ASSERT_TRUE(ClearNow(store));
        int left = 0;
        store.ForEachSendingTrial({}, [&](const TrialRecord&) { return ++left, true; });
        store.ForEachContestRun([&](const TrialRecord&) { return ++left, true; });
        EXPECT_EQ(left, 0) << "cleared with the rest";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        int code = 0;
        EXPECT_EQ(HistorySchemaVersion(db, code), kHistorySchemaVersion);
        sqlite3_close(db);
    }
}

// Writes `trials` into a new file of version 6 as that version's Rivek
// did, the band's conditions and signals with them (their SNR figures in
// each trial's own filter's bandwidth, as that version stated them).
void WriteVersion6History(const fs::path& file, const std::vector<TrialRecord>& trials) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(MigrateHistory(db, 6), SQLITE_OK);
    {
        SqliteStatement material(db, "INSERT INTO materials (identity) VALUES (?1) ON CONFLICT DO NOTHING");
        SqliteStatement folder(db, "INSERT INTO folders (path) VALUES (?1) ON CONFLICT DO NOTHING");
        SqliteStatement trial(db,
                              "INSERT INTO trials (when_ms, day, drill_id, folder_id, material_id, pitch_hz, "
                              "speed_cpm, group_length, numerals, sent, answer, outcomes, wrong, missing, replays, "
                              "recognition, band, signals) VALUES (?1, ?2, ?3, (SELECT id FROM folders WHERE path = "
                              "?4), (SELECT id FROM materials WHERE identity = ?5), ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                              "?13, ?14, ?15, ?16, ?17, ?18) RETURNING material_id");
        RunningCounts counts(db, true);
        RecognitionCounts times(db, 6);
        ASSERT_EQ(counts.PrepareCode(), SQLITE_OK);
        ASSERT_EQ(times.PrepareCode(), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const TrialRecord& t : trials) {
            material.BindBytes(1, t.Material);
            ASSERT_EQ(material.Step(), SQLITE_DONE);
            material.Reset();
            folder.BindBytes(1, t.WorkingFolder);
            ASSERT_EQ(folder.Step(), SQLITE_DONE);
            folder.Reset();
            BindTrialColumns(trial, t, t.Material);
            trial.BindBytes(16, EncodeRecognition(t.Recognition));
            if (!t.Band.empty()) trial.BindBytes(17, t.Band);
            if (!t.Signals.empty()) trial.BindBytes(18, EncodeSignals(t.Signals));
            ASSERT_EQ(trial.Step(), SQLITE_ROW);
            const std::int64_t materialId = trial.Int(0);
            ASSERT_EQ(trial.Step(), SQLITE_DONE);
            trial.Reset();
            ASSERT_EQ(counts.Add(t.Day, materialId, t.SpeedCpm, t.Outcomes, t.WrongCount, t.MissingCount, t.Signals),
                      SQLITE_OK);
            ASSERT_EQ(times.Add(t.Day, materialId, t.SpeedCpm, t.Outcomes, t.Recognition), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// Version 6 stated a trial's SNR in its own filter's bandwidth B; brought
// up to date, each trial on the air keeps its filter and the reference of
// 500 Hz, and its figures read as the 500 Hz ones they were, moved by
// 10 log10(B / 500): its band text's snr, its characters' signals and the
// counts by SNR band, as for the same trials recorded today. Trials at
// 500 Hz, without noise or on a clean band keep their figures.
TEST_F(SqliteHistoryTest, ReadsOlderTrialsOnTheAirAsThe500HzFiguresTheyWere) {
    struct Air {
        const char* name;
        BandConditions band;  // as set then
    };
    const Air airs[] = {
        {"250 Hz", {.Noise = true, .SnrDb = 3, .BandwidthHz = 250, .QsbRateHz = 0.2}},
        {"2400 Hz", {.Noise = true, .SnrDb = -2.5, .BandwidthHz = 2400}},
        {"500 Hz", {.Noise = true, .SnrDb = 12, .BandwidthHz = 500, .OtherStations = 3}},
        {"250 Hz without noise", {.BandwidthHz = 250, .QsbRateHz = 1}},
        {"clean", {}},
    };
    std::vector<TrialRecord> then;
    MemoryHistoryStore reference;
    HistoryMaker maker(11);
    for (std::size_t k = 0; k < 400; ++k) {
        const Air& air = airs[k % std::size(airs)];
        TrialRecord trial = maker.Next();
        trial.Band = BandText(air.band, {});
        trial.Signals.clear();
        if (!trial.Band.empty()) {
            for (std::size_t i = 0; i < trial.Outcomes.size(); ++i) {
                CharacterSignal signal;
                signal.FadingDb = -static_cast<double>(i % 7);
                // SNRs across several 5 dB bands, in tenths.
                if (air.band.Noise) signal.SnrDb = air.band.SnrDb + signal.FadingDb + 0.1 * static_cast<double>(k % 13);
                signal = DecodeSignals(EncodeSignals({signal}))->front();
                trial.Signals.push_back(signal);
            }
        }
        then.push_back(trial);
        // As today's Rivek records the same: the 500 Hz figures.
        if (!trial.Band.empty()) {
            const double shift = 10.0 * std::log10(air.band.BandwidthHz / 500.0);
            BandConditions now = air.band;
            trial.BandwidthHz = air.band.BandwidthHz;
            if (air.band.Noise) {
                now.SnrDb += shift;
                trial.SnrReferenceHz = 500;
                for (CharacterSignal& signal : trial.Signals) {
                    if (signal.SnrDb) signal.SnrDb = *signal.SnrDb + shift;
                }
                trial.Signals = *DecodeSignals(EncodeSignals(trial.Signals));
            }
            trial.Band = BandText(now, {});
        }
        reference.Record(trial);
    }
    WriteVersion6History(File(), then);

    SqliteHistoryStore store(File());
    ExpectSameAnswers(store, reference, maker.Drill());
    EXPECT_EQ(ReadFileState(File()).version, kHistorySchemaVersion);
    std::vector<TrialRecord> now;
    store.ForEachTrial({}, [&](const TrialRecord& t) { now.push_back(t); return true; });
    ASSERT_EQ(now.size(), then.size());
    for (std::size_t k = 0; k < std::size(airs); ++k) {
        SCOPED_TRACE(airs[k].name);
        const TrialRecord& trial = *std::find_if(now.begin(), now.end(), [&](const TrialRecord& t) {
            return t.WhenMs == then[k].WhenMs && t.Sent == then[k].Sent;
        });
        EXPECT_EQ(trial.BandwidthHz, k == 4 ? 0 : airs[k].band.BandwidthHz);
        EXPECT_EQ(trial.SnrReferenceHz, airs[k].band.Noise ? 500 : 0);
        if (k == 2 || k == 3) {
            EXPECT_EQ(trial.Band, then[k].Band) << "already as today";
        }
    }
    // The 250 Hz trials at +3 dB then read at 0 dB in 500 Hz now.
    EXPECT_EQ(now.front().Band.substr(0, 8), "snr=-0.0");
    // Trials recorded from now on keep their bandwidths.
    TrialRecord later = maker.Next();
    later.Band = BandText({.Noise = true, .SnrDb = 4, .BandwidthHz = 2400}, {});
    later.BandwidthHz = 2400;
    later.SnrReferenceHz = 500;
    later.Signals.assign(later.Outcomes.size(), CharacterSignal{4, 0});
    reference.Record(later);
    store.Record(later);
    ExpectSameAnswers(store, reference, maker.Drill());
}

// Whatever the old pools held, each becomes "groups:" and its bytes, also
// a pool that reads like an identity of random groups already; the
// identity of other material written there stays.
TEST_F(SqliteHistoryTest, EveryPoolBecomesRandomGroupsFromIt) {
    struct Row {
        std::string old;
        std::string identity;
    };
    const Row rows[] = {
        {"A", "groups:A"},
        {"", "groups:"},
        {std::string("K\xB1\0Z", 4), "groups:" + std::string("K\xB1\0Z", 4)},
        {"groups:A", "groups:groups:A"},
        {"groups:groups:A", "groups:groups:groups:A"},
        {"words:500", "words:500"},
        {"callsigns:", "callsigns:"},
    };
    std::vector<TrialRecord> trials;
    for (const Row& row : rows) {
        // Written to the old file as the old text.
        ASSERT_EQ(PoolTextOf(row.identity), row.old);
        trials.push_back(ScoredRecord("A", "A"));
        trials.back().Material = row.identity;
    }
    WriteOldHistory(File(), 2, trials);

    SqliteHistoryStore store(File());
    std::vector<std::string> identities;
    for (const MaterialChoice& choice : store.Choices().Materials) identities.push_back(choice.Material);
    std::sort(identities.begin(), identities.end());
    std::vector<std::string> expected;
    for (const Row& row : rows) expected.push_back(row.identity);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(identities, expected);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.identity);
        StatisticsFilter filter;
        filter.Material = row.identity;
        EXPECT_EQ(store.CountTrials(filter), 1);
        EXPECT_EQ(store.Koch(row.identity).SentInLesson, 1);
    }
}

// Nothing but a regular file is opened, at the history's path or as the
// log and index beside it, by a store that writes or one that reads:
// recording is off and Status says why, nothing waits for a writer that
// never comes (each case runs in a child that must end within 10 s), and
// what stands there stays.
TEST_F(SqliteHistoryTest, NeverOpensAnythingButARegularFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        HistoryProblem problem;  // for both stores
    };
    const auto fifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    const auto history = [](const fs::path& file) {
        SqliteHistoryStore store(file);
        store.Record(ScoredRecord("KM", "KM"));
    };
    const Case cases[] = {
        {"FIFO", [&](const fs::path& file) { fifo(file); }, HistoryProblem::NotRegularFile},
        {"link to a FIFO",
         [&](const fs::path& file) {
             fifo(file.string() + ".fifo");
             fs::create_symlink(file.filename().string() + ".fifo", file);
         },
         HistoryProblem::NotRegularFile},
        {"socket",
         [](const fs::path& file) {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(file.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, file.c_str());
             ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(listener);
         },
         HistoryProblem::NotRegularFile},
        {"folder", [](const fs::path& file) { fs::create_directory(file); }, HistoryProblem::IsFolder},
        {"FIFO as the log",
         [&](const fs::path& file) {
             history(file);
             fifo(file.string() + "-wal");
         },
         HistoryProblem::NotRegularFile},
        {"FIFO as the index",
         [&](const fs::path& file) {
             history(file);
             fifo(file.string() + "-shm");
         },
         HistoryProblem::NotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_.Path() / "cases" / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "h.sqlite3";
        c.make(file);
        const std::vector<std::string> before = Listing(folder);
        const int status = testing::RunWithin(10s, [&] {
            int failures = 0;
            {
                SqliteHistoryStore store(file, QuickOptions());
                store.Record(ScoredRecord("KM", "KR"));
                store.Flush();
                const RecordingStatus off = store.Status();
                if (off.On || off.Problem != c.problem || off.Waiting != 1) ++failures;
                if (store.Summary({}, 1) != HistorySummary{} || store.LatestTrials(5).size() != 0) ++failures;
            }
            SqliteHistoryOptions readOnly;
            readOnly.ReadOnly = true;
            SqliteHistoryStore reader(file, readOnly);
            reader.Summary({}, 1);
            if (reader.Status().Problem != c.problem) ++failures;
            return failures;
        });
        EXPECT_EQ(status, 0) << "-1: the store did not end within 10 s";
        EXPECT_EQ(Listing(folder), before);
    }
}

// Another program's SQLite database at the history's path is left exactly
// as it was, its journal mode too; recording is off and says why.
TEST_F(SqliteHistoryTest, LeavesAnotherProgramsDatabaseAlone) {
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"tables of its own", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes (text) "
                              "VALUES ('keep me')"},
        {"tables of its own at version 1", "CREATE TABLE trials (x); PRAGMA user_version = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(File().parent_path());
        fs::create_directories(File().parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = TempDir::ReadFile(File());
        {
            SqliteHistoryStore store(File(), QuickOptions());
            store.Record(ScoredRecord("KM", "KM"));
            store.Flush();
            const RecordingStatus off = store.Status();
            EXPECT_FALSE(off.On);
            EXPECT_EQ(off.Problem, HistoryProblem::OtherDatabase);
            EXPECT_EQ(off.Waiting, 1);
            EXPECT_EQ(store.CountTrials({}), 0);
        }
        SqliteHistoryOptions readOnly;
        readOnly.ReadOnly = true;
        SqliteHistoryStore reader(File(), readOnly);
        reader.Summary({}, 0);
        EXPECT_EQ(reader.Status().Problem, HistoryProblem::OtherDatabase);
        EXPECT_TRUE(TempDir::ReadFile(File()) == before);
        EXPECT_EQ(Listing(File().parent_path()), std::vector<std::string>{"history.sqlite3"});
    }
}

// Trials recorded while a large file of the first version is brought up
// to date wait, and are written as soon as the upgrade ends, not at the
// next try.
TEST_F(SqliteHistoryTest, WritesTheTrialsRecordedDuringAnUpgradeAsSoonAsItEnds) {
    MakeFirstVersionHistory(File(), 20'000);
    // The upgrade waits for another program's lock, so that the trials
    // surely come while it runs.
    WriteLock lock(File());
    SqliteHistoryOptions options;
    options.BusyTimeout = 20s;
    options.RetryInterval = std::chrono::hours(1);
    SqliteHistoryStore store(File(), options);
    ASSERT_TRUE(WaitFor([&] { return store.Status().Upgrading; }));
    std::vector<TrialRecord> recorded;
    for (int k = 0; k < 3; ++k) {
        recorded.push_back(ScoredRecord("KM", k == 0 ? "KM" : "K", 99, 20'500));
        store.Record(recorded.back());
    }
    EXPECT_EQ(store.Status().Waiting, 3);
    lock.Release();
    ASSERT_TRUE(WaitFor([&] { return ReadFileState(File()).trials == 20'003; }));
    EXPECT_EQ(ReadFileState(File()).version, kHistorySchemaVersion);
    EXPECT_EQ(store.Status(), RecordingStatus{});
    EXPECT_TRUE(store.LatestTrials(3) == recorded);
    EXPECT_EQ(store.CountTrials({}), 20'003);
}

// Bringing a long history of the first version up to date reports its way
// through: from nothing at the start, never back, through many steps
// between, to the whole at the end.
TEST_F(SqliteHistoryTest, AnUpgradeReportsHowFarItHasCome) {
    MakeFirstVersionHistory(File(), 30'000);
    std::vector<double> shares;
    testing::ReportTo report([&](std::int64_t done, std::int64_t total) {
        ASSERT_GT(total, 0);
        shares.push_back(static_cast<double>(done) / static_cast<double>(total));
    });
    const OpenedHistory opened = OpenHistoryToWrite(File(), 5s, {}, report.Job());
    ASSERT_NE(opened.Connection, nullptr);
    ASSERT_GE(shares.size(), 2u);
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "the upgrade's progress went back";
    const auto between = std::count_if(shares.begin(), shares.end(), [](double share) { return share > 0 && share < 1; });
    EXPECT_GE(between, 10) << "too few reports for a bar that moves";
}

// An older history whose upgrade takes a while: `trials` trials (KM
// answered KR) in a file of the first version, or of the second with many
// pools besides, whose renaming the third version's upgrade reads.
void MakeLongUpgradeHistory(const fs::path& file, int version, int trials) {
    MakeFirstVersionHistory(file, trials);
    if (version == 1) return;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 300000) "
                           "INSERT INTO pools (text) SELECT 'P' || k FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(MigrateHistory(db, version), SQLITE_OK);
    sqlite3_close(db);
}

// The pools' texts of a file before the third version, and its trials in
// the running counts (-1 for the first version, which has none).
struct OldForm {
    std::vector<std::string> pools;
    std::int64_t counted = -1;
};
OldForm ReadOldForm(const fs::path& file) {
    OldForm form;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    {
        SqliteStatement pools(db, "SELECT text FROM pools WHERE text NOT GLOB 'P[0-9]*' ORDER BY id");
        while (pools.Step() == SQLITE_ROW) form.pools.push_back(pools.Bytes(0));
        SqliteStatement counted(db, "SELECT sum(trial_count) FROM day_counts");
        if (counted.PrepareCode() == SQLITE_OK && counted.Step() == SQLITE_ROW) form.counted = counted.Int(0);
    }
    sqlite3_close(db);
    return form;
}

// Rivek closing while an older file is brought up to date: the upgrade is
// given up (its transaction rolled back), the trials recorded meanwhile are
// written in the file's own form (random groups by their pool, other
// material by its identity; in the running counts from the second version
// on), and the next start brings the file up to date with them counted.
TEST_F(SqliteHistoryTest, AnUpgradeGivenUpWritesTheWaitingTrialsInTheFilesOwnForm) {
    constexpr std::int64_t kNewDrill = 1'000'000;
    struct Row {
        int version;
        int trials;
    };
    for (const Row row : {Row{1, 100'000}, Row{2, 20'000}}) {
        SCOPED_TRACE(row.version);
        fs::remove_all(File().parent_path());
        MakeLongUpgradeHistory(File(), row.version, row.trials);
        {
            WriteLock lock(File());
            SqliteHistoryOptions options;
            options.BusyTimeout = 20s;
            SqliteHistoryStore store(File(), options);
            ASSERT_TRUE(WaitFor([&] { return store.Status().Upgrading; }));
            for (int k = 0; k < 3; ++k) store.Record(ScoredRecord("KM", "KM", kNewDrill, 20'500, 100, "KM"));
            TrialRecord words = ScoredRecord("THE", "THE", kNewDrill, 20'500);
            words.Material = kWords;
            store.Record(words);
            lock.Release();
            // The upgrade is under way or about to start; Stop ends it.
            store.Stop();
            EXPECT_FALSE(store.Status().Upgrading);
            EXPECT_EQ(store.Status().Waiting, 0);
            // Asked after Stop, a query answers at once with nothing.
            EXPECT_EQ(store.CountTrials({}), 0);
        }
        const FileState stopped = ReadFileState(File());
        EXPECT_TRUE(stopped.whole);
        EXPECT_EQ(stopped.version, row.version);
        EXPECT_EQ(stopped.trials, row.trials + 4);
        const OldForm form = ReadOldForm(File());
        EXPECT_EQ(form.pools, (std::vector<std::string>{"KM", kWords}));
        EXPECT_EQ(form.counted, row.version == 1 ? -1 : row.trials + 4);

        SqliteHistoryStore store(File());
        EXPECT_EQ(store.CountTrials({}), row.trials + 4);
        StatisticsFilter exact;
        exact.Material = "groups:KM";
        const HistorySummary summary = store.Summary(exact, kNewDrill);
        EXPECT_EQ(summary.ThisDrill.Groups, 3);
        EXPECT_EQ(summary.AllTime.Right, row.trials + 6);
        // Material of another kind, kept in the older form, keeps its identity.
        exact.Material = kWords;
        EXPECT_EQ(store.CountTrials(exact), 1);
        EXPECT_EQ(store.Koch(kWords).SentInLesson, 3);
        EXPECT_EQ(ReadFileState(File()).version, kHistorySchemaVersion);
    }
}

// Killed while a large file of the first version is brought up to date,
// as by SIGKILL or a power cut, the file is left whole: as it was, or
// brought up to date.
TEST_F(SqliteHistoryTest, AnUpgradeLeavesTheFileWholeWhenRivekIsKilled) {
    constexpr int kTrials = 100'000;
    MakeFirstVersionHistory(File(), kTrials);
    std::fflush(nullptr);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        SqliteHistoryStore store(File());
        while (!store.Status().Upgrading) std::this_thread::sleep_for(1ms);
        store.Record(ScoredRecord("KM", "KM", 99, 20'500));
        ::write(ready[1], "u", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char upgrading = 0;
    ASSERT_EQ(::read(ready[0], &upgrading, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(50ms);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const FileState killed = ReadFileState(File());
    std::fprintf(stderr, "killed: version %d, %lld trials\n", killed.version, static_cast<long long>(killed.trials));
    EXPECT_TRUE(killed.whole);
    EXPECT_TRUE((killed.version == 1 && killed.trials == kTrials) ||
                (killed.version == kHistorySchemaVersion && killed.trials >= kTrials))
        << "version " << killed.version << ", " << killed.trials << " trials";
    SqliteHistoryStore again(File());
    EXPECT_GE(again.CountTrials({}), kTrials);
    EXPECT_EQ(again.Status(), RecordingStatus{});
}

// A file of this version with many empty pages inside, as a kill during
// the VACUUM after an upgrade leaves it, gives them back at the next start,
// on the store's thread, the trials waiting meanwhile; a few empty pages
// are left for SQLite to fill again.
TEST_F(SqliteHistoryTest, GivesBackTheEmptyPagesThatAVacuumCutShortLeft) {
    HistoryMaker maker(31);
    MemoryHistoryStore reference;
    {
        SqliteHistoryStore store(File());
        for (int k = 0; k < 2000; ++k) {
            TrialRecord trial = maker.Next();
            reference.Record(trial);
            store.Record(std::move(trial));
        }
        store.Flush();
    }
    // Empty pages without a change to what the file holds: a table of
    // another's, filled and dropped.
    const auto emptyPages = [this](int megabytes) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               ("CREATE TABLE scratch (b BLOB); WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 "
                                "FROM n WHERE k < " + std::to_string(megabytes * 16) +
                                ") INSERT INTO scratch SELECT zeroblob(65536) FROM n; DROP TABLE scratch; "
                                "PRAGMA wal_checkpoint(TRUNCATE);")
                                   .c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    struct Row {
        const char* name;
        int megabytes;
        bool givenBack;
    };
    const Row rows[] = {{"a few pages, left", 1, false}, {"many pages, given back", 24, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        emptyPages(row.megabytes);
        const FileState before = ReadFileState(File());
        const auto bytesBefore = fs::file_size(File());
        ASSERT_GT(before.freePages, 0);
        {
            SqliteHistoryStore store(File());
            ExpectSameAnswers(store, reference, maker.Drill());
            EXPECT_EQ(store.Status(), RecordingStatus{});
        }
        const FileState after = ReadFileState(File());
        EXPECT_TRUE(after.whole);
        EXPECT_EQ(after.trials, 2000);
        if (row.givenBack) {
            EXPECT_EQ(after.freePages, 0);
            EXPECT_LT(fs::file_size(File()), bytesBefore - 20u * 1024 * 1024);
        } else {
            EXPECT_EQ(after.freePages, before.freePages);
        }
    }
}

TEST_F(SqliteHistoryTest, LeavesAFileOfANewerVersionAlone) {
    fs::create_directories(File().parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE later (x); PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = TempDir::ReadFile(File());

    SqliteHistoryStore store(File(), QuickOptions());
    store.Record(ScoredRecord("KM", "KM"));
    store.Flush();
    const RecordingStatus status = store.Status();
    EXPECT_FALSE(status.On);
    EXPECT_EQ(status.Problem, HistoryProblem::NewerVersion);
    EXPECT_EQ(status.File, File().string());
    EXPECT_EQ(status.Waiting, 1);
    EXPECT_EQ(TempDir::ReadFile(File()), before);
}

TEST_F(SqliteHistoryTest, SetsADamagedFileAsideAndStartsANewHistory) {
    struct Damage {
        const char* name;
        bool keepHeader;  // a database whose inside is damaged, or no database at all
    };
    for (const Damage damage : {Damage{"garbage bytes", false}, Damage{"damaged pages", true}}) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(File().parent_path());
        fs::create_directories(File().parent_path());
        std::string bytes;
        if (damage.keepHeader) {
            {
                SqliteHistoryStore store(File());
                HistoryMaker maker(9);
                for (int k = 0; k < 2000; ++k) store.Record(maker.Next());
            }
            bytes = TempDir::ReadFile(File());
            // Every page after the first two overwritten with a pattern.
            for (std::size_t at = 8192; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 7);
        } else {
            for (int k = 0; k < 5000; ++k) bytes.push_back(static_cast<char>((k * 131) ^ (k >> 3)));
        }
        TempDir::WriteFile(File(), bytes);

        SqliteHistoryStore store(File(), QuickOptions());
        store.Summary({}, 0);  // a query reaches the damage if opening did not
        store.Record(ScoredRecord("KM", "KR"));
        store.Record(ScoredRecord("KM", "KM"));
        store.Flush();
        if (damage.keepHeader) {
            // The damage inside shows when the trials are read.
            store.Summary({}, 0);
            store.Record(ScoredRecord("KM", "KM"));
            store.Flush();
        }

        std::vector<std::string> names = Listing(File().parent_path());
        ASSERT_GE(names.size(), 2u);
        const auto aside = std::find_if(names.begin(), names.end(),
                                        [](const std::string& n) { return n.starts_with("history.sqlite3.corrupt-"); });
        ASSERT_NE(aside, names.end());
        // history.sqlite3.corrupt-YYYYMMDD-HHMMSS, holding the damaged bytes.
        EXPECT_EQ(aside->size(), std::string("history.sqlite3.corrupt-20261211-154751").size());
        EXPECT_EQ(TempDir::ReadFile(File().parent_path() / *aside).substr(0, 100), bytes.substr(0, 100));

        const RecordingStatus status = store.Status();
        EXPECT_TRUE(status.On);
        EXPECT_EQ(status.Notice, HistoryNotice::DamagedSetAside);
        EXPECT_EQ(status.Aside, *aside);
        EXPECT_EQ(status.Waiting, 0);
        const HistorySummary summary = store.Summary({}, 1);
        EXPECT_GE(summary.AllTime.Groups, 2);
        EXPECT_LE(summary.AllTime.Groups, 3);
    }
}

TEST_F(SqliteHistoryTest, RecordsNothingAndSaysWhyWhenTheFolderCannotBeMade) {
    // A file stands where the folder should be.
    TempDir::WriteFile(dir_.Path() / "data", "not a folder");
    SqliteHistoryStore store(File(), QuickOptions());
    for (int k = 0; k < 3; ++k) store.Record(ScoredRecord("KM", "KM"));
    store.Flush();
    const RecordingStatus status = store.Status();
    EXPECT_FALSE(status.On);
    EXPECT_EQ(status.Problem, HistoryProblem::FolderNotMade);
    EXPECT_EQ(status.Folder, File().parent_path().string());
    EXPECT_EQ(status.SystemError, ENOTDIR);
    EXPECT_EQ(status.Waiting, 3);
    EXPECT_EQ(store.Summary({}, 1), HistorySummary{});
    EXPECT_EQ(store.CountTrials({}), 0);
    EXPECT_FALSE(ClearNow(store));
    // Once the folder can be made, the trials that waited are written.
    fs::remove(dir_.Path() / "data");
    store.Record(ScoredRecord("KM", "KM"));
    std::this_thread::sleep_for(50ms);
    store.Flush();
    EXPECT_EQ(store.Status(), RecordingStatus{});
    EXPECT_EQ(store.CountTrials({}), 4);
}

TEST_F(SqliteHistoryTest, ReadOnlyFolderTurnsRecordingOffThenKeepsTheWaitingTrials) {
    // As another user, who owns the folder but has taken its write right away.
    fs::create_directories(File().parent_path());
    if (testing::IsRoot()) {
        ASSERT_EQ(::chown(File().parent_path().c_str(), testing::kNobody, testing::kNobody), 0);
    }
    fs::permissions(dir_.Path(), fs::perms(0755));
    fs::permissions(dir_.Path() / "data", fs::perms(0755));
    const int status = testing::RunInChild(
        [this] {
            int failures = 0;
            const auto check = [&failures](bool ok, const char* what) {
                if (!ok) {
                    std::fprintf(stderr, "failed: %s\n", what);
                    ++failures;
                }
            };
            fs::permissions(File().parent_path(), fs::perms(0555));
            {
                SqliteHistoryStore store(File(), QuickOptions());
                for (int k = 0; k < 3; ++k) store.Record(ScoredRecord("KM", "KM"));
                store.Flush();
                const RecordingStatus off = store.Status();
                check(!off.On && off.Waiting == 3, "recording is off with three trials waiting");
                check(off.Problem == HistoryProblem::FolderNotWritable &&
                          off.Folder == File().parent_path().string() && off.SystemError == EACCES,
                      "the problem names the folder and the reason");
                fs::permissions(File().parent_path(), fs::perms(0755));
                std::this_thread::sleep_for(50ms);
                store.Record(ScoredRecord("KM", "KR"));
                store.Flush();
                check(store.Status() == RecordingStatus{}, "recording is on again");
                check(store.CountTrials({}) == 4, "the waiting trials were written");
            }
            // A history whose file became read-only: recording is off, the
            // drill goes on.
            fs::permissions(File(), fs::perms(0444));
            {
                SqliteHistoryStore store(File(), QuickOptions());
                store.Record(ScoredRecord("KM", "KM"));
                store.Flush();
                const RecordingStatus off = store.Status();
                check(!off.On && off.Waiting == 1, "recording is off for the read-only file");
                check(off.Problem == HistoryProblem::NoPermission && off.File == File().string() &&
                          off.SystemError == EACCES,
                      "the problem says the file is read-only");
            }
            fs::permissions(File(), fs::perms(0644));
            return failures == 0 ? 0 : 1;
        },
        true);
    ASSERT_NE(status, testing::kChildSkipped) << "cannot drop root's privileges";
    EXPECT_EQ(status, 0) << "see the child's output above";
}

TEST_F(SqliteHistoryTest, FullDiskKeepsTheCommittedTrialsAndWritesTheRestOnceThereIsRoom) {
    if (!testing::IsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const int status = testing::RunInChild(
        [this] {
            const std::string here = dir_.Path().string();
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("rivek-test", here.c_str(), "tmpfs", 0, "size=1m") != 0) {
                return testing::kChildSkipped;
            }
            int failures = 0;
            const auto check = [&failures](bool ok, const char* what) {
                if (!ok) {
                    std::fprintf(stderr, "failed: %s\n", what);
                    ++failures;
                }
            };
            HistoryMaker maker(5);
            std::vector<TrialRecord> recorded;
            SqliteHistoryStore store(File(), QuickOptions());
            for (int k = 0; k < 100; ++k) {
                recorded.push_back(maker.Next());
                store.Record(recorded.back());
            }
            store.Flush();
            check(store.CountTrials({}) == 100, "the first trials are written");
            // Fill the disk to the last byte.
            const int filler = ::open((here + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (filler < 0) return testing::kChildSkipped;
            const std::string block(4096, 'x');
            while (::write(filler, block.data(), block.size()) > 0) {
            }
            while (::write(filler, "x", 1) > 0) {
            }
            ::close(filler);
            // Trials until the log runs into the full disk.
            for (int k = 0; k < 3000 && store.Status().On; ++k) {
                recorded.push_back(maker.Next());
                store.Record(recorded.back());
                if (k % 100 == 99) store.Flush();
            }
            store.Flush();
            const RecordingStatus full = store.Status();
            std::fprintf(stderr, "problem %d (%lld waiting)\n", static_cast<int>(full.Problem),
                         static_cast<long long>(full.Waiting));
            check(!full.On && full.Waiting > 0, "recording is off with trials waiting");
            check(full.Problem == HistoryProblem::DiskFull && full.File == File().string(),
                  "the problem says the disk is full");
            {
                // What was committed stands, as another reader sees it.
                SqliteHistoryOptions readOnly;
                readOnly.ReadOnly = true;
                SqliteHistoryStore reader(File(), readOnly);
                check(reader.CountTrials({}) == static_cast<std::int64_t>(recorded.size()) - full.Waiting,
                      "every trial not waiting is in the file");
            }
            ::unlink((here + "/filler").c_str());
            std::this_thread::sleep_for(50ms);
            store.Flush();
            check(store.Status() == RecordingStatus{}, "recording is on again");
            check(store.LatestTrials(10'000) == recorded, "every trial was written, in order");
            return failures == 0 ? 0 : 1;
        },
        false);
    if (status == testing::kChildSkipped) GTEST_SKIP() << "no mount namespace for a small tmpfs";
    EXPECT_EQ(status, 0) << "see the child's output above";
}

TEST_F(SqliteHistoryTest, FileLockedByAnotherWriterNeitherBlocksRecordingNorLosesTrials) {
    {
        SqliteHistoryStore store(File());
        store.Record(ScoredRecord("KM", "KM"));
    }
    // Another connection takes the write lock and keeps it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SqliteHistoryStore store(File(), QuickOptions());
    for (int k = 0; k < 50; ++k) {
        const auto start = std::chrono::steady_clock::now();
        store.Record(ScoredRecord("KMKMK", "KMKMK"));
        // A liveness check: Record never waits for the lock.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
    }
    store.Flush();
    const RecordingStatus locked = store.Status();
    EXPECT_FALSE(locked.On);
    EXPECT_EQ(locked.Problem, HistoryProblem::Locked);
    EXPECT_EQ(locked.Waiting, 50);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    std::this_thread::sleep_for(50ms);
    store.Flush();
    EXPECT_EQ(store.Status(), RecordingStatus{});
    EXPECT_EQ(store.CountTrials({}), 51);
}

TEST_F(SqliteHistoryTest, TwoRiveksRecordIntoOneHistoryAtOnce) {
    // Two processes, each with a store, each recording its own trials as
    // fast as it can; then the history holds them all.
    constexpr int kEach = 1500;
    fs::create_directories(File().parent_path());
    const auto writer = [this](std::uint32_t seed) {
        return [this, seed] {
            SqliteHistoryStore store(File());
            HistoryMaker maker(seed);
            for (int k = 0; k < kEach; ++k) {
                store.Record(maker.Next());
                if (k % 10 == 0) store.Flush();  // many small transactions that cross
            }
            store.Flush();
            return store.Status() == RecordingStatus{} ? 0 : 1;
        };
    };
    std::fflush(nullptr);
    const pid_t first = ::fork();
    if (first == 0) ::_exit(writer(101)());
    const int second = writer(202)();
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(second, 0);

    MemoryHistoryStore reference;
    for (const std::uint32_t seed : {101u, 202u}) {
        HistoryMaker maker(seed);
        for (int k = 0; k < kEach; ++k) reference.Record(maker.Next());
    }
    SqliteHistoryStore store(File());
    EXPECT_EQ(store.CountTrials({}), 2 * kEach);
    EXPECT_EQ(store.Summary({}, 0), reference.Summary({}, 0));
    EXPECT_EQ(store.Choices(), reference.Choices());
}

TEST_F(SqliteHistoryTest, RiveksStartedAtOnceOnAFreshHistoryAllRecord) {
    // Several processes released at the same instant onto a history that
    // does not exist yet: each one sets the new file up or finds it set up
    // by another, and none of them reports a problem for its session.
    constexpr int kRiveks = 6;
    for (int round = 0; round < 15; ++round) {
        const fs::path file = dir_.Path() / ("round" + std::to_string(round)) / "history.sqlite3";
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::fflush(nullptr);
        std::vector<pid_t> riveks;
        for (int k = 0; k < kRiveks; ++k) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(gate[1]);
                char go = 0;
                // Every child waits at the gate until the parent closes it.
                while (::read(gate[0], &go, 1) < 0 && errno == EINTR) {
                }
                SqliteHistoryStore store(file);
                store.Record(ScoredRecord("KM", "KM"));
                store.Flush();
                if (store.Status() == RecordingStatus{}) ::_exit(0);
                std::ostringstream said;
                PrintTo(store.Status(), &said);
                std::fprintf(stderr, "a Rivek reported: %s\n", said.str().c_str());
                std::fflush(stderr);
                ::_exit(1);
            }
            riveks.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        int failed = 0;
        for (const pid_t pid : riveks) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
        EXPECT_EQ(failed, 0) << "in round " << round;
        SqliteHistoryStore store(file);
        EXPECT_EQ(store.CountTrials({}), kRiveks) << "in round " << round;
    }
}

TEST_F(SqliteHistoryTest, TwoStoresInOneProcessShareTheFile) {
    SqliteHistoryStore first(File());
    SqliteHistoryStore second(File());
    std::thread a([&] {
        for (int k = 0; k < 300; ++k) first.Record(ScoredRecord("KM", "KM"));
        first.Flush();
    });
    std::thread b([&] {
        for (int k = 0; k < 300; ++k) second.Record(ScoredRecord("UR", "UX"));
        second.Flush();
    });
    a.join();
    b.join();
    EXPECT_EQ(first.CountTrials({}), 600);
    EXPECT_EQ(second.Summary({}, 0).AllTime.Wrong, 300);
    // One store clears; the other goes on recording into the cleared file.
    EXPECT_TRUE(ClearNow(first));
    second.Record(ScoredRecord("KM", "KM", 1, 20'000, 100, "NEW"));
    second.Flush();
    EXPECT_EQ(first.CountTrials({}), 1);
    EXPECT_EQ(first.Choices().Materials, (std::vector<MaterialChoice>{{"groups:NEW", 1, 20'000}}));
}

TEST_F(SqliteHistoryTest, ClearRemovesEveryTrialAndShrinksTheFile) {
    SqliteHistoryStore store(File());
    HistoryMaker maker(77);
    for (int k = 0; k < 5000; ++k) store.Record(maker.Next());
    store.Flush();
    // The trials may still be in the log beside the file.
    const auto size = [this] {
        std::error_code none;
        const auto log = fs::file_size(File().string() + "-wal", none);
        return fs::file_size(File()) + (none ? 0 : log);
    };
    const auto full = size();
    ASSERT_TRUE(ClearNow(store));
    EXPECT_EQ(store.Summary({}, maker.Drill()), HistorySummary{});
    EXPECT_EQ(store.CountTrials({}), 0);
    EXPECT_EQ(store.LatestDrill(), std::nullopt);
    EXPECT_LT(size(), full / 4);
    // The pools are gone from the file itself, not only from view.
    EXPECT_EQ(TempDir::ReadFile(File()).find("ABCDEFGHIJ"), std::string::npos);
    EXPECT_EQ(TempDir::ReadFile(File().string() + "-wal").find("ABCDEFGHIJ"), std::string::npos);
    store.Record(ScoredRecord("KM", "KM"));
    EXPECT_EQ(store.CountTrials({}), 1);
}

// Rows that another program made: counts at the largest 64-bit number and
// below 0. Every query saturates instead of wrapping around, for the store
// that writes and for one that only reads.
TEST_F(SqliteHistoryTest, CountsReadFromTheFileSaturate) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    {
        SqliteHistoryStore store(File());
        store.Record(ScoredRecord("KM", "KR", 1, 20'000, 100, "KM"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    const std::string max = std::to_string(kMax);
    const std::string rows =
        "UPDATE day_counts SET trial_count = " + max + ", sent_count = " + max + ", right_count = " + max +
        ", wrong_chars = -3; INSERT INTO day_counts VALUES (20001, 1, 100, " + max + ", " + max + ", " + max +
        ", 0, 0, 0, " + max + ", " + max + "); UPDATE character_counts SET times = " + max +
        "; INSERT INTO character_counts VALUES (1, 120, X'4B', 0, X'', " + max + ");" +
        "UPDATE trials SET wrong = " + max + ", missing = -1, day = " + max + ", when_ms = " +
        std::to_string(std::numeric_limits<std::int64_t>::min()) + ";";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    SqliteHistoryOptions readOnly;
    readOnly.ReadOnly = true;
    SqliteHistoryStore writer(File());
    SqliteHistoryStore reader(File(), readOnly);
    for (HistoryStore* store : {static_cast<HistoryStore*>(&writer), static_cast<HistoryStore*>(&reader)}) {
        SCOPED_TRACE(store == &writer ? "writer" : "reader");
        const HistorySummary summary = store->Summary({}, 1);
        EXPECT_EQ(summary.AllTime, (Totals{kMax, kMax, kMax, 0, 0, 0, kMax, kMax}));
        ASSERT_EQ(summary.Days.size(), 2u);
        EXPECT_EQ(summary.Days[1], (DayProgress{20'001, kMax, kMax, kMax, kMax, 100}));
        ASSERT_FALSE(summary.Characters.empty());
        EXPECT_EQ(summary.Characters.front().Sent, "M");
        EXPECT_EQ(summary.Characters.back(), (CharacterStats{"K", kMax, kMax, 0, 0, {}}));
        // The trial's own counts are limited to what a record holds.
        EXPECT_EQ(summary.ThisDrill.WrongCount, std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(summary.ThisDrill.MissingCount, 0);
        EXPECT_EQ(store->CountTrials({}), kMax);
        EXPECT_EQ(store->Choices().Materials, (std::vector<MaterialChoice>{{"groups:KM", kMax, 20'001}}));
        EXPECT_EQ(store->Koch("groups:KM").SentInLesson, kMax);
        const std::vector<TrialRecord> latest = store->LatestTrials(5);
        ASSERT_EQ(latest.size(), 1u);
        EXPECT_EQ(latest[0].Day, std::numeric_limits<std::int32_t>::max());
        EXPECT_EQ(latest[0].MissingCount, 0);
    }
    EXPECT_EQ(reader.Status().Problem, HistoryProblem::None);
}

// The history's file removed while Rivek records, or its whole folder:
// the store notices at its next write and goes on in a new history at the
// same path, and says so; nothing recorded after the removal is lost.
// Another file put in its place is taken as the history.
TEST_F(SqliteHistoryTest, FollowsItsFileWhenItIsRemovedOrReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        HistoryNotice notice;
        std::int64_t before;  // trials the file at the path held before those recorded after the change
    };
    const fs::path other = dir_.Path() / "other.sqlite3";
    {
        SqliteHistoryStore store(other);
        store.Record(ScoredRecord("UR", "UR", 7));
    }
    const Case cases[] = {
        {"file removed",
         [](const fs::path& file) {
             for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end);
         },
         HistoryNotice::RemovedStartedAnew, 0},
        {"file removed, its log left", [](const fs::path& file) { fs::remove(file); },
         HistoryNotice::RemovedStartedAnew, 0},
        {"folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); },
         HistoryNotice::RemovedStartedAnew, 0},
        {"another file put in its place",
         [&other](const fs::path& file) {
             for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end);
             fs::copy_file(other, file);
         },
         HistoryNotice::None, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(File().parent_path());
        std::vector<TrialRecord> after;
        {
            SqliteHistoryStore store(File(), QuickOptions());
            for (int k = 0; k < 10; ++k) store.Record(ScoredRecord("KM", "KM"));
            store.Flush();
            ASSERT_EQ(store.CountTrials({}), 10);
            c.change(File());
            for (int k = 0; k < 5; ++k) {
                after.push_back(ScoredRecord("KM", k % 2 == 0 ? "KR" : "KM", 2));
                store.Record(after.back());
            }
            store.Flush();
            const RecordingStatus status = store.Status();
            EXPECT_TRUE(status.On);
            EXPECT_EQ(status.Notice, c.notice);
            EXPECT_EQ(status.Waiting, 0);
            // The statistics are those of the file at the path.
            EXPECT_EQ(store.CountTrials({}), c.before + 5);
            EXPECT_EQ(store.Summary({}, 2).ThisDrill.Groups, 5);
        }
        SqliteHistoryStore again(File());
        EXPECT_TRUE(again.LatestTrials(5) == after);
        EXPECT_EQ(again.CountTrials({}), c.before + 5);
    }
}

// Clear returns at once, even while another program holds the file: the
// trials recorded before it go, those recorded after it stay. A Clear that
// cannot be done (the lock held past the busy timeout) loses nothing: the
// trials held back for it are written after all.
TEST_F(SqliteHistoryTest, ClearRemovesTheTrialsBeforeItAndKeepsThoseAfter) {
    SqliteHistoryOptions options = QuickOptions();
    options.BusyTimeout = 20s;
    SqliteHistoryStore store(File(), options);
    for (int k = 0; k < 20; ++k) store.Record(ScoredRecord("KM", "KM", 1));
    store.Flush();
    std::vector<TrialRecord> after;
    std::promise<bool> cleared;
    {
        WriteLock lock(File());
        store.Record(ScoredRecord("KM", "KR", 1));  // waits, and goes with the clear
        store.Clear([&cleared](bool ok) { cleared.set_value(ok); });
        EXPECT_TRUE(store.Status().Clearing);
        for (int k = 0; k < 4; ++k) {
            after.push_back(ScoredRecord("UR", "UR", 2));
            store.Record(after.back());
        }
        EXPECT_EQ(store.Status().Waiting, 5);
    }
    EXPECT_TRUE(cleared.get_future().get());
    store.Flush();
    EXPECT_FALSE(store.Status().Clearing);
    EXPECT_TRUE(store.LatestTrials(100) == after);

    // Now a lock held past the busy timeout.
    SqliteHistoryStore quick(File(), QuickOptions());
    std::promise<bool> refused;
    {
        WriteLock lock(File());
        quick.Record(ScoredRecord("KM", "KM", 3));
        quick.Clear([&refused](bool ok) { refused.set_value(ok); });
        EXPECT_FALSE(refused.get_future().get());
        EXPECT_EQ(quick.Status().Problem, HistoryProblem::Locked);
        EXPECT_EQ(quick.Status().Waiting, 1);
    }
    std::this_thread::sleep_for(50ms);
    quick.Flush();
    EXPECT_EQ(quick.Status(), RecordingStatus{});
    EXPECT_EQ(quick.CountTrials({}), 5);
}

TEST_F(SqliteHistoryTest, DropsTrialsWhileRecordingIsSwitchedOff) {
    SqliteHistoryStore store(File());
    store.SetRecording(false);
    store.Record(ScoredRecord("KM", "KM"));
    RecordingStatus off;
    off.On = false;
    off.Problem = HistoryProblem::SwitchedOff;
    EXPECT_EQ(store.Status(), off);
    store.SetRecording(true);
    store.Record(ScoredRecord("KM", "KR"));
    EXPECT_EQ(store.CountTrials({}), 1);
    EXPECT_EQ(store.Status(), RecordingStatus{});
}

TEST_F(SqliteHistoryTest, ReadOnlyStoreNeverCreatesAFile) {
    SqliteHistoryOptions readOnly;
    readOnly.ReadOnly = true;
    SqliteHistoryStore store(File(), readOnly);
    EXPECT_EQ(store.Summary({}, 0), HistorySummary{});
    EXPECT_EQ(store.Status().Problem, HistoryProblem::NoHistoryYet);
    EXPECT_FALSE(fs::exists(File().parent_path()));
}

TEST_F(SqliteHistoryTest, DrillNumbersAreNewEachTimeAndInOrder) {
    SqliteHistoryStore store(File());
    std::int64_t previous = store.BeginDrill();
    for (int k = 0; k < 5; ++k) {
        std::this_thread::sleep_for(2ms);
        const std::int64_t next = store.BeginDrill();
        EXPECT_GT(next, previous);
        previous = next;
    }
}

TEST(OutcomeCodecTest, ReadsBackEveryOutcomeAndRefusesDamagedBytes) {
    HistoryMaker maker(8);
    for (int k = 0; k < 3000; ++k) {
        const TrialRecord trial = maker.Next();
        const std::string bytes = EncodeOutcomes(trial.Outcomes);
        ASSERT_EQ(DecodeOutcomes(bytes), trial.Outcomes);
        // Cut short anywhere inside an outcome: refused, never misread.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const auto partial = DecodeOutcomes(std::string_view(bytes).substr(0, cut));
            if (partial) {
                EXPECT_LT(partial->size(), trial.Outcomes.size());
            }
        }
    }
    const std::vector<CharOutcome> unusual = {
        {CharResult::Wrong, "A", "\x8A\xBF", 2, 0}, {CharResult::Missing, "\x82\x60", "", 0, 2},
        {CharResult::Extra, "", "\x8A\xBF", 2, 0},  {CharResult::Right, "1", "\xC7", 0, 0},
        {CharResult::Wrong, " ", " ", 0, 1}};
    EXPECT_EQ(DecodeOutcomes(EncodeOutcomes(unusual)), unusual);
    // Two bytes for a character answered right.
    EXPECT_EQ(EncodeOutcomes({{CharResult::Right, "K", "K", 0, 0}}).size(), 2u);
    EXPECT_EQ(DecodeOutcomes("\xFF"), std::nullopt);
}

// Each character's signal comes back as recorded, in tenths of a dB; an
// SNR there is none of stays none; a field not four bytes to a character
// is refused, and values beyond the 16 bits are limited to them.
TEST(OutcomeCodecTest, ReadsBackEverySignal) {
    const std::vector<CharacterSignal> signals = {
        {std::nullopt, 0}, {12.5, -3.2}, {-10.0, 0}, {-45.7, -30.0}, {std::nullopt, -12.1}, {0.0, 0.0}};
    EXPECT_EQ(DecodeSignals(EncodeSignals(signals)), signals);
    EXPECT_EQ(EncodeSignals(signals).size(), 4 * signals.size());
    EXPECT_EQ(DecodeSignals(""), std::vector<CharacterSignal>{});
    EXPECT_EQ(DecodeSignals("\x01\x02\x03"), std::nullopt);
    const std::vector<CharacterSignal> far = {{1e9, -1e9}, {std::nan(""), 0}};
    const std::vector<CharacterSignal> limited = {{3276.7, -3276.7}, {0.0, 0}};
    EXPECT_EQ(DecodeSignals(EncodeSignals(far)), limited);
}

struct PathCase {
    const char* name;
    const char* dataHome;
    const char* home;
    const char* expected;
};

// Both forms of the times read back whatever the numbers; the compact one
// takes 4 bytes for a usual character, and both refuse bytes cut short.
TEST(OutcomeCodecTest, ReadsBackRecognitionTimesAndRefusesDamagedBytes) {
    const std::vector<CharacterRecognition> times{{0, 250, 0},         {3, -40, 2},         {INT32_MAX, INT32_MIN, INT32_MAX},
                                                  {INT32_MIN, 0, -1}, {INT32_MAX, 1, 0}, {2, 1'499, 1}};
    const std::string words = EncodeRecognitionWords(times);
    EXPECT_EQ(words.size(), 72u);
    EXPECT_EQ(DecodeRecognitionWords(words), times);
    EXPECT_EQ(DecodeRecognitionWords(""), std::vector<CharacterRecognition>{});
    EXPECT_EQ(DecodeRecognitionWords(std::string_view(words).substr(0, 13)), std::nullopt);

    const std::string bytes = EncodeRecognition(times);
    EXPECT_EQ(DecodeRecognition(bytes), times);
    EXPECT_EQ(DecodeRecognition(""), std::vector<CharacterRecognition>{});
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        const auto partial = DecodeRecognition(std::string_view(bytes).substr(0, cut));
        if (partial) {
            EXPECT_LT(partial->size(), times.size()) << cut;
        }
    }
    EXPECT_EQ(EncodeRecognition({{0, 300, 0}, {1, 1'200, 1}}).size(), 8u);
    HistoryMaker maker(9);
    for (int k = 0; k < 500; ++k) {
        const TrialRecord trial = maker.Next();
        ASSERT_EQ(DecodeRecognition(EncodeRecognition(trial.Recognition)), trial.Recognition);
    }
}

// The counts of recognition times come back as written, whatever the
// values and counts; bytes cut short, a value given twice or out of order,
// a count of 0 are refused.
TEST(OutcomeCodecTest, ReadsBackTimeCountsAndRefusesDamagedBytes) {
    ValueCounts counts;
    for (const auto& [value, times] : std::vector<ValueCounts::Entry>{
             {INT32_MIN, 1}, {-10'000, 3}, {0, 1}, {127, 200}, {59'904, INT64_MAX}, {INT32_MAX, 2}}) {
        counts.Add(value, times);
    }
    const std::string bytes = EncodeTimeCounts(counts);
    EXPECT_EQ(DecodeTimeCounts(bytes), counts);
    EXPECT_EQ(EncodeTimeCounts(ValueCounts{}), "");
    EXPECT_EQ(DecodeTimeCounts(""), ValueCounts{});
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        const auto partial = DecodeTimeCounts(std::string_view(bytes).substr(0, cut));
        if (partial) {
            EXPECT_LT(partial->Entries().size(), counts.Entries().size()) << cut;
        }
    }
    // A typical field: a value and its count in two or three bytes.
    ValueCounts typical;
    typical.Add(300, 5);
    typical.Add(302, 1);
    EXPECT_EQ(EncodeTimeCounts(typical), std::string("\xD8\x04\x05\x02\x01", 5));
    EXPECT_EQ(DecodeTimeCounts(std::string("\x02\x01\x00\x01", 4)), std::nullopt);  // the same value twice
    EXPECT_EQ(DecodeTimeCounts(std::string("\x02\x00", 2)), std::nullopt);            // a count of 0
    EXPECT_EQ(DecodeTimeCounts("\x80"), std::nullopt);                                  // cut short
}

TEST(HistoryPathTest, FollowsTheDataHomeOfTheDesktop) {
    const PathCase cases[] = {
        {"data home set", "/x/data", "/home/a", "/x/data/rivek/history.sqlite3"},
        {"data home unset", nullptr, "/home/a", "/home/a/.local/share/rivek/history.sqlite3"},
        {"data home empty", "", "/home/a", "/home/a/.local/share/rivek/history.sqlite3"},
        {"data home relative", "data", "/home/a", "/home/a/.local/share/rivek/history.sqlite3"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto environment = [&c](const char* name) -> const char* {
            if (std::string_view(name) == "XDG_DATA_HOME") return c.dataHome;
            if (std::string_view(name) == "HOME") return c.home;
            return nullptr;
        };
        EXPECT_EQ(DefaultHistoryPath(environment), fs::path(c.expected));
    }
    // Without HOME, the account's home folder.
    const fs::path fallback = DefaultHistoryPath([](const char*) -> const char* { return nullptr; });
    EXPECT_TRUE(fallback.empty() || fallback.filename() == "history.sqlite3");
}

}  // namespace
}  // namespace rivek

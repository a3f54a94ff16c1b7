// SPDX-License-Identifier: GPL-3.0-or-later
// The history: recording one trial as the window will (the caller's time
// only; the store's thread writes meanwhile), and the statistics window's
// queries together, and the Speed tab's, over a history of 1,000,000
// trials with their recognition times, which is generated
// first through the same store into a temporary folder. The file's size is
// printed and reported as a counter.
//
// --history_trials=N generates N trials instead (the test run uses a small
// number, so that it stays quick); scripts/bench uses the full size.
// --history_file=PATH keeps the generated history there, and uses the file
// as it is when it exists already (for repeated runs while developing).
//
// With --upgrade_file=PATH, also the upgrade of a file of version 5 (the
// band's conditions, a row per millisecond of the recognition times'
// counts) of the same trials to this version, as Rivek opens it: the file
// at PATH is written first when missing (several minutes for a million
// trials), and each round upgrades a copy of it. Not run otherwise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

#include "history/material_id.h"
#include "history_learner.h"
#include "scratch_folder.h"
#include "storage/history_schema.h"
#include "storage/outcome_codec.h"
#include "storage/sqlite_history_store.h"
#include "storage/sqlite_statement.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;

std::int64_t historyTrials = 1'000'000;
std::string historyFile;
std::string upgradeFile;

// A temporary folder for the run's history, removed at exit.
bench::ScratchFolder& Folder() {
    static bench::ScratchFolder scratch;
    return scratch;
}

std::uintmax_t HistoryBytes(const fs::path& file) {
    std::error_code none;
    std::uintmax_t bytes = fs::file_size(file, none);
    for (const char* beside : {"-wal", "-shm"}) {
        const auto more = fs::file_size(file.string() + beside, none);
        if (!none) bytes += more;
    }
    return bytes;
}

// The generated history, made once per run.
struct BigHistory {
    fs::path file;
    std::int64_t drill = 0;
    std::string lesson;  // the material of the newest trial's lesson
};

const BigHistory& Generated() {
    static const BigHistory history = [] {
        BigHistory made;
        made.file = historyFile.empty() ? Folder().Path() / "big" / "history.sqlite3" : fs::path(historyFile);
        Learner learner;
        FillHistory(made.file, historyTrials, learner);
        made.drill = learner.Drill();
        made.lesson = learner.Lesson();
        std::fprintf(stderr, "history of %lld trials: %.1f MB in %s\n", static_cast<long long>(historyTrials),
                     static_cast<double>(HistoryBytes(made.file)) / 1e6, made.file.c_str());
        return made;
    }();
    return history;
}

void BM_RecordOneTrial(benchmark::State& state) {
    Learner learner;
    std::vector<TrialRecord> trials;
    for (int k = 0; k < 1000; ++k) trials.push_back(learner.Next());
    SqliteHistoryStore store(Folder().Path() / "record" / "history.sqlite3");
    store.Flush();  // opened and ready, as in a running window
    const std::int64_t before = store.CountTrials({});
    std::size_t next = 0;
    for (auto _ : state) {
        // The window builds a record per trial and hands it over.
        TrialRecord trial = trials[next];
        store.Record(std::move(trial));
        next = (next + 1) % trials.size();
        if (next == 0) {
            // A learner sends far fewer trials than the store can write:
            // let it catch up, unmeasured, so that no queue builds up.
            state.PauseTiming();
            store.Flush();
            state.ResumeTiming();
        }
    }
    // After the timed loop: every trial handed over was written.
    if (store.CountTrials({}) - before != static_cast<std::int64_t>(state.iterations()) || !store.Status().On) {
        state.SkipWithError("not every trial was written");
    }
    // Every run reports the same counters, as the CSV report requires
    // whatever order the runs come in.
    state.counters["trials"] = static_cast<double>(store.CountTrials({}));
    state.counters["file_MB"] = static_cast<double>(HistoryBytes(Folder().Path() / "record" / "history.sqlite3")) / 1e6;
}
BENCHMARK(BM_RecordOneTrial)->Unit(benchmark::kMicrosecond);

// What the statistics window asks after each trial: the summary under its
// filter with this drill, the Koch standing of the lesson, the filter's
// lists.
void BM_StatisticsWindowQueries(benchmark::State& state) {
    const BigHistory& history = Generated();
    SqliteHistoryStore store(history.file);
    StatisticsFilter filter;
    if (state.range(0) == 1) filter.Material = history.lesson;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Summary(filter, history.drill));
        benchmark::DoNotOptimize(store.Koch(history.lesson));
        benchmark::DoNotOptimize(store.Choices());
    }
    const HistorySummary summary = store.Summary({}, history.drill);
    if (summary.AllTime.Groups != historyTrials) state.SkipWithError("the history lacks trials");
    state.counters["trials"] = static_cast<double>(summary.AllTime.Groups);
    state.counters["file_MB"] = static_cast<double>(HistoryBytes(history.file)) / 1e6;
}
BENCHMARK(BM_StatisticsWindowQueries)->Arg(0)->Arg(1)->ArgName("pool_filter")->Unit(benchmark::kMillisecond);

// The Speed tab's query under the same filters: each character's median
// recognition time, the days', the copy-behind and the latest sessions'
// speeds, over a history whose every character typed right was timed.
void BM_SpeedQuery(benchmark::State& state) {
    const BigHistory& history = Generated();
    SqliteHistoryStore store(history.file);
    StatisticsFilter filter;
    if (state.range(0) == 1) filter.Material = history.lesson;
    std::int64_t timed = 0;
    for (auto _ : state) {
        const SpeedSummary speed = store.Speed(filter);
        timed = speed.Timed;
        benchmark::DoNotOptimize(speed.Characters.data());
    }
    if (timed == 0) state.SkipWithError("no character timed");
    state.counters["trials"] = static_cast<double>(historyTrials);
    state.counters["file_MB"] = static_cast<double>(HistoryBytes(history.file)) / 1e6;
}
BENCHMARK(BM_SpeedQuery)->Arg(0)->Arg(1)->ArgName("pool_filter")->Unit(benchmark::kMillisecond);

// Opening the file as the window starts, then the same queries.
void BM_OpenAndQuery(benchmark::State& state) {
    const BigHistory& history = Generated();
    for (auto _ : state) {
        SqliteHistoryStore store(history.file);
        benchmark::DoNotOptimize(store.Summary({}, history.drill));
        benchmark::DoNotOptimize(store.Koch(history.lesson));
        benchmark::DoNotOptimize(store.Choices());
    }
    state.counters["trials"] = static_cast<double>(historyTrials);
    state.counters["file_MB"] = static_cast<double>(HistoryBytes(history.file)) / 1e6;
}
BENCHMARK(BM_OpenAndQuery)->Unit(benchmark::kMillisecond);

// The learner's trials in a file of version 5, as a Rivek of that version
// left it: written in the first version's form, brought up to version 5 as
// that Rivek did (the running counts from the trials), then each trial's
// recognition times and their counts as version 5 kept them. False when a
// step failed.
bool WriteVersion5History(const fs::path& file, std::int64_t trials) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
    const auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool ok = exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF") && MigrateHistory(db, 1) == SQLITE_OK;
    std::vector<std::vector<CharacterRecognition>> times;
    std::vector<TrialRecord> kept;  // the fields the times' counts need
    if (ok) {
        SqliteStatement pool(db, "INSERT INTO pools (text) VALUES (?1) ON CONFLICT DO NOTHING");
        SqliteStatement folder(db, "INSERT INTO folders (path) VALUES (?1) ON CONFLICT DO NOTHING");
        SqliteStatement trial(db,
                              "INSERT INTO trials (when_ms, day, drill_id, folder_id, pool_id, pitch_hz, speed_cpm, "
                              "group_length, numerals, sent, answer, outcomes, wrong, missing, replays) VALUES (?1, "
                              "?2, ?3, (SELECT id FROM folders WHERE path = ?4), (SELECT id FROM pools WHERE text = "
                              "?5), ?6, ?7, ?8, 0, ?9, ?10, ?11, ?12, ?13, ?14)");
        ok = exec("BEGIN");
        Learner learner;
        for (std::int64_t k = 0; ok && k < trials; ++k) {
            TrialRecord t = learner.Next();
            const std::string text = PoolTextOf(t.Material);
            pool.BindBytes(1, text);
            folder.BindBytes(1, t.WorkingFolder);
            ok = pool.Step() == SQLITE_DONE && folder.Step() == SQLITE_DONE;
            pool.Reset();
            folder.Reset();
            trial.Bind(1, t.WhenMs);
            trial.Bind(2, t.Day);
            trial.Bind(3, t.DrillId);
            trial.BindBytes(4, t.WorkingFolder);
            trial.BindBytes(5, text);
            trial.Bind(6, t.PitchHz);
            trial.Bind(7, t.SpeedCpm);
            trial.Bind(8, t.GroupLength);
            trial.BindBytes(9, t.Sent);
            trial.BindBytes(10, t.Answer);
            trial.BindBytes(11, EncodeOutcomes(t.Outcomes));
            trial.Bind(12, t.WrongCount);
            trial.Bind(13, t.MissingCount);
            trial.Bind(14, t.Replays);
            ok = ok && trial.Step() == SQLITE_DONE;
            trial.Reset();
            TrialRecord& brief = kept.emplace_back();
            brief.Day = t.Day;
            brief.SpeedCpm = t.SpeedCpm;
            brief.Outcomes = std::move(t.Outcomes);
            brief.Recognition = std::move(t.Recognition);
        }
        ok = ok && exec("COMMIT");
    }
    ok = ok && MigrateHistory(db, kBandVersion) == SQLITE_OK;
    if (ok) {
        // The trials went in in order, ids from 1.
        SqliteStatement update(db, "UPDATE trials SET recognition = ?1 WHERE id = ?2 RETURNING material_id");
        RecognitionCounts counts(db, kBandVersion);
        ok = counts.PrepareCode() == SQLITE_OK && exec("BEGIN");
        for (std::size_t k = 0; ok && k < kept.size(); ++k) {
            const TrialRecord& t = kept[k];
            update.BindBytes(1, EncodeRecognitionWords(t.Recognition));
            update.Bind(2, static_cast<std::int64_t>(k + 1));
            ok = update.Step() == SQLITE_ROW;
            const std::int64_t materialId = update.Int(0);
            ok = ok && update.Step() == SQLITE_DONE;
            update.Reset();
            ok = ok && counts.Add(t.Day, materialId, t.SpeedCpm, t.Outcomes, t.Recognition) == SQLITE_OK;
        }
        ok = ok && exec("COMMIT") && exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    int code = 0;
    ok = ok && HistorySchemaVersion(db, code) == kBandVersion;
    sqlite3_close(db);
    return ok;
}

// The file's pages that hold nothing, after the upgrade: what VACUUM would
// give back.
std::int64_t FreePages(const fs::path& file, std::int64_t& pageSize) {
    sqlite3* db = nullptr;
    std::int64_t pages = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        SqliteStatement free(db, "PRAGMA freelist_count");
        if (free.Step() == SQLITE_ROW) pages = free.Int(0);
        SqliteStatement size(db, "PRAGMA page_size");
        if (size.Step() == SQLITE_ROW) pageSize = size.Int(0);
    }
    sqlite3_close(db);
    return pages;
}

// Opening a file of version 5 of the learner's trials as Rivek opens it at
// its start, until it is brought up to date and answers: the upgrade on the
// store's thread (the window meanwhile says the history is being upgraded).
void BM_UpgradeFromVersion5(benchmark::State& state) {
    const fs::path original(upgradeFile);
    if (!fs::exists(original)) {
        std::fprintf(stderr, "writing %lld trials of version 5 into %s\n", static_cast<long long>(historyTrials),
                     original.c_str());
        if (!WriteVersion5History(original, historyTrials)) {
            state.SkipWithError("the file of version 5 could not be written");
            return;
        }
    }
    const fs::path copy = Folder().Path() / "upgrade" / "history.sqlite3";
    fs::create_directories(copy.parent_path());
    std::int64_t trials = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* beside : {"", "-wal", "-shm"}) fs::remove(copy.string() + beside);
        fs::copy_file(original, copy);
        state.ResumeTiming();
        SqliteHistoryStore store(copy);
        trials = store.CountTrials({});  // waits until the file is open, and up to date
        state.PauseTiming();
        store.Stop();
        state.ResumeTiming();
    }
    std::int64_t pageSize = 0;
    const std::int64_t free = FreePages(copy, pageSize);
    if (trials != historyTrials) state.SkipWithError("the upgraded history lacks trials");
    state.counters["trials"] = static_cast<double>(trials);
    state.counters["before_MB"] = static_cast<double>(HistoryBytes(original)) / 1e6;
    state.counters["after_MB"] = static_cast<double>(HistoryBytes(copy)) / 1e6;
    state.counters["free_MB"] = static_cast<double>(free * pageSize) / 1e6;
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    // Our own flags first, then Google Benchmark's.
    constexpr std::string_view kTrialsFlag = "--history_trials=";
    constexpr std::string_view kFileFlag = "--history_file=";
    constexpr std::string_view kUpgradeFlag = "--upgrade_file=";
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg.starts_with(kTrialsFlag)) {
            rivek::historyTrials = std::max(1LL, std::atoll(argv[k] + kTrialsFlag.size()));
        } else if (arg.starts_with(kFileFlag)) {
            rivek::historyFile = std::string(arg.substr(kFileFlag.size()));
        } else if (arg.starts_with(kUpgradeFlag)) {
            rivek::upgradeFile = std::string(arg.substr(kUpgradeFlag.size()));
        } else {
            argv[kept++] = argv[k];
        }
    }
    argc = kept;
    if (!rivek::upgradeFile.empty()) {
        benchmark::RegisterBenchmark("BM_UpgradeFromVersion5", rivek::BM_UpgradeFromVersion5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

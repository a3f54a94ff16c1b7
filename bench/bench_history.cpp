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
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "history_learner.h"
#include "scratch_folder.h"
#include "storage/sqlite_history_store.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;

std::int64_t historyTrials = 1'000'000;
std::string historyFile;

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

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    // Our own flag first, then Google Benchmark's.
    constexpr std::string_view kTrialsFlag = "--history_trials=";
    constexpr std::string_view kFileFlag = "--history_file=";
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg.starts_with(kTrialsFlag)) {
            rivek::historyTrials = std::max(1LL, std::atoll(argv[k] + kTrialsFlag.size()));
        } else if (arg.starts_with(kFileFlag)) {
            rivek::historyFile = std::string(arg.substr(kFileFlag.size()));
        } else {
            argv[kept++] = argv[k];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

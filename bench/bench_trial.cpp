// SPDX-License-Identifier: GPL-3.0-or-later
// One whole trial, as the Enter key runs it: stop, score an 18-byte answer
// against a 15-character group, draw the next 15-character group, encode it
// and build the largest image there is (F 103 Hz, speed 30, every character
// 22 units: 1,497,212 bytes), then the play request. The window and the
// sound device do nothing, so this is the controller's own time.
//
// Then the cost of keeping a trial in the history: a small trial (a group
// of five, the shortest image) with and without an SQLite history behind
// the controller; the difference is what recording adds to the window's
// thread (the record is made and handed over; the store's thread writes).
//
// Then one key press in the answer field, the controller's share of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "drill/trial_controller.h"
#include "scratch_folder.h"
#include "storage/sqlite_history_store.h"

namespace rivek {
namespace {

// The main window as a trial sees it: fixed spin values and an answer
// field that holds what the benchmark typed, with no painting at all.
class BenchWindow final : public WindowPort {
public:
    BenchWindow(std::int32_t frequency, std::int32_t speed, std::int32_t groupLength, std::string answerText)
        : answer(std::move(answerText)), frequency_(frequency), speed_(speed), groupLength_(groupLength) {}
    std::int32_t SpinValue(Setting setting) const override {
        switch (setting) {
        case Setting::Frequency: return frequency_;
        case Setting::Speed: return speed_;
        case Setting::GroupLength: return groupLength_;
        }
        return 0;
    }
    void SetSpinValue(Setting, std::int32_t) override {}
    void Clear() override {}
    void AppendBold(std::string_view, Rgb) override {}
    void SetLabelText(ScoreLabel, std::string_view) override {}
    std::string AnswerText() const override { return answer; }
    // The answer stays as typed: each Enter scores the same answer again.
    void SetAnswerText(std::string_view) override {}
    void FocusAnswer() override {}
    void RepaintNow() override {}
    bool NumeralsAbbreviated() const override { return false; }
    std::string answer;

private:
    std::int32_t frequency_;
    std::int32_t speed_;
    std::int32_t groupLength_;
};

// A scratch folder whose character-set file holds `charSet`, entered as
// the working folder while the object lives: where the controller reads
// its files. Made() is false when no folder could be made; then the
// benchmark has been told to skip.
class DrillFolder {
public:
    DrillFolder(benchmark::State& state, const char* charSet) {
        if (!dir_.Made()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        inDir_.emplace(dir_.Path());
        std::ofstream(kCharSetFileName) << charSet;
    }
    bool Made() const { return dir_.Made(); }
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    bench::ScratchFolder dir_;
    std::optional<bench::WorkingFolder> inDir_;  // leaves before dir_ goes
};

class QuietSound final : public SoundService {
public:
    void Play(const WaveStream& image) override {
        benchmark::DoNotOptimize(image.data());
    }
    void Stop() override {}
};

void BM_WholeTrial(benchmark::State& state) {
    // A character set of the digit 0 alone (22 units in standard numerals),
    // read from a working directory of our own.
    // The largest group: 15 zeros at 103 Hz and speed 30, answered with 18 bytes.
    BenchWindow window(103, 30, 15, "0000000O00000000AB");
    QuietSound sound;
    TrialController controller(window, sound, [] { return 1u; });
    {
        const DrillFolder dir(state, "0");
        if (!dir.Made()) return;
        controller.FormCreate();
    }

    char key = kEnterKey;
    controller.Edit1Keypress(key);  // the first Enter scores nothing
    for (auto _ : state) {
        key = kEnterKey;
        controller.Edit1Keypress(key);
        benchmark::DoNotOptimize(controller.Wave().data());
    }
    if (controller.Wave().size() != 1'497'212) state.SkipWithError("not the largest image");
    state.counters["image_bytes"] = static_cast<double>(controller.Wave().size());
}
BENCHMARK(BM_WholeTrial)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SmallTrial(benchmark::State& state) {
    const bool recorded = state.range(0) == 1;
    const DrillFolder dir(state, "KMURES");
    if (!dir.Made()) return;
    {
        SqliteHistoryStore store(dir.Path() / "history.sqlite3");
        store.Flush();  // opened and ready, as in a running window
        BenchWindow window(800, 300, 5, "KMRE");  // a group of five, one slip
        QuietSound sound;
        TrialController plain(window, sound, [] { return 1u; });
        TrialController recording(window, sound, store, [] { return 1u; });
        TrialController& controller = recorded ? recording : plain;
        controller.FormCreate();

        char key = kEnterKey;
        controller.Edit1Keypress(key);  // the first Enter scores nothing
        std::int64_t trials = 0;
        for (auto _ : state) {
            key = kEnterKey;
            controller.Edit1Keypress(key);
            benchmark::DoNotOptimize(controller.Wave().data());
            if (recorded && ++trials % 1000 == 0) {
                // A learner answers far slower than the store writes: let
                // it catch up, unmeasured.
                state.PauseTiming();
                store.Flush();
                state.ResumeTiming();
            }
        }
        store.Flush();
        if (recorded && store.CountTrials({}) != trials) state.SkipWithError("not every trial was recorded");
        // The CSV report wants the same counters in every run.
        state.counters["image_bytes"] = static_cast<double>(controller.Wave().size());
    }
}
BENCHMARK(BM_SmallTrial)->Arg(0)->Arg(1)->ArgName("recorded")->Unit(benchmark::kMicrosecond);

// One key press in the answer field, as the window hands it over: the
// controller reads the field and notes when each of its characters was
// placed (the recognition times' raw data). Answers of up to 32
// characters; the field emptied, unmeasured, before it grows longer.
void BM_KeyPress(benchmark::State& state) {
    const DrillFolder dir(state, "KMURES");
    if (!dir.Made()) return;
    BenchWindow window(800, 100, 5, "");
    QuietSound sound;
    TrialController controller(window, sound, [] { return 1u; });
    controller.FormCreate();
    char key = kEnterKey;
    controller.Edit1Keypress(key);  // a group awaits its answer
    std::int64_t nowUs = 1'000'000;
    for (auto _ : state) {
        if (window.answer.size() == 32) {
            state.PauseTiming();
            window.answer.clear();
            controller.AnswerChanged(nowUs);
            state.ResumeTiming();
        }
        window.answer.push_back("KMURES"[window.answer.size() % 6]);
        controller.AnswerChanged(nowUs += 150'000);
    }
}
BENCHMARK(BM_KeyPress)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rivek

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of material: drawing the next item (target: under 0.1 ms for
// every kind, weak characters and the Koch lesson included), and reading
// the whole MASTER.SCP of Debian's hamradio-files, which the window does
// off its own thread (the figure says how long that thread waits, and so
// how long a progress note would show).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "material/callsigns.h"
#include "material/material_data.h"
#include "material/qso.h"
#include "material/text_file.h"
#include "material/wabun.h"
#include "material/list_kinds.h"
#include "material/random_groups.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "tone/wave_builder.h"
#include "scratch_folder.h"

namespace {

// The data files beside the benchmark, as beside the programs.
std::unique_ptr<rivek::Material> Made(const rivek::MaterialKind& kind, std::string_view choice) {
    return kind.Make(choice, {}, {}).Made;
}

// Weak characters as a learner has them: every letter sent, R and K often
// missed.
const rivek::RecentErrors& Weak() {
    static const rivek::RecentErrors recent = [] {
        rivek::RecentErrors errors;
        std::vector<rivek::CharOutcome> outcomes;
        for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
            rivek::CharOutcome outcome;
            outcome.Sent = std::string(1, c);
            const bool missed = c == 'R' || c == 'K';
            outcome.Result = missed ? rivek::CharResult::Missing : rivek::CharResult::Right;
            outcome.Typed = missed ? "" : outcome.Sent;
            outcomes.push_back(outcome);
        }
        for (int k = 0; k < rivek::kWeakWindow; ++k) errors.Add(outcomes);
        return errors;
    }();
    return recent;
}

enum class Draw { Plain, Weak, Lesson };

void NextItem(benchmark::State& state, const rivek::MaterialKind& kind, std::string_view choice, Draw how) {
    const std::unique_ptr<rivek::Material> material = Made(kind, choice);
    if (!material) {
        state.SkipWithError("the material cannot be made (data files beside the benchmark?)");
        return;
    }
    rivek::CodeTable table;
    rivek::ResetCodeTable(table);
    rivek::SetExtendedSigns(table, true);
    rivek::RandomSource random(1);
    rivek::DrawRequest request;
    request.Count = 1;
    request.Codes = &table;
    if (how == Draw::Weak) request.Weak = &Weak();
    if (how == Draw::Lesson) request.Lesson = "KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X";
    for (auto _ : state) benchmark::DoNotOptimize(material->Next(random, request));
}

const std::string& DataFolder() {
    static const std::string folder = rivek::MaterialDataFolder();
    return folder;
}

void BM_NextWord(benchmark::State& state) {
    NextItem(state, rivek::ListKind("words", DataFolder()), "1000", static_cast<Draw>(state.range(0)));
}
BENCHMARK(BM_NextWord)->ArgName("plain0_weak1_lesson2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NextCallsign(benchmark::State& state) {
    if (!std::filesystem::exists(rivek::kMasterScpPath)) {
        state.SkipWithError("hamradio-files is not installed");
        return;
    }
    NextItem(state, rivek::CallsignsKind(rivek::kMasterScpPath), "portable", static_cast<Draw>(state.range(0)));
}
BENCHMARK(BM_NextCallsign)->ArgName("plain0_weak1_lesson2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NextGeneratedCallsign(benchmark::State& state) {
    NextItem(state, rivek::CallsignsKind(""), "", static_cast<Draw>(state.range(0)));
}
BENCHMARK(BM_NextGeneratedCallsign)->ArgName("plain0_weak1_lesson2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NextQsoPhrase(benchmark::State& state) { NextItem(state, rivek::QsoKind(DataFolder()), "ragchew", Draw::Plain); }
BENCHMARK(BM_NextQsoPhrase)->Unit(benchmark::kMicrosecond);

void BM_NextWabunWord(benchmark::State& state) {
    NextItem(state, rivek::WabunKind(DataFolder()), "words", static_cast<Draw>(state.range(0)));
}
BENCHMARK(BM_NextWabunWord)->ArgName("plain0_weak1")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Sentences of a book of 2 MB, the length of a long novel.
void BM_NextSentence(benchmark::State& state) {
    const rivek::bench::ScratchFolder folder;
    const std::string path = (folder.Path() / "book.txt").string();
    {
        std::string book;
        while (book.size() < 2'000'000) book += "It was the best of times, it was the worst of times; and so on. ";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("no temporary folder");
            return;
        }
        std::fwrite(book.data(), 1, book.size(), file);
        std::fclose(file);
    }
    NextItem(state, rivek::TextFileKind(), path, Draw::Plain);
}
BENCHMARK(BM_NextSentence)->Unit(benchmark::kMicrosecond);

// The texts that once held the window for seconds an Enter: 32 MiB of
// lines no trial sends with one English sentence after them, and 10 MB of
// Chinese with one English sentence in the middle.
enum class SparseText { Lines, Chinese };

bool WriteSparseText(SparseText which, const std::string& path) {
    std::string text;
    if (which == SparseText::Lines) {
        const std::string line = "\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u3002\n";
        while (text.size() + line.size() < rivek::kTextFileReadLimit - 64) text += line;
        text += "The end is here.\n";
    } else {
        const std::string sentence = "\u4e2d\u6587\u7684\u53e5\u5b50\u5f88\u957f\uff0c\u6ca1\u6709\u62c9\u4e01\u5b57\u6bcd\u3002";
        while (text.size() < 5'000'000) text += sentence;
        text += " Hello world. ";
        while (text.size() < 10'000'000) text += sentence;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// The text of the benchmark's argument in `folder`; empty, and the
// benchmark skipped, when it cannot be written.
std::string SparseTextFile(benchmark::State& state, const rivek::bench::ScratchFolder& folder) {
    const std::string path = (folder.Path() / "sparse.txt").string();
    if (WriteSparseText(static_cast<SparseText>(state.range(0)), path)) return path;
    state.SkipWithError("no temporary folder");
    return {};
}

// The next sentence of such a text: the sentences were sifted when the
// material was made, so it costs what a sentence of any text does.
void BM_NextSentenceOfASparseText(benchmark::State& state) {
    const rivek::bench::ScratchFolder folder;
    const std::string path = SparseTextFile(state, folder);
    if (!path.empty()) NextItem(state, rivek::TextFileKind(), path, Draw::Plain);
}
BENCHMARK(BM_NextSentenceOfASparseText)->ArgName("lines0_chinese1")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Making such a text: reading it and sifting its sentences once, the job
// the window runs off its thread with a progress bar.
void BM_MakeSparseText(benchmark::State& state) {
    const rivek::bench::ScratchFolder folder;
    const std::string path = SparseTextFile(state, folder);
    if (path.empty()) return;
    const rivek::MaterialKind kind = rivek::TextFileKind();
    for (auto _ : state) {
        rivek::MaterialMade made = kind.Make(path, {}, {});
        if (!made.Made) state.SkipWithError("the text was not made");
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_MakeSparseText)->ArgName("lines0_chinese1")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The first draw after the lesson changed goes through the whole list once.
void BM_FirstCallsignOfANewLesson(benchmark::State& state) {
    if (!std::filesystem::exists(rivek::kMasterScpPath)) {
        state.SkipWithError("hamradio-files is not installed");
        return;
    }
    const std::unique_ptr<rivek::Material> material = Made(rivek::CallsignsKind(rivek::kMasterScpPath), "");
    rivek::RandomSource random(1);
    rivek::DrawRequest request;
    const std::string lessons[] = {"KMURES0123456789", "KMURESNAPTLW0123456789"};
    int which = 0;
    for (auto _ : state) {
        request.Lesson = lessons[which ^= 1];
        benchmark::DoNotOptimize(material->Next(random, request));
    }
}
BENCHMARK(BM_FirstCallsignOfANewLesson)->Unit(benchmark::kMillisecond);

void BM_LoadMasterScp(benchmark::State& state) {
    if (!std::filesystem::exists(rivek::kMasterScpPath)) {
        state.SkipWithError("hamradio-files is not installed");
        return;
    }
    std::size_t calls = 0;
    for (auto _ : state) {
        const auto list = rivek::LoadCallList(rivek::kMasterScpPath);
        calls = list ? list->Size() : 0;
    }
    // A label, not a counter: the CSV report needs every counter in every run.
    state.SetLabel(std::to_string(calls) + " calls");
}
BENCHMARK(BM_LoadMasterScp)->Unit(benchmark::kMillisecond);

}  // namespace

// Enter to sound, the controller's part of it: the next text drawn,
// encoded and built into its image at speed 100, 800 Hz, as a trial does.
// Five words (about 25 characters with their gaps) against a group of 25
// characters of the mixed set: the words' trial should take no longer.
void TrialImage(benchmark::State& state, rivek::Material& material, std::int32_t count) {
    rivek::CodeTable table;
    rivek::ResetCodeTable(table);
    rivek::RandomSource random(1);
    rivek::DrawRequest request;
    request.Count = count;
    request.Codes = &table;
    rivek::TimingList timing;
    rivek::WaveStream wave;
    std::int64_t characters = 0;
    for (auto _ : state) {
        const std::string text = material.Next(random, request);
        rivek::StartTiming(timing);
        rivek::BuildTiming(timing, table, text, rivek::TimingOptions{material.SendsWords()});
        rivek::BuildWave(wave, timing.Durations(), 800, 100);
        benchmark::DoNotOptimize(wave.data());
        characters += static_cast<std::int64_t>(text.size());
    }
    // Characters a trial as a label, for the CSV report needs the same counters in every run.
    const double perTrial = state.iterations() ? static_cast<double>(characters) / static_cast<double>(state.iterations()) : 0.0;
    state.SetLabel(std::to_string(static_cast<long>(perTrial + 0.5)) + " characters a trial");
}

void BM_EnterToSoundFiveWords(benchmark::State& state) {
    const std::unique_ptr<rivek::Material> words = Made(rivek::ListKind("words", DataFolder()), "1000");
    if (!words) {
        state.SkipWithError("the material cannot be made (data files beside the benchmark?)");
        return;
    }
    TrialImage(state, *words, 5);
}
BENCHMARK(BM_EnterToSoundFiveWords)->Unit(benchmark::kMicrosecond);

void BM_EnterToSoundGroupOf25(benchmark::State& state) {
    rivek::RandomGroups groups("KMURESNAPTLWI.JZFOY,VG5Q92H38B?47C1D60X");
    TrialImage(state, groups, 25);
}
BENCHMARK(BM_EnterToSoundGroupOf25)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Practice audio as rivek-tool drill writes it: 100 groups of 5 characters
// at speed 100 (about 8 minutes with the default pauses), drawn, sounded,
// encoded and written whole to a file in a temporary folder, synced and
// renamed into place. Targets: the WAV in under 1 s, the FLAC in under 2 s.
// Ogg Vorbis and MP3 are measured beside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "audio_file/sound_file_writer.h"
#include "drill/practice_audio.h"
#include "material/random_groups.h"
#include "platform/files.h"
#include "platform/random_source.h"
#include "scratch_folder.h"

namespace {

rivek::RandomGroups LettersAToZ() { return rivek::RandomGroups("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }

void BM_DrillFile(benchmark::State& state, rivek::SoundFileFormat format, const char* extension) {
    const rivek::bench::ScratchFolder folder;
    if (!folder.Made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = (folder.Path() / (std::string("drill.") + extension)).string();
    rivek::RandomGroups pool = LettersAToZ();
    rivek::PracticeAudioSettings settings;  // 100 groups of 5 at 800 Hz, speed 100, pauses of 2 s
    std::int64_t samples = 0;
    for (auto _ : state) {
        rivek::RandomSource random(1);
        const rivek::PracticePlan plan = rivek::PlanPracticeAudio(pool, random, settings);
        rivek::FileError fileError;
        rivek::SoundFileError soundError;
        std::optional<rivek::OutputFile> file = rivek::OutputFile::Open(path, fileError);
        auto writer =
            file ? rivek::SoundFileWriter::Open(file->Descriptor(), format, plan.TotalSamples, soundError) : nullptr;
        if (!writer || rivek::StreamPracticeAudio(plan, *writer) != rivek::PracticeAudioOutcome::Done ||
            !writer->Finish(soundError) || !file->Commit(fileError)) {
            state.SkipWithError("cannot write the audio");
            break;
        }
        samples = plan.TotalSamples;
    }
    state.counters["audio_s"] = static_cast<double>(samples) / rivek::kSampleRateHz;
    std::error_code none;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, none)) / 1e6;
}
BENCHMARK_CAPTURE(BM_DrillFile, Wav, rivek::SoundFileFormat::Wav, "wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrillFile, Flac, rivek::SoundFileFormat::Flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrillFile, OggVorbis, rivek::SoundFileFormat::OggVorbis, "ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrillFile, Mp3, rivek::SoundFileFormat::Mp3, "mp3")->Unit(benchmark::kMillisecond);

// The audio alone, into a sink that keeps nothing: what the core costs
// before any encoder.
class NullSink : public rivek::SampleSink {
public:
    bool Write(std::span<const std::int16_t> samples) override {
        benchmark::DoNotOptimize(samples.data());
        return true;
    }
};

void BM_DrillAudioOnly(benchmark::State& state) {
    rivek::RandomGroups pool = LettersAToZ();
    const rivek::PracticeAudioSettings settings;
    NullSink sink;
    for (auto _ : state) {
        rivek::RandomSource random(1);
        const rivek::PracticePlan plan = rivek::PlanPracticeAudio(pool, random, settings);
        benchmark::DoNotOptimize(rivek::StreamPracticeAudio(plan, sink));
    }
}
BENCHMARK(BM_DrillAudioOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The drills against the clock, with a pile of five callers and every
// condition of the band on:
// - Enter to the learner's message: the run's bookkeeping (the callers'
//   answers planned) and the message's image, all that stands between
//   Enter and the first sample (target: under 5 ms on top of the drill's
//   own Enter to sound);
// - the reply's image, made while the message sounds: its time against
//   the message's length says how far ahead of need it is;
// - a ladder's call: its answer scored and the next call's image.
// Each reports the length of its message (MessageMs) and of its reply
// (ReplyS).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "contest/call_lists.h"
#include "contest/ladder.h"
#include "contest/pileup.h"
#include "contest/pileup_sound.h"
#include "material/callsign_generator.h"
#include "tone/wave_builder.h"

namespace {

// Every condition at a hard setting, as the band's hardest preset has
// them, and a wide fist.
rivek::BandConditions EveryCondition() {
    return {.Noise = true, .SnrDb = 6, .BandwidthHz = 500, .QsbRateHz = 0.5, .FadingDepthDb = 20, .FlutterHz = 10,
            .StaticLevel = 5, .OtherStations = 3};
}
constexpr rivek::FistSettings kWideFist{.JitterPercent = 15, .DashWeight = 3.3, .Bug = true};

// A run whose pile holds five callers, all calling, after its first CQ.
struct FivePile {
    std::unique_ptr<rivek::PileupRun> run;
    rivek::Over cq;
};

FivePile MakeFivePile() {
    const std::shared_ptr<const rivek::ItemList> calls = rivek::GeneratedCallList();
    for (std::uint32_t seed = 1;; ++seed) {
        rivek::PileupSettings settings;
        settings.MyCall = "JA1ZZZ";
        settings.Activity = 5;
        settings.SpeedCpm = 125;
        settings.Band = EveryCondition();
        settings.Fist = kWideFist;
        settings.Seed = seed;
        FivePile pile{std::make_unique<rivek::PileupRun>(settings, calls, rivek::SeriesCqZones()), {}};
        pile.cq = pile.run->Send({rivek::MessageKind::Cq, {}}, 0);
        if (pile.run->Callers().size() == 5) return pile;
    }
}

const FivePile& Pile() {
    static const FivePile pile = MakeFivePile();
    return pile;
}

double Ms(std::int64_t samples) { return 1000.0 * static_cast<double>(samples) / rivek::kSampleRateHz; }

// The counters every benchmark here reports (a CSV report takes the same
// ones from each): the message's length [ms] and its reply's [s].
void Lengths(benchmark::State& state, const rivek::Over& over) {
    state.counters["MessageMs"] = Ms(over.Sent.LengthSamples);
    state.counters["ReplyS"] = Ms(over.Heard.LengthSamples) / 1000.0;
}

// Enter on a caller's call: the call and the exchange go out; the image of
// the message is ready to play.
void BM_PileupEnterToMessage(benchmark::State& state) {
    const FivePile& pile = Pile();
    const std::string call = pile.run->Callers()[2].Call;
    const std::int64_t now = pile.cq.Heard.StartSample + rivek::kSampleRateHz;
    const rivek::PileupSound sound(pile.run->Settings());
    rivek::WaveStream message;
    rivek::Over over;
    for (auto _ : state) {
        state.PauseTiming();
        rivek::PileupRun run = *pile.run;
        state.ResumeTiming();
        over = run.Enter(call, "", now).Sent;
        sound.BuildSending(message, over.Sent);
        benchmark::DoNotOptimize(message.data());
    }
    Lengths(state, over);
}
BENCHMARK(BM_PileupEnterToMessage)->Unit(benchmark::kMicrosecond);

// Makes the reply of `over` again and again; its length and the
// message's as counters.
void MakeReplies(benchmark::State& state, const rivek::PileupSettings& settings, const rivek::Over& over) {
    rivek::PileupSound sound(settings);
    rivek::WaveStream reply;
    for (auto _ : state) {
        sound.BuildReply(reply, over.Heard);
        benchmark::DoNotOptimize(reply.data());
    }
    Lengths(state, over);
}

// The reply to a CQ: five callers calling, their repeats while nothing
// comes, the band to its tail.
void BM_PileupReply(benchmark::State& state) { MakeReplies(state, Pile().run->Settings(), Pile().cq); }
BENCHMARK(BM_PileupReply)->Unit(benchmark::kMillisecond);

// The reply to a call and the exchange: the caller's exchange alone.
void BM_PileupReplyToACall(benchmark::State& state) {
    rivek::PileupRun run = *Pile().run;
    const rivek::EnterOutcome entered =
        run.Enter(run.Callers()[2].Call, "", Pile().cq.Heard.StartSample + rivek::kSampleRateHz);
    MakeReplies(state, run.Settings(), entered.Sent);
}
BENCHMARK(BM_PileupReplyToACall)->Unit(benchmark::kMillisecond);

// A ladder's Enter: the answer scored, the next call's image on the band.
void BM_LadderEnter(benchmark::State& state) {
    const std::shared_ptr<const rivek::ItemList> calls = rivek::GeneratedCallList();
    rivek::LadderSettings settings;
    settings.Calls = rivek::kMaxLadderCalls;
    rivek::LadderRun run(settings, calls);
    rivek::WaveOptions options;
    options.Band = EveryCondition();
    options.Fist = kWideFist;
    rivek::WaveStream image;
    for (auto _ : state) {
        if (run.Finished()) {
            state.PauseTiming();
            run = rivek::LadderRun(settings, calls);
            state.ResumeTiming();
        }
        run.Answer(run.Current());
        if (!run.Finished()) {
            rivek::BuildLadderWave(image, run.Current(), run.SpeedCpm(), 800, options,
                                   static_cast<std::uint64_t>(run.Index()));
        }
        benchmark::DoNotOptimize(image.data());
    }
    // The call's image as the message, no reply.
    rivek::Over call;
    call.Sent.LengthSamples = static_cast<std::int64_t>(image.Samples().size());
    Lengths(state, call);
}
BENCHMARK(BM_LadderEnter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

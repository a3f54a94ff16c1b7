// SPDX-License-Identifier: GPL-3.0-or-later
// The answer alignment, from an everyday answer to the longest one the
// answer field takes (32,767 characters, 65,534 bytes when every one is
// double-byte), against a group of 15. The fill is linear in the
// answer's length; the per-length figures and the fitted complexity show it.
// Then a whole score of an everyday answer.
#include <benchmark/benchmark.h>

#include <string>

#include "checking/alignment.h"
#include "checking/trial_score.h"

namespace {

const std::string kGroup = "ABCDEFGHIJKLMNO";

// An answer of `length` bytes: the group with a few slips, then letters
// repeated from it, so that ties and long runs both occur.
std::string Answer(std::size_t length) {
    std::string answer = "ABCDXFGHIJLMNOP";
    while (answer.size() < length) answer += "KLMNOABC ";
    answer.resize(length);
    return answer;
}

void BM_AlignAnswer(benchmark::State& state) {
    const std::string answer = Answer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rivek::AlignAnswer(kGroup, answer));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AlignAnswer)
    ->Arg(15)
    ->Arg(4096)
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(32767)
    ->Arg(65534)  // 32,767 double-byte characters
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// A whole score, as an Enter makes it: the alignment and, from one walk of
// its path, the correction, the counts and the per-character outcomes a
// history records, for a group of 15 and an everyday answer with slips.
void BM_Score(benchmark::State& state) {
    const std::string answer = Answer(18);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rivek::Score(kGroup, answer));
    }
}
BENCHMARK(BM_Score)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

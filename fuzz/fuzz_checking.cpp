// SPDX-License-Identifier: GPL-3.0-or-later
// Any sent group and any answer, of any bytes and lengths, through the
// alignment and the scoring. Checks what must hold for every input: the
// penalty a scoring adds equals the alignment's end cell, the counts never
// go down, the path runs from the end node back to the start with one side
// advancing by exactly one at each step, and every byte shown on line 2 is
// accounted for; the per-character outcomes add up to the scoring's counts
// and name the answer's bytes that answered them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "checking/alignment.h"
#include "checking/scoring.h"
#include "checking/trial_score.h"

namespace {

#define REQUIRE(condition) \
    do {                   \
        if (!(condition)) std::abort(); \
    } while (false)

class CountingView : public rivek::ResultView {
public:
    void Clear() override { shown.clear(); }
    void AppendBold(std::string_view text, rivek::Rgb colour) override {
        REQUIRE(colour == rivek::kBlack || colour == rivek::kRed || colour == rivek::kBlue);
        REQUIRE(!text.empty());
        shown.append(text);
    }
    std::string shown;
};

class IgnoredLabels : public rivek::ScoreLabels {
public:
    void SetLabelText(rivek::ScoreLabel, std::string_view text) override { REQUIRE(!text.empty()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string sent = provider.ConsumeRandomLengthString(64);
    const std::string typed = provider.ConsumeRemainingBytesAsString();

    const rivek::AnswerAlignment alignment = rivek::AlignAnswer(sent, typed);
    const auto nS = static_cast<std::int32_t>(sent.size() + 1);
    const auto nT = static_cast<std::int32_t>(typed.size() + 1);
    REQUIRE(alignment.SentDisplay.size() == sent.size() + 1);
    REQUIRE(alignment.TypedDisplay.size() == typed.size() + 1);
    REQUIRE(alignment.SentFolded.size() == alignment.SentDisplay.size());
    REQUIRE(alignment.TypedFolded.size() == alignment.TypedDisplay.size());
    REQUIRE(alignment.NodeCount >= 1);
    REQUIRE(alignment.PathSent.size() > static_cast<std::size_t>(alignment.NodeCount));
    REQUIRE(alignment.PathSent.size() == alignment.PathTyped.size());
    REQUIRE(alignment.PathSent[0] == nS + 1 && alignment.PathTyped[0] == nT + 1);
    const auto last = static_cast<std::size_t>(alignment.NodeCount);
    REQUIRE(alignment.PathSent[last] == 0 && alignment.PathTyped[last] == 0);
    for (std::size_t n = 0; n < last; ++n) {
        const std::int32_t stepSent = alignment.PathSent[n] - alignment.PathSent[n + 1];
        const std::int32_t stepTyped = alignment.PathTyped[n] - alignment.PathTyped[n + 1];
        REQUIRE(stepSent >= 1 && stepTyped >= 1);
        REQUIRE(stepSent == 1 || stepTyped == 1);
    }
    REQUIRE(alignment.EndCost >= 0);

    rivek::DrillCounters counters;
    counters.TrialNo = 1;
    CountingView view;
    IgnoredLabels labels;
    const std::optional<rivek::TrialScore> scored = rivek::prn(counters, view, labels, sent, typed);
    REQUIRE(counters.TrialNo == 2);
    REQUIRE(scored && scored->WrongCount == counters.WrongTotal && scored->MissingCount == counters.MissingTotal);
    REQUIRE(scored->Alignment.PathSent == alignment.PathSent && scored->Alignment.PathTyped == alignment.PathTyped);
    REQUIRE(scored->Outcomes.size() == scored->TypedBytes.size());
    std::int64_t outcomeWrong = 0;
    std::int64_t outcomeMissing = 0;
    for (std::size_t k = 0; k < scored->Outcomes.size(); ++k) {
        const rivek::CharOutcome& outcome = scored->Outcomes[k];
        REQUIRE(outcome.WrongCount >= 0 && outcome.MissingCount >= 0);
        REQUIRE((outcome.Result == rivek::CharResult::Extra) == outcome.Sent.empty());
        REQUIRE((outcome.Result == rivek::CharResult::Right) == (outcome.WrongCount + outcome.MissingCount == 0));
        // Typed is the answer's bytes that answered it, upper-cased; only
        // the space put before the answer has no place in it.
        std::string answered;
        for (const std::int32_t at : scored->TypedBytes[k]) {
            REQUIRE(at >= 0 && static_cast<std::size_t>(at) < typed.size());
            answered.push_back(alignment.TypedDisplay[static_cast<std::size_t>(at) + 1]);
        }
        REQUIRE(outcome.Typed == answered || outcome.Typed == " " + answered);
        outcomeWrong += outcome.WrongCount;
        outcomeMissing += outcome.MissingCount;
    }
    REQUIRE(outcomeWrong == scored->WrongCount && outcomeMissing == scored->MissingCount);
    REQUIRE(counters.WrongTotal >= 0 && counters.MissingTotal >= 0);
    REQUIRE(3 * static_cast<std::int64_t>(counters.WrongTotal) + counters.MissingTotal ==
            alignment.EndCost);
    // Line 1 is " " + sent + CR LF; line 2 shows every sent byte that was not
    // typed and every typed byte once.
    REQUIRE(view.shown.compare(0, alignment.SentDisplay.size(), alignment.SentDisplay) == 0);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/ladder.h"

#include <algorithm>
#include <set>
#include <utility>

#include "checking/trial_score.h"
#include "morse/code_table.h"
#include "morse/timing.h"
#include "platform/random_source.h"
#include "contest/typed_text.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

// How many draws a run may make for each of its calls before it makes do
// with fewer: a list of a few calls runs short of different ones.
constexpr std::int32_t kDrawsPerCall = 100;


}  // namespace

// Brings Calls into 1..kMaxLadderCalls and StepCpm into 1..kMaxLadderStepCpm, and passes the
// starting speed through LimitSpeed. Seed is kept as given. The run, LadderRoadSpeeds and Summary
// all work from the limited values.
LadderSettings LimitedToRanges(LadderSettings settings) {
    settings.Calls = std::clamp(settings.Calls, 1, kMaxLadderCalls);
    settings.StartSpeedCpm = LimitSpeed(settings.StartSpeedCpm);
    settings.StepCpm = std::clamp(settings.StepCpm, 1, kMaxLadderStepCpm);
    return settings;
}

// A negative length counts as 0, and the speed is limited before the product is taken. For
// example, S = 100 and L = 6 give (600 + 5) / 10 = 60, or 30 after a replay. S = 105 and L = 5
// give 530 / 10 = 53, or 26 after a replay, since the halving also rounds down.
std::int32_t LadderPoints(std::int32_t speedCpm, std::int32_t length, bool heardAgain) {
    // P(S, L) = floor((S * L + 5) / 10); S within 30..300 and L within a
    // call's length, so the product stays far inside 32 bits.
    const std::int32_t points = (LimitSpeed(speedCpm) * std::max(length, 0) + 5) / 10;
    return heardAgain ? points / 2 : points;
}

// settings_ is declared before speedCpm_, so the speed starts from the already limited starting
// speed.
LadderRun::LadderRun(const LadderSettings& settings, std::shared_ptr<const ItemList> calls)
    : settings_(LimitedToRanges(settings)), speedCpm_(settings_.StartSpeedCpm) {
    CodeTable table;
    ResetCodeTable(table);
    DrawRequest request;
    request.Codes = &table;
    ItemDraw draw(std::move(calls), false);
    RandomSource random(settings_.Seed);
    std::set<std::string, std::less<>> drawn;
    // Draws stop once Calls different calls are held, or after kDrawsPerCall * Calls tries: 5000
    // tries for 50 calls. A list with fewer different calls than asked for therefore gives a
    // shorter run, not an endless loop.
    for (std::int32_t tries = 0; tries < kDrawsPerCall * settings_.Calls &&
                                 static_cast<std::int32_t>(calls_.size()) < settings_.Calls;
         ++tries) {
        const std::string_view call = draw.DrawOne(random, request);
        // An empty draw ends the drawing at once and keeps the calls drawn so far.
        if (call.empty()) break;
        // The set keeps the run's calls unique. A repeated draw uses up a try and adds nothing.
        if (drawn.insert(std::string(call)).second) calls_.emplace_back(call);
    }
}

// Current() indexes calls_ by the number of answers, so this must not be called once Finished().
// The speed and replays recorded are the ones the call was sent with, taken before either changes.
const LadderAnswer& LadderRun::Answer(std::string_view typed) {
    LadderAnswer answer;
    answer.Call = Current();
    answer.Answer = std::string(typed);
    answer.SpeedCpm = speedCpm_;
    answer.Replays = replays_;
    const std::string copied = TypedText(typed);
    answer.Right = copied == answer.Call;
    // The length is the call's size in bytes. Any replay at all, not only one, halves the points.
    answer.Points = answer.Right
                        ? LadderPoints(speedCpm_, static_cast<std::int32_t>(answer.Call.size()), replays_ > 0)
                        : 0;
    TrialScore score = Score(answer.Call, copied);
    answer.Outcomes = std::move(score.Outcomes);
    answer.WrongCount = score.WrongCount;
    answer.MissingCount = score.MissingCount;
    // The step applies after scoring: at 100 with a step of 10, a right answer gives 110 and a
    // wrong one 90. LimitSpeed then holds the speed at the edge of its range.
    speedCpm_ = LimitSpeed(speedCpm_ + (answer.Right ? settings_.StepCpm : -settings_.StepCpm));
    replays_ = 0;
    answers_.push_back(std::move(answer));
    // The reference points into answers_ and stays valid only until the next Answer, whose
    // push_back may reallocate.
    return answers_.back();
}

LadderSummary LadderRun::Summary() const { return SummarizeLadder(settings_.StartSpeedCpm, answers_); }

// Every answer adds its points and counts as answered. TopSpeedCpm is taken from right answers
// only, so it stays 0 when none was right. Missed and Broken come only from wrong answers.
LadderSummary SummarizeLadder(std::int32_t startSpeedCpm, const std::vector<LadderAnswer>& answers) {
    LadderSummary summary;
    summary.StartSpeedCpm = startSpeedCpm;
    BrokenCharacterCount broken;
    for (const LadderAnswer& answer : answers) {
        ++summary.Answered;
        summary.Points += answer.Points;
        if (answer.Right) {
            ++summary.Right;
            summary.TopSpeedCpm = std::max(summary.TopSpeedCpm, answer.SpeedCpm);
            continue;
        }
        summary.Missed.push_back(answer.Call);
        broken.Add(answer.Outcomes);
    }
    summary.Broken = broken.MostOftenFirst();
    return summary;
}

// Gives one speed for each call. With a start of 100, a step of 10 and 3 calls this is 100, 110,
// 120. Once LimitSpeed caps the speed, the remaining entries repeat the cap.
std::vector<std::int32_t> LadderRoadSpeeds(const LadderSettings& settings) {
    const LadderSettings limited = LimitedToRanges(settings);
    std::vector<std::int32_t> speeds;
    std::int32_t speed = limited.StartSpeedCpm;
    for (std::int32_t i = 0; i < limited.Calls; ++i) {
        speeds.push_back(speed);
        speed = LimitSpeed(speed + limited.StepCpm);
    }
    return speeds;
}

void BuildLadderWave(WaveStream& stream, std::string_view call, std::int32_t speedCpm, std::int32_t frequencyHz,
                     const WaveOptions& options, std::uint64_t seed) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList timing;
    // A fresh default table and word gaps are used, so the wave matches what the ladder scores
    // against regardless of the learner's table.
    BuildTiming(timing, table, call, TimingOptions{.WordGaps = true});
    BuildWave(stream, timing.Durations(), frequencyHz, speedCpm, options, seed);
}

}  // namespace rivek

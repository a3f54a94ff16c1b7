// SPDX-License-Identifier: GPL-3.0-or-later
// The Callsign Ladder: a run of calls against the clock. The run's calls
// are drawn at its start from the call list (contest/call_lists.h); each
// is sent once, at the speed in force, and the learner types it; Enter
// scores it and the next follows. The learner may hear a call again (the
// replay) before Enter, at a cost.
//
// The speed: the first call goes at the starting speed; after a call
// copied right the speed rises by the step, after a wrong one it falls by
// it, never beyond 30..300 [PARIS chars/min], the speed field's range.
//
// The points of a call of L characters sent at S [PARIS chars/min]:
//   P(S, L) = floor((S * L + 5) / 10)     copied right
//   floor(P(S, L) / 2)                    copied right after hearing it again
//   0                                     copied wrong
// so six characters at 100 are worth 60 points, at 200 twice as many. A
// call is copied right when the answer, upper-cased and without spaces at
// either end, is the call itself; what broke is read off the alignment
// (checking/trial_score.h), as a trial's.
//
// A run is driven by the calls to it alone (no clock, no sound), so that
// the window, rivek-tool and the tests drive it alike; the same seed and
// answers give the same run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checking/char_outcome.h"
#include "contest/broken_characters.h"
#include "material/item_draw.h"
#include "tone/wave_options.h"
#include "tone/wave_stream.h"

namespace rivek {

inline constexpr std::int32_t kLadderCalls = 50;
inline constexpr std::int32_t kMaxLadderCalls = 500;
inline constexpr std::int32_t kDefaultLadderStepCpm = 10;
inline constexpr std::int32_t kMaxLadderStepCpm = 50;

struct LadderSettings {
    std::int32_t Calls = kLadderCalls;           // [calls] 1..kMaxLadderCalls
    std::int32_t StartSpeedCpm = 100;            // [PARIS chars/min] 30..300
    std::int32_t StepCpm = kDefaultLadderStepCpm;  // [PARIS chars/min] 1..kMaxLadderStepCpm
    std::uint32_t Seed = 0;                      // the draw of the calls

    friend bool operator==(const LadderSettings&, const LadderSettings&) = default;
};

// The settings with each number brought into its range.
LadderSettings LimitedToRanges(LadderSettings settings);

// P(S, L) above, or its half when `heardAgain`.
std::int32_t LadderPoints(std::int32_t speedCpm, std::int32_t length, bool heardAgain);

// One call answered.
struct LadderAnswer {
    std::string Call;            // as sent
    std::string Answer;          // as typed
    std::int32_t SpeedCpm = 0;   // [PARIS chars/min] it was sent at
    std::int32_t Replays = 0;    // how often it was heard again before Enter
    bool Right = false;
    std::int32_t Points = 0;
    // The characters' outcomes and counts as Score gives them.
    std::vector<CharOutcome> Outcomes;
    std::int32_t WrongCount = 0;
    std::int32_t MissingCount = 0;

    friend bool operator==(const LadderAnswer&, const LadderAnswer&) = default;
};

struct LadderSummary {
    std::int64_t Points = 0;
    std::int32_t StartSpeedCpm = 0;
    // The highest speed a call was copied right at; 0 when none was.
    std::int32_t TopSpeedCpm = 0;
    std::int32_t Answered = 0;
    std::int32_t Right = 0;
    std::vector<std::string> Missed;  // the calls copied wrong, in order
    // The sent characters of the calls missed that were taken for others
    // or left out, most often first (then in byte order).
    std::vector<BrokenCharacter> Broken;

    friend bool operator==(const LadderSummary&, const LadderSummary&) = default;
};

class LadderRun {
public:
    // Draws settings.Calls different calls (as limited; fewer when the list
    // has fewer that the design's table can sound) from `calls`, seeded by
    // settings.Seed. `calls` must hold at least one call without '/'.
    LadderRun(const LadderSettings& settings, std::shared_ptr<const ItemList> calls);

    const LadderSettings& Settings() const { return settings_; }
    // The run's calls, in the order they are sent.
    const std::vector<std::string>& Calls() const { return calls_; }

    bool Finished() const { return answers_.size() >= calls_.size(); }
    // The call in play and the speed it is sent at; only while not
    // Finished().
    std::int32_t Index() const { return static_cast<std::int32_t>(answers_.size()); }
    const std::string& Current() const { return calls_[answers_.size()]; }
    std::int32_t SpeedCpm() const { return speedCpm_; }

    // The call in play was heard again (the replay).
    void HeardAgain() { ++replays_; }

    // Scores `typed` for the call in play, moves the speed and goes on to
    // the next call. Only while not Finished().
    const LadderAnswer& Answer(std::string_view typed);

    const std::vector<LadderAnswer>& Answers() const { return answers_; }
    LadderSummary Summary() const;

private:
    LadderSettings settings_;
    std::vector<std::string> calls_;
    std::vector<LadderAnswer> answers_;
    std::int32_t speedCpm_;
    std::int32_t replays_ = 0;
};

// The summary of answered calls, as LadderRun::Summary gives it.
LadderSummary SummarizeLadder(std::int32_t startSpeedCpm, const std::vector<LadderAnswer>& answers);

// The speeds of a ladder for the road, where nobody answers: as if every
// call were copied right, each a step faster than the one before, up to
// 300.
std::vector<std::int32_t> LadderRoadSpeeds(const LadderSettings& settings);

// The image of a call as the ladder sends it: the call as one word at its
// speed and the pitch, with the options, the band's draws from `seed`.
void BuildLadderWave(WaveStream& stream, std::string_view call, std::int32_t speedCpm, std::int32_t frequencyHz,
                     const WaveOptions& options, std::uint64_t seed);

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// The conditions each character of a trial was sent under, for the history
// to keep beside the character's outcome: how strong the wanted signal was
// over the noise while the character sounded.
//
// A character's fading level is the mean power of the fading gain (QSB
// and flutter together, tone/fading.h) over the samples where its key is
// down, in dB relative to the signal as set:
//   fadingDb = 10 log10( mean over its key-down samples of |g_qsb g_flutter|^2 )
// 0 without fading. Its signal-to-noise ratio is the one set plus that
// level, with the noise on; without noise it has none. Other stations and
// static are not counted in it.
//
// The conditions are drawn again from the trial's seed as the image drew
// them, so any caller that has the trial's plan, options and seed (the
// trial controller keeps them: TrialController::Plan(), SoundSeed()) gets
// the conditions the learner heard, without the image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek {

struct CharacterConditions {
    bool Sounded = false;         // false for a byte that sounds nothing (a space): then no more to say
    double FadingDb = 0;          // [dB] its fading level, as above
    std::optional<double> SnrDb;  // [dB] its signal-to-noise ratio; none without noise

    friend bool operator==(const CharacterConditions&, const CharacterConditions&) = default;
};

// One entry for each byte of the plan's text (KeyingPlan::CharacterEnds),
// in order, for the image BuildWave(stream, plan, frequency, options, seed)
// makes. Empty for a plan without character ends.
std::vector<CharacterConditions> ConditionsOfCharacters(const KeyingPlan& plan, const WaveOptions& options,
                                                        std::uint64_t seed);

}  // namespace rivek

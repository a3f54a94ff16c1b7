// SPDX-License-Identifier: GPL-3.0-or-later
// The signal each character of a trial came at (tone/character_signal.h),
// for the history to keep beside the character's outcome: how strong the
// wanted signal was over the noise while the character sounded.
//
// A character's fading level is the mean power of the gain of the steps
// on the wanted signal's way (BandStep::Gain: QSB and flutter together,
// tone/fading.h) over the samples where its key is down, in dB relative to
// the signal as set:
//   fadingDb = 10 log10( mean over its key-down samples of |g_qsb g_flutter|^2 )
// 0 without fading. Its signal-to-noise ratio is the one set plus that
// level, with the noise on; without noise it has none. Other stations and
// static are not counted in it.
//
// The signals are drawn again from the trial's seed as the image drew
// them, so any caller that has the trial's plan, options and seed (the
// trial controller keeps them: TrialController::Plan(), SoundSeed()) gets
// the signals the learner heard, without the image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tone/character_signal.h"
#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek {

// One entry for each byte of the plan's text (KeyingPlan::CharacterEnds),
// in order, for the image BuildWave(stream, plan, frequency, options, seed)
// makes: its signal, or none for a byte that sounds nothing (a space).
// Empty for a plan without character ends.
std::vector<std::optional<CharacterSignal>> SignalsOfCharacters(const KeyingPlan& plan, const WaveOptions& options,
                                                                std::uint64_t seed);

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// The fist: an operator's hand on the key, laid into the keying plan
// (tone/keying_plan.h), so that everything after it, the character ends
// among them, follows the tones where the hand put them.
//
// Each entry of the timing list after the lead-in lasts
//   L = max(1, Round(M + J/100 * U * x))       [samples]
// M its length as machine keying lays it out, with a dash (a tone of more
// than one unit) weighted: M = W/3 of the machine dash; U the unit
// [samples], J the jitter [% of a unit], W the weight (dash/dot);
// x a standard normal number limited to -2.5..2.5, one per entry, drawn
// in order. So J is the standard deviation of every element's and gap's
// length, in % of a unit. With the bug, dots and the one-unit gaps after
// them keep M exactly and draw nothing. Round is to nearest, ties away from
// zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tone/fist_settings.h"
#include "tone/sound_random.h"

namespace rivek {

class Fist {
public:
    // The hand of `settings`, within their ranges (LimitedToRanges), at a
    // unit of `samplesPerUnit`, drawing from `random`.
    Fist(const FistSettings& settings, std::int32_t samplesPerUnit, SoundRandom random);

    // The length [samples] of entry i of the list, `units` long, which
    // machine keying makes `machineSamples` long. Called for every entry in
    // order, from 0.
    std::int64_t Lay(std::size_t i, std::int16_t units, std::int64_t machineSamples);

private:
    double jitterSamples_;  // J/100 * U
    double dashWeight_;     // W
    bool bug_;
    bool lastToneDot_ = false;
    SoundRandom random_;
};

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// A step of the band, as each condition of the band declares itself
// (tone/fading.h, tone/interference.h, tone/static_crashes.h): a change of
// the air the wanted signal goes through. The list of the steps that the
// band's conditions turn on, and the stage that runs them, is
// tone/band_steps.h, which includes the steps.
//
// The air is the signal as the receiver's filter sees it, before the
// detector: the complex envelope of everything around the wanted signal,
// one complex number per sample, frequency 0 at the wanted pitch F. A
// component at offset f sounds at F + f. Its scale is the wanted tone's:
// an envelope of magnitude 1 is a tone as loud as the wanted signal's
// while the key is down (30000 in the plain image), of power 1/2 after the
// detector.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "tone/sample_step.h"
#include "tone/sound_random.h"

namespace rivek {

using AirSample = std::complex<float>;

// A gain at each sample of the air, by the sample's index.
using GainAt = std::function<std::complex<float>(std::int64_t sample)>;

class BandStep {
public:
    virtual ~BandStep() = default;
    // The step's name, which seeds its generator (see SampleStep).
    virtual std::string_view Identity() const = 0;
    // Changes the air in place: the layout is the wanted signal's.
    virtual void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const = 0;
    // For a step on the wanted signal's way that changes how strong it
    // comes through (a fading): the gain Apply multiplies an air `samples`
    // long by, drawn from `random` as Apply draws it, so that the level
    // each character came at is read without the image
    // (tone/character_signals.h). Null for a step that only adds to the
    // air.
    virtual GainAt Gain(std::int64_t /*samples*/, SoundRandom& /*random*/) const { return nullptr; }
};

}  // namespace rivek

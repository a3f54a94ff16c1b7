// SPDX-License-Identifier: GPL-3.0-or-later
// Other stations (QRM), a step of the band: up to three stations near the
// wanted one, each sending its own text, keyed by machine with 5 ms edges:
// - at an offset from the wanted pitch drawn evenly from 50 to 600 Hz,
//   above or below at random (above where below would sound under 50 Hz,
//   below where above would pass 5400 Hz), so at F + offset;
// - at a level drawn evenly from -10 to +6 dB relative to the wanted signal
//   (the tone's amplitude on the air, before the receiver's filter, which
//   takes off more the farther a station sits from the pitch);
// - at a speed drawn evenly from 0.5 to 1.2 times the wanted signal's: its
//   unit is Round(U / factor) samples, U the wanted signal's unit;
// - in overs: each over is one to three groups of five letters and digits,
//   drawn at random, with the word gap between them; between overs the
//   station is silent 1 to 8 s. Its first over may already be under way
//   when the image starts, or start within its first 4 s.
// Every draw is made from the step's own generator, station by station.
// Each over is encoded (morse/timing.h) and laid out by the keying plan
// (tone/keying_plan.h) at the station's unit, like the wanted signal; its
// carrier runs on through the whole image at a random phase, keyed as
// tone/keyed_carrier.h keys one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tone/band_step.h"
#include "tone/keying_plan.h"

namespace rivek {

struct OtherStation {
    double OffsetHz = 0;   // [Hz] from the wanted pitch
    double LevelDb = 0;    // [dB] relative to the wanted signal
    double SpeedFactor = 1;
    std::int32_t SamplesPerUnit = 0;
    double Phase = 0;      // [rad] of the carrier at sample 0

    struct Over {
        std::int64_t Start = 0;  // [samples] where its plan's sample 0 lies; may be below 0
        std::string Text;        // groups of A-Z and 0-9, one space between them
        KeyingPlan Plan;
    };
    std::vector<Over> Overs;  // in order, apart from one another
};

// The stations of an image of `samples` samples, as the step draws them.
std::vector<OtherStation> DrawOtherStations(std::int32_t count, const SignalLayout& layout, std::int64_t samples,
                                            SoundRandom& random);

class Interference final : public BandStep {
public:
    // 1..3 stations.
    explicit Interference(std::int32_t stations) : stations_(stations) {}
    std::string_view Identity() const override { return "qrm"; }
    void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const override;

private:
    std::int32_t stations_;
};

}  // namespace rivek

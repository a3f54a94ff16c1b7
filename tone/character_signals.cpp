// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/character_signals.h"

#include <cmath>
#include <complex>

#include "morse/timing.h"
#include "tone/band_steps.h"

namespace rivek {

std::vector<std::optional<CharacterSignal>> SignalsOfCharacters(const KeyingPlan& plan, const WaveOptions& options,
                                                                std::uint64_t seed) {
    // The steps on the wanted signal's way, as the image runs them: each
    // one's gain drawn from its own generator, the same length.
    WaveOptions limited = options;
    // The copy carries the limited band, so PathSteps builds the same steps, with the same
    // settings, that the image ran.
    limited.Band = LimitedToRanges(options.Band);
    const BandConditions& band = limited.Band;
    std::vector<GainAt> gains;
    if (OnTheAir(band)) {
        for (const std::unique_ptr<const BandStep>& step : PathSteps(limited)) {
            SoundRandom random = StepRandom(seed, step->Identity());
            // A step whose Gain is null (one that only adds to the air) is skipped. Each gain is
            // drawn from its own seeded generator over plan.TotalSamples, as Apply draws it.
            if (GainAt gain = step->Gain(plan.TotalSamples, random)) gains.push_back(std::move(gain));
        }
    }
    std::vector<std::optional<CharacterSignal>> signals;
    signals.reserve(plan.CharacterEnds.size());
    // The tone index carries across characters: each character claims the tones starting before
    // its end, in order. A byte that sounds nothing claims none and stays nullopt.
    std::size_t tone = 0;
    for (const std::int64_t end : plan.CharacterEnds) {
        // The reference is used only within this iteration, before the next emplace_back.
        std::optional<CharacterSignal>& character = signals.emplace_back();
        if (end != TimingList::kSoundsNothing) {
            character.emplace();
            // The character's tones: those after the last character's, up
            // to its end.
            double power = 0;
            std::int64_t count = 0;
            for (; tone < plan.Tones.size() && plan.Tones[tone].Start < end; ++tone) {
                const KeyDown& down = plan.Tones[tone];
                for (std::int64_t k = down.Start; k < down.Start + down.Length; ++k) {
                    std::complex<float> gain = 1;
                    // The gains of all path steps at sample k are multiplied together, as the
                    // steps multiply the air in turn.
                    for (const GainAt& at : gains) gain *= at(k);
                    power += std::norm(gain);
                    ++count;
                }
            }
            if (!gains.empty() && count > 0 && power > 0) {
                // For example, a gain of magnitude 0.5 throughout gives mean power 0.25 and
                // FadingDb ≈ -6.02. Without gains, or without key-down samples, FadingDb stays 0.
                character->FadingDb = 10.0 * std::log10(power / static_cast<double>(count));
            }
            // Only with noise on and the band on the air; for example, 3 dB set plus -6 dB of
            // fading gives -3 dB.
            if (band.Noise && OnTheAir(band)) character->SnrDb = band.SnrDb + character->FadingDb;
        }
    }
    return signals;
}

}  // namespace rivek

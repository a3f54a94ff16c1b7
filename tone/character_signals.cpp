// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/character_signals.h"

#include <cmath>
#include <complex>

#include "morse/timing.h"
#include "tone/fading.h"

namespace rivek {

std::vector<std::optional<CharacterSignal>> SignalsOfCharacters(const KeyingPlan& plan, const WaveOptions& options,
                                                                std::uint64_t seed) {
    const BandConditions band = LimitedToRanges(options.Band);
    // The paths as the fading steps draw them: the same generators, the
    // same length.
    std::vector<FadingPath> paths;
    if (OnTheAir(band)) {
        for (const auto& [kind, rate] : {std::pair{FadingKind::Qsb, band.QsbRateHz},
                                         std::pair{FadingKind::Flutter, band.FlutterHz}}) {
            if (rate <= 0) continue;
            SoundRandom random = StepRandom(seed, Fading::IdentityOf(kind));
            paths.emplace_back(rate, band.FadingDepthDb, plan.TotalSamples, random);
        }
    }
    std::vector<std::optional<CharacterSignal>> signals;
    signals.reserve(plan.CharacterEnds.size());
    std::size_t tone = 0;
    for (const std::int64_t end : plan.CharacterEnds) {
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
                    for (const FadingPath& path : paths) gain *= path.At(k);
                    power += std::norm(gain);
                    ++count;
                }
            }
            if (!paths.empty() && count > 0 && power > 0) {
                character->FadingDb = 10.0 * std::log10(power / static_cast<double>(count));
            }
            if (band.Noise && OnTheAir(band)) character->SnrDb = band.SnrDb + character->FadingDb;
        }
    }
    return signals;
}

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/character_conditions.h"

#include <cmath>
#include <complex>

#include "morse/timing.h"
#include "tone/fading.h"

namespace rivek {

std::vector<CharacterConditions> ConditionsOfCharacters(const KeyingPlan& plan, const WaveOptions& options,
                                                        std::uint64_t seed) {
    // The band is limited here exactly as BuildWave limits it, so each path is drawn with the rate
    // and depth the image used.
    const BandConditions band = LimitedToRanges(options.band);
    // The paths as the fading steps draw them: the same generators, the
    // same length.
    std::vector<FadingPath> paths;
    // Off the air there are no paths, so every character keeps fadingDb 0 and gets no snrDb.
    if (OnTheAir(band)) {
        for (const auto& [kind, rate] : {std::pair{FadingKind::Qsb, band.qsbRateHz},
                                         std::pair{FadingKind::Flutter, band.flutterHz}}) {
            if (rate <= 0) continue;
            // Each kind uses the same seed identity and the same length (plan.totalSamples) as the
            // Fading step, so it draws the same path the image applied.
            SoundRandom random = StepRandom(seed, Fading::IdentityOf(kind));
            paths.emplace_back(rate, band.fadingDepthDb, plan.totalSamples, random);
        }
    }
    std::vector<CharacterConditions> conditions;
    conditions.reserve(plan.characterEnds.size());
    // The tone index carries across characters: each character claims the tones starting before
    // its end, in order. A character that sounds nothing claims none.
    std::size_t tone = 0;
    for (const std::int64_t end : plan.characterEnds) {
        CharacterConditions character;
        if (end != TimingList::kSoundsNothing) {
            character.sounded = true;
            // The character's tones: those after the last character's, up
            // to its end.
            double power = 0;
            std::int64_t count = 0;
            for (; tone < plan.tones.size() && plan.tones[tone].start < end; ++tone) {
                const KeyDown& down = plan.tones[tone];
                for (std::int64_t k = down.start; k < down.start + down.length; ++k) {
                    std::complex<float> gain = 1;
                    // The QSB and flutter gains at sample k are multiplied together, as the two
                    // steps multiply the air one after the other.
                    for (const FadingPath& path : paths) gain *= path.At(k);
                    power += std::norm(gain);
                    ++count;
                }
            }
            // For example, a gain of magnitude 0.5 throughout gives mean power 0.25 and fadingDb ≈
            // -6.02. A character with no tones stays at 0.
            if (!paths.empty() && count > 0 && power > 0) character.fadingDb = 10.0 * std::log10(power / static_cast<double>(count));
            // For example, 3 dB set and -6 dB of fading give -3 dB.
            if (band.noise && OnTheAir(band)) character.snrDb = band.snrDb + character.fadingDb;
        }
        conditions.push_back(character);
    }
    return conditions;
}

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
// The random source of whatever a tone image draws at random (the sound
// options' steps, the fist in the keying plan): one generator per drawer,
// seeded from the trial's seed and the drawer's own name, so that the same
// trial sounds the same again, and switching one option on or off never
// changes what another draws.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace rivek {

// mt19937_64, whose sequence the C++ standard fixes, seeded on the first
// draw (seeding costs more than a drawer that draws nothing should pay).
// The distributions of the standard library are not fixed by the standard,
// so what must sound alike with every library is made from the raw numbers
// (Uniform01, Gaussian below).
class SoundRandom {
public:
    using result_type = std::mt19937_64::result_type;

    explicit SoundRandom(std::uint64_t seed = 0) : seed_(seed) {}

    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    result_type operator()() {
        if (!engine_) engine_.emplace(seed_);
        return (*engine_)();
    }

private:
    std::uint64_t seed_;
    std::optional<std::mt19937_64> engine_;
};

// The seed of the drawer named `identity` ("noise", "fist", ...) in the
// trial seeded `seed`: the name's FNV-1a hash and the seed mixed by
// SplitMix64's finaliser, so that neighbouring seeds and names give
// unrelated generators.
std::uint64_t StepSeed(std::uint64_t seed, std::string_view identity);

// A generator of its own for that drawer.
inline SoundRandom StepRandom(std::uint64_t seed, std::string_view identity) {
    return SoundRandom(StepSeed(seed, identity));
}

// The seed of the sound of group `index` (0 for the first) of a drill whose
// groups are drawn from a generator seeded `drillSeed`: the drill's trials
// and practice audio of the same seed sound alike, group by group.
inline std::uint64_t GroupSoundSeed(std::uint32_t drillSeed, std::uint32_t index) {
    return StepSeed(std::uint64_t{drillSeed} << 32 | index, "group");
}

// A uniform number in [0, 1), from the top 53 bits of one draw.
double Uniform01(SoundRandom& random);

// A uniform number in [low, high).
inline double UniformIn(SoundRandom& random, double low, double high) {
    return low + (high - low) * Uniform01(random);
}

// A standard normal number (mean 0, variance 1), by Box and Muller's rule
// from two draws.
double Gaussian(SoundRandom& random);

}  // namespace rivek

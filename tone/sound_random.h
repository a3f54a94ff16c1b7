// SPDX-License-Identifier: GPL-3.0-or-later
// The random source of whatever a tone image draws at random (the sound
// options' steps, the fist in the keying plan): one generator per drawer,
// seeded from the trial's seed and the drawer's own name, so that the same
// trial sounds the same again, and switching one option on or off never
// changes what another draws.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string_view>

namespace rivek {

// mt19937_64, whose sequence the C++ standard fixes (std::mt19937_64's),
// seeded on the first draw (seeding costs more than a drawer that draws
// nothing should pay). Its 312 words are made here a block at a time, by
// loops that the compiler runs over several words at once, as the
// standard library's are not.
// The distributions of the standard library are not fixed by the standard,
// so what must sound alike with every library is made from the raw numbers
// (Uniform01, Gaussian below).
class SoundRandom {
public:
    using result_type = std::uint64_t;

    explicit SoundRandom(std::uint64_t seed = 0) : seed_(seed) {}

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() {
        if (next_ >= kWords) Refill();
        // The standard's tempering of the word.
        std::uint64_t y = words_[next_++];
        y ^= (y >> 29) & 0x5555555555555555u;
        y ^= (y << 17) & 0x71D67FFFEDA60000u;
        y ^= (y << 37) & 0xFFF7EEE000000000u;
        return y ^ (y >> 43);
    }

private:
    static constexpr std::size_t kWords = 312;  // n

    // Seeds the words on the first call; makes the next 312 on every one.
    void Refill();

    std::uint64_t seed_;
    bool seeded_ = false;
    std::size_t next_ = kWords;
    std::uint64_t words_[kWords];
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
inline double Uniform01(SoundRandom& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

// A uniform number in [low, high).
inline double UniformIn(SoundRandom& random, double low, double high) {
    return low + (high - low) * Uniform01(random);
}

// A standard normal number (mean 0, variance 1), by Box and Muller's rule
// from two draws.
double Gaussian(SoundRandom& random);

}  // namespace rivek

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/sound_random.h"

#include <cmath>
#include <numbers>

namespace rivek {

std::uint64_t StepSeed(std::uint64_t seed, std::string_view identity) {
    std::uint64_t name = 0xCBF29CE484222325u;  // FNV-1a, 64-bit
    for (const char c : identity) {
        name ^= static_cast<unsigned char>(c);
        name *= 0x100000001B3u;
    }
    std::uint64_t z = seed + 0x9E3779B97F4A7C15u * (name | 1u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double Uniform01(SoundRandom& random) {
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

double Gaussian(SoundRandom& random) {
    // 1 - u lies in (0, 1], so the logarithm is finite.
    const double u = 1.0 - Uniform01(random);
    const double v = Uniform01(random);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

}  // namespace rivek

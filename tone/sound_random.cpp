// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/sound_random.h"

#include <cmath>
#include <numbers>

namespace rivek {

void SoundRandom::Refill() {
    constexpr std::size_t n = kWords;
    constexpr std::size_t m = 156;
    constexpr std::uint64_t kTwist = 0xB5026F5AA96619E9u;    // a
    constexpr std::uint64_t kLower = (std::uint64_t{1} << 31) - 1;  // the lower r = 31 bits
    constexpr std::uint64_t kUpper = ~kLower;
    if (!seeded_) {
        words_[0] = seed_;
        for (std::size_t i = 1; i < n; ++i) {
            words_[i] = 6364136223846793005u * (words_[i - 1] ^ (words_[i - 1] >> 62)) + i;
        }
        seeded_ = true;
    }
    // x(k) = x(k + m) ^ ((upper of x(k), lower of x(k + 1)) A), in three
    // stretches by where x(k + m) and x(k + 1) lie; the first two take
    // each word from one already made or not yet remade, so that several
    // are made at once.
    const auto twisted = [](std::uint64_t upper, std::uint64_t lower) {
        const std::uint64_t y = (upper & kUpper) | (lower & kLower);
        return (y >> 1) ^ (kTwist & (0 - (y & 1)));
    };
    std::uint64_t* const x = words_;
    for (std::size_t k = 0; k < n - m; ++k) x[k] = x[k + m] ^ twisted(x[k], x[k + 1]);
    for (std::size_t k = n - m; k < n - 1; ++k) x[k] = x[k + m - n] ^ twisted(x[k], x[k + 1]);
    x[n - 1] = x[m - 1] ^ twisted(x[n - 1], x[0]);
    next_ = 0;
}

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

double Gaussian(SoundRandom& random) {
    // 1 - u lies in (0, 1], so the logarithm is finite.
    const double u = 1.0 - Uniform01(random);
    const double v = Uniform01(random);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

}  // namespace rivek

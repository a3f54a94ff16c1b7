// SPDX-License-Identifier: GPL-3.0-or-later
// A fast generator for what draws at every sample (noise, static): the
// steps seed it from their own generator (tone/sound_random.h), so that a
// trial's seed still gives the same sound.
#pragma once

#include <cstdint>

#include "tone/sound_random.h"

namespace rivek {

// xoshiro256** (Blackman and Vigna): several times faster than the steps'
// mt19937_64, and fixed by its definition as that one is.
class FastBits {
public:
    explicit FastBits(SoundRandom& random) {
        for (std::uint64_t& word : state_) word = random();
        if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;  // the one state it must not have
    }
    std::uint64_t operator()() {
        const std::uint64_t result = Rotated(state_[1] * 5, 7) * 9;
        const std::uint64_t shifted = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= shifted;
        state_[3] = Rotated(state_[3], 45);
        return result;
    }

private:
    static std::uint64_t Rotated(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state_[4];
};

}  // namespace rivek

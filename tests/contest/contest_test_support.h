// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the contest drills share: a small call list whose
// calls differ from their first two characters on, and a pile-up run on
// it with a clean band.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contest/cq_zones.h"
#include "contest/pileup.h"
#include "material/item_draw.h"
#include "tone/wave_options.h"

namespace rivek::testing {

// Calls that no two share a beginning of two characters, and none is
// close to another as a busted call is.
inline std::shared_ptr<const ItemList> TestCalls() {
    auto calls = std::make_shared<ItemList>();
    for (const char* call : {"DL1ABC", "K3LR", "JA1XYZ", "G4BUO", "VK2IA", "PY2XX", "OH2BH", "UA9CDC", "ZS6AA",
                             "I2WIJ", "F5VHJ", "W1AW", "EA8ZZ", "LZ2HM", "SM5Q", "9A1A"}) {
        calls->Add(call);
    }
    return calls;
}

// 2024-05-25 07:00:00 UTC.
inline constexpr std::int64_t kTestStartUtcMs = 1'716'620'400'000;

inline PileupSettings TestPileupSettings(std::int32_t activity = 3, std::uint32_t seed = 1) {
    PileupSettings settings;
    settings.MyCall = "JA1ZZZ";
    settings.Activity = activity;
    settings.StartUtcMs = kTestStartUtcMs;
    settings.Seed = seed;
    return settings;
}

inline std::int64_t Samples(double seconds) { return static_cast<std::int64_t>(seconds * kSampleRateHz); }

// A call busted in its last character.
inline std::string Busted(std::string call) {
    call.back() = call.back() == 'Q' ? 'R' : 'Q';
    return call;
}

}  // namespace rivek::testing

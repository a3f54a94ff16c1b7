// SPDX-License-Identifier: GPL-3.0-or-later
// Calls made up from the ITU's series of call signs (Radio Regulations,
// Appendix 42), for when no list of real calls is at hand. A call is
//   prefix  digit  suffix
// - the prefix: a series chosen by how often its country is heard on the
//   bands, then within it one or two characters (K, KB, DL, 9A, JH, 2E);
//   a series of a single letter (F, K, W) gives the letter alone more
//   often than with a second letter, as those countries' calls are;
// - a digit 0 to 9, the call area;
// - a suffix of one (1 in 10), two (4 in 10) or three (5 in 10) letters.
// Real calls and made-up ones look alike to the ear: whether a made-up
// call was ever issued does not matter for copying it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "material/item_draw.h"
#include "platform/random_source.h"

namespace rivek {

// The calls drawn from the list the kind makes when MASTER.SCP is absent.
inline constexpr std::size_t kGeneratedCalls = 20'000;
// Its seed: the same calls every time, so that a drill's seed gives the
// same calls on every machine without the list.
inline constexpr std::uint32_t kGeneratedCallsSeed = 1677;

// One call, drawn from `random`.
std::string GenerateCall(RandomSource& random);

// A country's prefix as it stands before a call sent from abroad: "DL",
// "F", "VE3" (the prefix of a series, now and then with a call area).
std::string GeneratePrefix(RandomSource& random);

// `count` calls from the seed, in the order drawn.
std::shared_ptr<const ItemList> GeneratedCallList(std::size_t count = kGeneratedCalls,
                                                  std::uint32_t seed = kGeneratedCallsSeed);

}  // namespace rivek

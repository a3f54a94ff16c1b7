// SPDX-License-Identifier: GPL-3.0-or-later
// Which practice material a trial was drawn from, as the history keeps it
// with every trial and the statistics filter and the Koch standing go by
// it. The materials themselves and their kinds are above, in material/.
#pragma once

#include <string>
#include <string_view>

namespace rivek {

// A kind and the choice within it. Its text form, Kind ":" Choice, is what
// the history keeps:
//   groups:KMURES   random groups from the pool K M U R E S (code page 932
//                   bytes, in the pool's order, repeats kept)
// The kind's key is a lower-case ASCII letter, then such letters, digits
// and '-' (never ':'); the choice is any bytes the kind gives a meaning.
// So an identity never reads as a pool, which is upper case, and a file
// that kept pools can keep identities beside them.
struct MaterialId {
    std::string Kind;
    std::string Choice;

    std::string Text() const;
    // The kind up to the first ':', the choice after it. A text without a
    // ':' is a kind with an empty choice.
    static MaterialId FromText(std::string_view text);
    friend bool operator==(const MaterialId&, const MaterialId&) = default;
};

// Random groups from a pool, the design's material: every trial recorded
// before the history kept the material drew them, and a Koch lesson is
// random groups from its set's pool (material/random_groups.h draws them).
inline constexpr std::string_view kRandomGroupsKind = "groups";

// {"groups", pool}.
MaterialId RandomGroupsId(std::string_view pool);

}  // namespace rivek

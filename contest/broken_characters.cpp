// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/broken_characters.h"

#include <algorithm>

namespace rivek {

// Counts once per Wrong or Missing outcome, so a character broken twice in one call, or in several
// calls, adds that many times.
void BrokenCharacterCount::Add(const std::vector<CharOutcome>& outcomes) {
    for (const CharOutcome& outcome : outcomes) {
        if (outcome.Result == CharResult::Wrong || outcome.Result == CharResult::Missing) ++times_[outcome.Sent];
    }
}

std::vector<BrokenCharacter> BrokenCharacterCount::MostOftenFirst() const {
    std::vector<BrokenCharacter> broken;
    for (const auto& [character, times] : times_) broken.push_back({character, times});
    // The map yields characters in key order; a stable sort on Times alone keeps that order among
    // equal counts.
    std::stable_sort(broken.begin(), broken.end(),
                     [](const BrokenCharacter& a, const BrokenCharacter& b) { return a.Times > b.Times; });
    return broken;
}

}  // namespace rivek
